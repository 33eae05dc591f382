#include "platform/physics/CylinderPairAlgorithm.h"

#include <cmath>

namespace engine {
namespace {

// Axes within about 10 degrees of each other count as parallel.
constexpr btScalar kParallel = 0.985f;

btScalar halfHeight(const btCylinderShape& c) { return c.getHalfExtentsWithMargin()[c.getUpAxis()]; }

btScalar boundingRadius(const btCylinderShape& c) {
    const btScalar r = c.getRadius(), h = halfHeight(c);
    return std::sqrt(r * r + h * h);
}

// Directions of the rim points tried on each disc, every 45 degrees.
constexpr int kRimPoints = 8;
constexpr btScalar kDiagonal = 0.70710678f;
constexpr btScalar kRimCos[kRimPoints] = {1, kDiagonal, 0, -kDiagonal, -1, -kDiagonal, 0, kDiagonal};
constexpr btScalar kRimSin[kRimPoints] = {0, kDiagonal, 1, kDiagonal, 0, -kDiagonal, -1, -kDiagonal};

}  // namespace

CylinderPairAlgorithm::CylinderPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                             const btCollisionObjectWrapper* body0,
                                             const btCollisionObjectWrapper* body1,
                                             btCollisionAlgorithmCreateFunc& fallback)
    : btActivatingCollisionAlgorithm(ci, body0, body1) {
    manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
    // The convex algorithm writes into the same manifold.
    btCollisionAlgorithmConstructionInfo shared = ci;
    shared.m_manifold = manifold_;
    fallback_ = fallback.CreateCollisionAlgorithm(shared, body0, body1);
}

CylinderPairAlgorithm::~CylinderPairAlgorithm() {
    if (fallback_) {
        fallback_->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(fallback_);
    }
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

btCollisionAlgorithm* CylinderPairAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CylinderPairAlgorithm));
    return new (memory) CylinderPairAlgorithm(ci, body0, body1, fallback);
}

void CylinderPairAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                             const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                                             btManifoldResult* result) {
    result->setPersistentManifold(manifold_);
    // Coins whose bounding spheres lie apart by more than the contact
    // threshold cannot touch: neither test would add a point.
    const auto& a = *static_cast<const btCylinderShape*>(body0->getCollisionShape());
    const auto& b = *static_cast<const btCylinderShape*>(body1->getCollisionShape());
    const btScalar reach = boundingRadius(a) + boundingRadius(b) + manifold_->getContactBreakingThreshold();
    if ((body1->getWorldTransform().getOrigin() - body0->getWorldTransform().getOrigin()).length2() > reach * reach) {
        if (manifold_->getNumContacts() > 0) manifold_->clearManifold();
        faceLastStep_ = false;
        return;
    }
    if (!faceContacts(body0, body1, *result)) {
        // Points kept from the face case would fight the convex algorithm's.
        if (faceLastStep_) manifold_->clearManifold();
        faceLastStep_ = false;
        fallback_->processCollision(body0, body1, info, result);
    }
    result->refreshContactPoints();
}

