/*
 * Ties the lifetime of a pair's contact manifold and its fallback algorithm to one object.
 */
#include "platform/physics/CoinContactAlgorithm.h"

namespace engine {

CoinContactAlgorithm::CoinContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                           const btCollisionObjectWrapper* body0,
                                           const btCollisionObjectWrapper* body1,
                                           btCollisionAlgorithmCreateFunc& fallback)
    : btActivatingCollisionAlgorithm(ci, body0, body1) {
    manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
    // The convex algorithm writes into the same manifold.
    btCollisionAlgorithmConstructionInfo shared = ci;
    // Must be set before the fallback is created, since it receives the manifold through this
    // construction info.
    shared.m_manifold = manifold_;
    fallback_ = fallback.CreateCollisionAlgorithm(shared, body0, body1);
}

CoinContactAlgorithm::~CoinContactAlgorithm() {
    if (fallback_) {
        // The dispatcher owns the memory, so the destructor is called by hand and the block handed
        // back.
        fallback_->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(fallback_);
    }
    // Released last, because the fallback was built on it.
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

}  // namespace engine
