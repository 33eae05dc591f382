#pragma once
// Contacts between a cylinder (a coin) and a box (the table, the pusher, the
// walls).
//
// The box face the coin lies against is the one of least overlap. A coin
// lying flat on it gets the whole outline of its facing disc, cut to the
// face, as contacts at once (up to four points); any other pose gets the
// lowest points of its two rims. When the deepest point lies beyond the
// face's edges (a coin tipping over the edge of the table or the pusher), the
// pose goes to Bullet's convex algorithm, which shares the manifold.
// Internal to the physics layer.

#include "platform/physics/CoinContactAlgorithm.h"

namespace engine {

class CylinderBoxAlgorithm : public CoinContactAlgorithm {
public:
    using CoinContactAlgorithm::CoinContactAlgorithm;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;

    /// Makes the algorithm for a cylinder and a box in either order;
    /// `fallback` makes the convex one.
    using CreateFunc = CreateFuncOf<CylinderBoxAlgorithm>;

    /// One contact found against a box face, in world space.
    struct Contact {
        btVector3 point;   ///< on the cylinder
        btVector3 normal;  ///< the face's outward normal
        btScalar gap;      ///< the point's height over the face (negative: overlap)
    };
    enum class Pose { Apart, Face, Edge };
    /// The contacts of `cylinder` placed at `tc` against `box` at `tb` (up to
    /// four in `out`, gaps up to `threshold`): Apart when they lie further
    /// apart than `threshold`, Edge when the deepest point lies beyond the
    /// face of least overlap (nothing in `out` then).
    static Pose contacts(const btCylinderShape& cylinder, const btTransform& tc, const btBoxShape& box,
                         const btTransform& tb, btScalar threshold, Contact (&out)[4], int& count);

private:
    bool faceLastStep_ = false;
};

}  // namespace engine
