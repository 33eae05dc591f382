#pragma once
// The mission table: four lists of missions, read from "progression/Missions.json".

#include <string>
#include <vector>

namespace engine {
class DataLoader;
class DataTable;
}  // namespace engine

namespace miru {

struct MissionItemEntity {
    int missionID = 0;
    std::string description;
    std::string description_En;
    std::string rewardType;  ///< "coin", "stone" or "item"
    std::string itemType;    ///< item code when rewardType is "item"
    int rewardValue = 0;
    std::string conditionType1;
    std::string conditionType2;
    int conditionCount = 0;

    const std::string& Description(bool japanese) const { return japanese ? description : description_En; }
};

struct Mission {
    static constexpr const char* kFile = "progression/Missions.json";

    std::vector<MissionItemEntity> Easy;
    std::vector<MissionItemEntity> Daily;
    std::vector<MissionItemEntity> Hard;
    std::vector<MissionItemEntity> Season;

    /// Reads the table; a malformed one (or an ID used twice) throws a
    /// DataError naming the file and the place.
    static Mission load(const engine::DataLoader& loader);
    static Mission parse(const engine::DataTable& table);
};

}  // namespace miru
