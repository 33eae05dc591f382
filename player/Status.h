#pragma once
// The player's status record: everything the player owns and has done. One
// playing record lives for the whole run (Status::playing()); the default
// record is a read-only template with the starting values of a new player.

#include <map>
#include <string>

#include "platform/core/DateTime.h"
#include "platform/core/Saturating.h"

namespace miru {

struct Status {
    int roleCount = 0;        ///< slot spins outside the big-win mode
    int atariCount = 0;       ///< big wins
    int playTime = 0;         ///< seconds played, in steps of 10 s
    int coinCount = 0;
    int stoneCount = 10;
    int HP = 100;             ///< not persisted
    int kickEnergy = 100;     ///< percent; the kick is available at 100
    float kickPower = 1.0f;
    int bridgeStock = 2;
    int pushStock = 2;
    int maxCombo = 0;         ///< best coin total of one payout streak
    int buyCount = 0;
    int miruTouch = 0;
    int playCount = 1;
    int totalStoneCount = 0;  ///< all stones ever gained
    engine::DateTime nowTime = engine::DateTime::minValue();
    std::map<std::string, int> itemNum;  ///< item code name -> count

    /// The one playing record shared by every scene.
    static Status& playing();
    /// The shipped starting values of a new player.
    static const Status& defaults();
    /// Tests: the playing record back to a newly made record.
    static void resetForTests();

    /// Copies the fifteen integer and float fields (roleCount .. totalStoneCount)
    /// from `from`, with HP = from.HP + hpLevel; nowTime and itemNum stay.
    void resetFrom(const Status& from, int hpLevel);
    /// Brings every saved field into its valid range: counts and stocks not
    /// below 0, kick energy 0 to 100, a finite kick power from 0 to
    /// kMaxKickPower (not a number or infinite: 1.0), item counts not below 0.
    /// A damaged or hand-edited save must not play, or be written back, as it is.
    void bringIntoRange();

    static constexpr int kFullKickEnergy = 100;
    static constexpr float kMaxKickPower = 10.0f;
};

using engine::addSaturating;

// Preference keys of the status. Changing one breaks existing saves.
namespace StatusKeys {
inline constexpr const char* roleCount = "roleCount";
inline constexpr const char* atariCount = "atariCount";
inline constexpr const char* playTime = "playTime";
inline constexpr const char* coinCount = "coinCount";
inline constexpr const char* stoneCount = "stoneCount";
inline constexpr const char* kickEnergy = "kickEnergy";
inline constexpr const char* kickPower = "kickPower";
inline constexpr const char* bridgeStock = "bridgeStock";
inline constexpr const char* pushStock = "pushStock";
inline constexpr const char* maxCombo = "maxCombo";
inline constexpr const char* buyCount = "buyCount";
inline constexpr const char* miruTouch = "miruTouch";
inline constexpr const char* playCount = "playCount";
inline constexpr const char* totalStoneCount = "totalStoneCount";
inline constexpr const char* nowTime = "nowTime";
inline constexpr const char* hpLevel = "STATUS_HP_LEVEL";
}  // namespace StatusKeys

}  // namespace miru
