#pragma once
// The table's measurements, in world units, defined once: the scenes build
// the table from them and the physics test fixture builds its table from the
// same values, so the two cannot drift apart. The front edge (the player's
// side) is at z = kTableFrontZ, the back at z = 12, the pusher plate behind.
//
// The measures hold the pile down and the return near what the player puts
// in (`sim --seeds`, README "Balance"): a field short enough that the plate's
// push reaches the front edge through a pile of two or three layers, coins
// that slide rather than climb, and a narrower front whose open sides drop
// the outer lanes into the gutters, which take what the table keeps.

namespace miru::table_layout {

inline constexpr float kTop = -5.68f;
inline constexpr float kTableWidth = 8.0f;    // x from -4 to 4
inline constexpr float kTableLength = 12.0f;  // the back edge's z
// The front edge: half a coin before the first row of the starting coins,
// so that the field in front of the plate is short.
inline constexpr float kTableFrontZ = 1.8f;
// In front of the side walls the table is this wide, centred: the front drop
// pays across it, and what is pushed off its sides, or off the wider table's
// front behind it, falls into the gutters.
inline constexpr float kFrontWidth = 4.9f;
inline constexpr float kTableThickness = 1.0f;
inline constexpr float kWallThickness = 0.2f;
inline constexpr float kWallHeight = 3.0f;
inline constexpr float kSideWallStartZ = 4.0f;  // open sides before this: the gutters
inline constexpr float kPusherFrontZ = 8.7f;    // at the start
// Deep enough that the plate's top still reaches under the back wall at
// its stroke's front end.
inline constexpr float kPusherDepth = 7.6f;
inline constexpr float kPusherHeight = 1.0f;
inline constexpr float kPusherGap = 0.005f;  // above the table
inline constexpr float kCoinRadius = 0.5f;
inline constexpr float kCoinThickness = 0.12f;
// At 0.6 a pushed coin climbs onto the next instead of pushing it: the pile
// grew layer on layer to a thousand bodies.
inline constexpr float kCoinFriction = 0.45f;
inline constexpr float kTableFriction = 0.45f;
inline constexpr float kPusherFriction = 0.3f;
inline constexpr float kRestitution = 0.05f;
inline constexpr float kCoinDrag = 0.05f;
inline constexpr float kCoinAngularDrag = 0.2f;
inline constexpr float kShotHeight = 1.4f;  // above the table top
inline constexpr float kShotZ = 12.2f;

// The starting layout of a fresh table: where the 30 coins lie flat and where
// the new player's two capsules rest. The plate's first stroke (to
// kPusherFrontZ - Pusher::range) stops short of every piece, so a fresh table
// pays nothing by itself; the coins stand in staggered rows, the front ones
// inside the narrow front and the outer ones behind the side walls' start,
// none over a gutter. Thirty coins do not fit flat in front of the stroke
// (about twenty do), so the back two rows lie two high.
struct StartingPiece {
    float x, z;
    int layer;  // 0 on the table, 1 on the coin below
};
inline constexpr float kStartingCoinY = -5.6143f;  // a coin lying flat on the table
inline constexpr float kStartingLayerStep = kCoinThickness + 0.002f;
inline constexpr StartingPiece kStartingCoins[] = {
    // Against the plate's reach, across the whole width, two high; one gap
    // holds a capsule.
    {-3.3f, 5.5f, 0}, {-2.2f, 5.5f, 0}, {-1.1f, 5.5f, 0}, {0.0f, 5.5f, 0}, {2.2f, 5.5f, 0}, {3.3f, 5.5f, 0},
    {-3.3f, 5.5f, 1}, {-2.2f, 5.5f, 1}, {-1.1f, 5.5f, 1}, {0.0f, 5.5f, 1}, {2.2f, 5.5f, 1}, {3.3f, 5.5f, 1},
    // Staggered, the outer ones just behind the side walls' start, two high.
    {-2.75f, 4.6f, 0}, {-1.65f, 4.6f, 0}, {-0.55f, 4.6f, 0}, {0.55f, 4.6f, 0}, {1.65f, 4.6f, 0}, {2.75f, 4.6f, 0},
    {-2.75f, 4.6f, 1}, {-1.65f, 4.6f, 1}, {-0.55f, 4.6f, 1}, {0.55f, 4.6f, 1}, {1.65f, 4.6f, 1}, {2.75f, 4.6f, 1},
    // On the narrow front; the other gap holds a capsule.
    {0.0f, 3.7f, 0}, {1.1f, 3.7f, 0},
    {-1.65f, 2.8f, 0}, {-0.55f, 2.8f, 0}, {0.55f, 2.8f, 0}, {1.65f, 2.8f, 0},
};
inline constexpr int kStartingCoinCount = static_cast<int>(sizeof kStartingCoins / sizeof kStartingCoins[0]);
// The capsules rest on the table in the rows' gaps, hemmed in by coins.
inline constexpr float kCapsuleRadius = 0.4f;
inline constexpr float kStartingCapsuleY = kTop + kCapsuleRadius + 0.005f;
inline constexpr StartingPiece kStartingCapsules[] = {{-1.1f, 3.7f, 0}, {1.1f, 5.5f, 0}};

}  // namespace miru::table_layout
