/*
 * Turns the mission table into four lists and rejects an item reward without an item code and an
 * ID used twice. One set of IDs spans all four lists, because the mission list looks up a
 * mission's state by ID alone.
 */
#include "progression/Mission.h"

#include <set>

#include "platform/data/DataLoader.h"
#include "platform/data/DataNode.h"

namespace miru {
namespace {

MissionItemEntity readMission(const engine::DataNode& node) {
    MissionItemEntity m;
    m.missionID = node.getInt("missionID");
    m.description = node.getString("description");
    m.description_En = node.getString("description_En");
    m.rewardType = node.getString("rewardType");
    m.itemType = node.getString("itemType", "");
    m.rewardValue = node["rewardValue"].asInt(0, 1000000);
    m.conditionType1 = node.getString("conditionType1", "");
    m.conditionType2 = node.getString("conditionType2", "");
    m.conditionCount = node.getInt("conditionCount", 0);
    // Caught on reading, because a claim passes itemType on as the code of the item to credit.
    if (m.rewardType == "item" && m.itemType.empty()) node.fail("an item reward names no itemType");
    return m;
}

}  // namespace

Mission Mission::parse(const engine::DataTable& table) {
    Mission mission;
    std::set<int> ids;
    const engine::DataNode root = table.root();
    auto readList = [&](const char* name, std::vector<MissionItemEntity>& out) {
        for (const engine::DataNode& node : root[name].elements()) {
            out.push_back(readMission(node));
            // insert reports false for a known ID. The lists are read in the order below, so an ID
            // in both Easy and Hard fails at the Hard entry.
            if (!ids.insert(out.back().missionID).second)
                node["missionID"].fail("mission ID " + std::to_string(out.back().missionID) + " is used twice");
        }
    };
    readList("Easy", mission.Easy);
    readList("Daily", mission.Daily);
    readList("Hard", mission.Hard);
    readList("Season", mission.Season);
    return mission;
}

Mission Mission::load(const engine::DataLoader& loader) { return parse(loader.load(kFile)); }

}  // namespace miru
