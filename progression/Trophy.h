#pragma once
// One trophy of the trophy table: what it measures, its threshold, its store key and texts.

#include <string>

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

    KindOfValue kindOfValue = KindOfValue::TotalCoin;
    int val = 0;
    std::string trophyCodeName;
    std::string trophyName;
    std::string trophyNameEn;
    std::string trophyInformation;
    std::string trophyInformationEn;
    int order = 0;
};

}  // namespace miru
