#pragma once
// The rarity of an item capsule, set on the capsule template, and the item
// level a capsule of each rarity gives for a roll.

#include "platform/scene/Component.h"

namespace miru {

class CapsuleParameter : public engine::Cloneable<CapsuleParameter> {
public:
    enum class CupsuleType : int { SUPER_RARE = 0, RARE = 1, NORMAL = 2 };

    /// Rolls are uniform integers in [0, levelRollEnd).
    static constexpr int levelRollEnd = 101;

    CupsuleType isRare = CupsuleType::NORMAL;

    /// The item level (1 to 4) of a capsule for a roll e in [0, 100].
    static int LevelFor(CupsuleType type, int e);
};

}  // namespace miru