bool CylinderPairAlgorithm::faceContacts(const btCollisionObjectWrapper* body0,
                                         const btCollisionObjectWrapper* body1, btManifoldResult& result) {
    const auto& a = *static_cast<const btCylinderShape*>(body0->getCollisionShape());
    const auto& b = *static_cast<const btCylinderShape*>(body1->getCollisionShape());
    const btTransform& ta = body0->getWorldTransform();
    const btTransform& tb = body1->getWorldTransform();
    btVector3 axisA = ta.getBasis().getColumn(a.getUpAxis());
    btVector3 axisB = tb.getBasis().getColumn(b.getUpAxis());
    if (std::fabs(axisA.dot(axisB)) < kParallel) return false;

    // 1. Which way B lies from A along A's axis, and how deep they overlap
    //    along the axis and across it. Rims touching side by side is the
    //    convex algorithm's case.
    const btVector3 d = tb.getOrigin() - ta.getOrigin();
    const btVector3 n = d.dot(axisA) >= 0 ? axisA : -axisA;  // from A towards B
    const btVector3 nb = axisB.dot(n) >= 0 ? axisB : -axisB;
    const btScalar ha = halfHeight(a), hb = halfHeight(b);
    const btScalar ra = a.getRadius(), rb = b.getRadius();
    const btScalar along = d.dot(n);
    const btScalar across = (d - n * along).length();
    const btScalar axialOverlap = ha + hb - along;
    const btScalar radialOverlap = ra + rb - across;
    if (radialOverlap <= 0 || axialOverlap > radialOverlap) return false;

    // 2. The facing discs, B's centre taken into A's face plane.
    const btVector3 qa = ta.getOrigin() + n * ha;
    const btVector3 qb = tb.getOrigin() - nb * hb;
    const btVector3 qbInA = qb - n * (qb - qa).dot(n);

    // 3. Up to four points spanning the overlap. Points fixed to the bodies
    //    (rim points of each disc inside the other) come back at the same
    //    places step after step, so the solver's warm start holds a pile
    //    still; only a thin sliver of overlap uses the lens's own corners.
    const btVector3 ua = ta.getBasis().getColumn((a.getUpAxis() + 1) % 3);
    const btVector3 va = ta.getBasis().getColumn((a.getUpAxis() + 2) % 3);
    const btVector3 ub = tb.getBasis().getColumn((b.getUpAxis() + 1) % 3);
    const btVector3 vb = tb.getBasis().getColumn((b.getUpAxis() + 2) % 3);
    const btScalar tolerance = btScalar(1e-3);
    btVector3 candidates[2 * kRimPoints];
    int count = 0;
    for (int k = 0; k < kRimPoints; ++k) {
        const btScalar c = kRimCos[k], sn = kRimSin[k];
        btVector3 p = qa + (ua * c + va * sn) * ra;
        if ((p - qbInA).length() <= rb + tolerance) candidates[count++] = p;
        btVector3 q = qb + (ub * c + vb * sn) * rb;
        q -= n * (q - qa).dot(n);
        if ((q - qa).length() <= ra + tolerance) candidates[count++] = q;
    }
    btVector3 points[4];
    int used = 0;
    if (count >= 3) {
        // The extremes along A's two cross axes.
        int pick[4] = {0, 0, 0, 0};
        for (int k = 1; k < count; ++k) {
            if (candidates[k].dot(ua) > candidates[pick[0]].dot(ua)) pick[0] = k;
            if (candidates[k].dot(ua) < candidates[pick[1]].dot(ua)) pick[1] = k;
            if (candidates[k].dot(va) > candidates[pick[2]].dot(va)) pick[2] = k;
            if (candidates[k].dot(va) < candidates[pick[3]].dot(va)) pick[3] = k;
        }
        for (int k : pick) {
            bool seen = false;
            for (int m = 0; m < used; ++m) seen = seen || (points[m] - candidates[k]).length2() < tolerance * tolerance;
            if (!seen) points[used++] = candidates[k];
        }
    } else {
        btVector3 e = qbInA - qa;
        const btScalar l = e.length();
        if (l < btScalar(1e-5)) return false;  // cannot happen with overlapping rims; be safe
        const btVector3 u = e / l, v = n.cross(u);
        const btScalar x = (l * l + ra * ra - rb * rb) / (2 * l);
        const btScalar y = std::sqrt(std::fmax(btScalar(0), ra * ra - x * x));
        points[0] = qa + u * (l - rb), points[1] = qa + u * ra, points[2] = qa + u * x + v * y,
        points[3] = qa + u * x - v * y;
        used = 4;
    }

    // 4. Start afresh when the manifold holds points of another case, or of
    //    the other side (two coins at one height swap which is on top).
    const btVector3 normalOnB = manifold_->getBody0() == body0->getCollisionObject() ? -n : n;
    bool stale = !faceLastStep_;
    for (int i = 0; i < manifold_->getNumContacts() && !stale; ++i)
        stale = manifold_->getContactPoint(i).m_normalWorldOnB.dot(normalOnB) < kParallel;
    if (stale) manifold_->clearManifold();
    faceLastStep_ = true;

    // 5. Each point's gap to B's face, along A's axis (negative: overlap).
    const btScalar slope = n.dot(nb);
    for (int k = 0; k < used; ++k) {
        const btVector3& p = points[k];
        const btScalar gap = (qb - p).dot(nb) / slope;
        result.addContactPoint(-n, p + n * gap, gap);
    }
    return true;
}

}  // namespace engine
