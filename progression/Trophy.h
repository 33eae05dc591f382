#pragma once
// One trophy of the trophy table: what it measures, its threshold, its store key and texts.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class DataLoader;
class DataTable;
}  // namespace engine

namespace miru {

class Trophy {
public:
    enum class KindOfValue : int {
        TotalCoin = 0,
        Stone = 1,
        PlayTime = 2,
        KickPower = 3,
        ItemNum = 4,
        MiruTouch = 5,
        PlayCount = 6,
        BuyCount = 7,
    };
    static constexpr int kKinds = 8;
    /// "TotalCoin" ... "BuyCount".
    static const char* kindName(KindOfValue kind);
    static std::optional<KindOfValue> kindFromName(std::string_view name);

    KindOfValue kindOfValue = KindOfValue::TotalCoin;
    int val = 0;
    std::string trophyCodeName;
    std::string trophyName;
    std::string trophyNameEn;
    std::string trophyInformation;
    std::string trophyInformationEn;
    int order = 0;

    int GetOrder() const { return order; }
    KindOfValue GetKindOfValue() const { return kindOfValue; }
    int GetVal() const { return val; }
    const std::string& GetTrophyCodeName() const { return trophyCodeName; }
    const std::string& GetTrophyName(bool japanese) const { return japanese ? trophyName : trophyNameEn; }
    const std::string& GetTrophyInformation(bool japanese) const {
        return japanese ? trophyInformation : trophyInformationEn;
    }
};

/// The trophy table "progression/TrophyList.json", in file order.
struct TrophyTable {
    static constexpr const char* kFile = "progression/TrophyList.json";
    std::vector<Trophy> trophies;

    /// A malformed table, a code name used twice or one not of the form
    /// "TROPHY_" + kind + "_" + threshold throws a DataError naming the place.
    static TrophyTable load(const engine::DataLoader& loader);
    static TrophyTable parse(const engine::DataTable& table);
};

}  // namespace miru
