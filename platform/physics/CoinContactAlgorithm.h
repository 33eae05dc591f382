#pragma once
// What the coin's own contact algorithms share: one manifold for the pair,
// into which both the algorithm and its fallback (Bullet's convex one, for
// the poses it does not handle) write. Internal to the physics layer.

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>

namespace engine {

class CoinContactAlgorithm : public btActivatingCollisionAlgorithm {
public:
    CoinContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                         const btCollisionObjectWrapper* body1, btCollisionAlgorithmCreateFunc& fallback);
    ~CoinContactAlgorithm() override;

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_) manifolds.push_back(manifold_);
    }

    /// Makes an `Algorithm` for a pair; `fallback` makes the convex one.
    template <class Algorithm>
    struct CreateFuncOf : public btCollisionAlgorithmCreateFunc {
        explicit CreateFuncOf(btCollisionAlgorithmCreateFunc& fallbackFunc) : fallback(fallbackFunc) {}
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override {
            void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(Algorithm));
            return new (memory) Algorithm(ci, body0, body1, fallback);
        }
        btCollisionAlgorithmCreateFunc& fallback;
    };

protected:
    btPersistentManifold* manifold_ = nullptr;
    btCollisionAlgorithm* fallback_ = nullptr;
};

}  // namespace engine
