#pragma once
// The table's measurements, in world units, defined once: the scenes build
// the table from them and the physics test fixture builds its table from the
// same values, so the two cannot drift apart. The front edge (the player's
// side) is at z = 0, the back at z = 12, the pusher plate behind.

namespace miru::table_layout {

inline constexpr float kTop = -5.68f;
inline constexpr float kTableWidth = 8.0f;    // x from -4 to 4
inline constexpr float kTableLength = 12.0f;  // z from 0 to 12
inline constexpr float kTableThickness = 1.0f;
inline constexpr float kWallThickness = 0.2f;
inline constexpr float kWallHeight = 3.0f;
inline constexpr float kSideWallStartZ = 4.0f;  // open sides before this: the gutters
inline constexpr float kPusherFrontZ = 9.4f;    // at the start
inline constexpr float kPusherDepth = 5.0f;
inline constexpr float kPusherHeight = 1.0f;
inline constexpr float kPusherGap = 0.005f;  // above the table
inline constexpr float kCoinRadius = 0.5f;
inline constexpr float kCoinThickness = 0.12f;
inline constexpr float kCoinFriction = 0.6f;
inline constexpr float kTableFriction = 0.6f;
inline constexpr float kPusherFriction = 0.3f;
inline constexpr float kRestitution = 0.05f;
inline constexpr float kCoinDrag = 0.05f;
inline constexpr float kCoinAngularDrag = 0.2f;
inline constexpr float kShotHeight = 1.4f;  // above the table top
inline constexpr float kShotZ = 12.2f;

}  // namespace miru::table_layout
