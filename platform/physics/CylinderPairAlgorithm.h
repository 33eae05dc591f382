#pragma once
// Contacts between two cylinders lying face on face (coins in a pile).
//
// Bullet's general convex test finds one point per step for two flat faces,
// and the faces of stacked coins then rock on points at their rims: a pile
// never comes to rest. When the two axes are nearly parallel and the faces
// overlap more than the rims do, this algorithm puts the whole overlap of the
// two discs into the manifold at once (up to four points around it); two
// such coins side by side touch along their rims (two points across the
// thickness they share); any other pose goes to Bullet's convex algorithm,
// which shares the manifold.
// Internal to the physics layer.

#include "platform/physics/CoinContactAlgorithm.h"

namespace engine {

class CylinderPairAlgorithm : public CoinContactAlgorithm {
public:
    using CoinContactAlgorithm::CoinContactAlgorithm;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;

    /// Makes the algorithm for cylinder pairs; `fallback` makes the convex
    /// one. Without `rims`, side-by-side pairs go to the fallback too.
    struct CreateFunc : CreateFuncOf<CylinderPairAlgorithm> {
        CreateFunc(btCollisionAlgorithmCreateFunc& fallbackFunc, bool rimContacts = true)
            : CreateFuncOf(fallbackFunc), rims(rimContacts) {}
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override {
            auto* algorithm = static_cast<CylinderPairAlgorithm*>(CreateFuncOf::CreateCollisionAlgorithm(ci, body0, body1));
            algorithm->rims_ = rims;
            return algorithm;
        }
        bool rims;
    };

private:
    /// How a pair was handled in a step.
    enum class Case { Apart, Face, Rim, Convex };
    /// Adds the contacts of a face-on-face or a side-by-side pose; Convex
    /// for any other pose.
    Case contacts(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                  btManifoldResult& result);
    Case rimContacts(const btTransform& ta, const btTransform& tb, const btVector3& axisA, const btVector3& axisB,
                     btScalar ha, btScalar hb, btScalar ra, btScalar rb, btManifoldResult& result);
    /// Clears the manifold when it holds points of another case or normal.
    void begin(Case c, const btVector3& normalOnB);

    Case last_ = Case::Apart;
    bool rims_ = true;
};

}  // namespace engine
