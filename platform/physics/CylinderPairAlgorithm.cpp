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

// Half the extent of a cylinder along the unit direction `l`: its support.
btScalar extentAlong(const btVector3& axis, btScalar r, btScalar h, const btVector3& l) {
    const btScalar c = std::fabs(axis.dot(l));
    return h * c + r * std::sqrt(std::fmax(btScalar(0), 1 - c * c));
}

// True when the two cylinders' shadows on one of a few axes (each axis, the
// line between the centres, the normal of both axes) lie more than `gap`
// apart. A shadow's gap is a lower bound of the shapes' distance, and the
// convex test only keeps points no farther apart than the contact threshold:
// for such a pair it adds nothing.
bool partedBy(const btCylinderShape& a, const btTransform& ta, const btCylinderShape& b, const btTransform& tb,
              btScalar gap) {
    const btVector3 d = tb.getOrigin() - ta.getOrigin();
    const btVector3 axisA = ta.getBasis().getColumn(a.getUpAxis());
    const btVector3 axisB = tb.getBasis().getColumn(b.getUpAxis());
    const btScalar ra = a.getRadius(), rb = b.getRadius(), ha = halfHeight(a), hb = halfHeight(b);
    const btVector3 axes[] = {axisA, axisB, d, axisA.cross(axisB)};
    for (btVector3 l : axes) {
        const btScalar length2 = l.length2();
        if (length2 < btScalar(1e-8)) continue;
        l /= std::sqrt(length2);
        if (std::fabs(d.dot(l)) - extentAlong(axisA, ra, ha, l) - extentAlong(axisB, rb, hb, l) > gap) return true;
    }
    return false;
}

// Directions of the rim points tried on each disc, every 45 degrees.
constexpr int kRimPoints = 8;
constexpr btScalar kDiagonal = 0.70710678f;
constexpr btScalar kRimCos[kRimPoints] = {1, kDiagonal, 0, -kDiagonal, -1, -kDiagonal, 0, kDiagonal};
constexpr btScalar kRimSin[kRimPoints] = {0, kDiagonal, 1, kDiagonal, 0, -kDiagonal, -1, -kDiagonal};

}  // namespace

void CylinderPairAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                             const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                                             btManifoldResult* result) {
    result->setPersistentManifold(manifold_);
    switch (contacts(body0, body1, *result)) {
        case Case::Apart:
            if (manifold_->getNumContacts() > 0) manifold_->clearManifold();
            last_ = Case::Apart;
            return;
        case Case::Convex:
            // Points kept from another case would fight the convex algorithm's.
            if (last_ != Case::Convex) manifold_->clearManifold();
            last_ = Case::Convex;
            // Tilted coins near each other in a pile are often apart by more
            // than the threshold; the shadows tell that for a fraction of the
            // convex test's cost, and the points kept are refreshed alike.
            if (!partedBy(*static_cast<const btCylinderShape*>(body0->getCollisionShape()), body0->getWorldTransform(),
                          *static_cast<const btCylinderShape*>(body1->getCollisionShape()), body1->getWorldTransform(),
                          manifold_->getContactBreakingThreshold()))
                fallback_->processCollision(body0, body1, info, result);
            break;
        case Case::Face:
        case Case::Rim: break;
    }
    result->refreshContactPoints();
}

void CylinderPairAlgorithm::begin(Case c, const btVector3& normalOnB) {
    // Start afresh when the manifold holds points of another case, or of
    // another side (two coins at one height swap which is on top).
    bool stale = last_ != c;
    for (int i = 0; i < manifold_->getNumContacts() && !stale; ++i)
        stale = manifold_->getContactPoint(i).m_normalWorldOnB.dot(normalOnB) < kParallel;
    if (stale) manifold_->clearManifold();
    last_ = c;
}

CylinderPairAlgorithm::Case CylinderPairAlgorithm::contacts(const btCollisionObjectWrapper* body0,
                                                            const btCollisionObjectWrapper* body1,
                                                            btManifoldResult& result) {
    const auto& a = *static_cast<const btCylinderShape*>(body0->getCollisionShape());
    const auto& b = *static_cast<const btCylinderShape*>(body1->getCollisionShape());
    const btTransform& ta = body0->getWorldTransform();
    const btTransform& tb = body1->getWorldTransform();
    const btVector3 d = tb.getOrigin() - ta.getOrigin();
    // Coins whose bounding spheres lie apart by more than the contact
    // threshold cannot touch.
    const btScalar threshold = manifold_->getContactBreakingThreshold();
    const btScalar reach = boundingRadius(a) + boundingRadius(b) + threshold;
    if (d.length2() > reach * reach) return Case::Apart;
    btVector3 axisA = ta.getBasis().getColumn(a.getUpAxis());
    btVector3 axisB = tb.getBasis().getColumn(b.getUpAxis());
    const btScalar cosine = std::fabs(axisA.dot(axisB));
    if (cosine < kParallel) return Case::Convex;

    // 1. Which way B lies from A along A's axis, and how deep they overlap
    //    along the axis and across it.
    const btVector3 n = d.dot(axisA) >= 0 ? axisA : -axisA;  // from A towards B
    const btVector3 nb = axisB.dot(n) >= 0 ? axisB : -axisB;
    const btScalar ha = halfHeight(a), hb = halfHeight(b);
    const btScalar ra = a.getRadius(), rb = b.getRadius();
    const btScalar along = d.dot(n);
    const btScalar across = (d - n * along).length();
    const btScalar axialOverlap = ha + hb - along;
    const btScalar radialOverlap = ra + rb - across;
    // B's rims reach off its axis by a little more than its radius as far as
    // it is tilted against A.
    const btScalar sine = std::sqrt(std::fmax(btScalar(0), 1 - cosine * cosine));
    if (radialOverlap + (ha + hb) * sine < -threshold) return Case::Apart;
    if (axialOverlap > radialOverlap)
        return rims_ ? rimContacts(ta, tb, axisA, nb, ha, hb, ra, rb, result) : Case::Convex;
    if (radialOverlap <= 0) return Case::Convex;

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
        if (l < btScalar(1e-5)) return Case::Convex;  // cannot happen with overlapping rims; be safe
        const btVector3 u = e / l, v = n.cross(u);
        const btScalar x = (l * l + ra * ra - rb * rb) / (2 * l);
        const btScalar y = std::sqrt(std::fmax(btScalar(0), ra * ra - x * x));
        points[0] = qa + u * (l - rb), points[1] = qa + u * ra, points[2] = qa + u * x + v * y,
        points[3] = qa + u * x - v * y;
        used = 4;
    }

    // 4. The manifold's normal points from B to A.
    begin(Case::Face, manifold_->getBody0() == body0->getCollisionObject() ? -n : n);

    // 5. Each point's gap to B's face, along A's axis (negative: overlap).
    const btScalar slope = n.dot(nb);
    for (int k = 0; k < used; ++k) {
        const btVector3& p = points[k];
        const btScalar gap = (qb - p).dot(nb) / slope;
        result.addContactPoint(-n, p + n * gap, gap);
    }
    return Case::Face;
}

CylinderPairAlgorithm::Case CylinderPairAlgorithm::rimContacts(const btTransform& ta, const btTransform& tb,
                                                               const btVector3& axisA, const btVector3& axisB,
                                                               btScalar ha, btScalar hb, btScalar ra, btScalar rb,
                                                               btManifoldResult& result) {
    // Side by side, the rims touch along a line across the thickness both
    // coins share: its two ends, on A's rim facing B.
    const btVector3 d = tb.getOrigin() - ta.getOrigin();
    const btScalar along = d.dot(axisA);
    const btVector3 radial = d - axisA * along;
    const btScalar across = radial.length();
    const btScalar lo = std::fmax(-ha, along - hb), hi = std::fmin(ha, along + hb);
    if (across < btScalar(1e-5) || hi < lo) return Case::Convex;
    const btVector3 u = radial / across;  // from A towards B
    begin(Case::Rim, manifold_->getBody0() == result.getBody0Internal() ? -u : u);
    const btScalar slope = axisA.dot(axisB);
    for (const btScalar t : {lo, hi}) {
        // B's axis at the height t of A's, and how far it lies off A's along u.
        const btVector3 onB = d + axisB * ((t - along) / slope);
        const btScalar gap = (onB - axisA * t).dot(u) - ra - rb;
        const btVector3 p = ta.getOrigin() + axisA * t + u * ra;
        result.addContactPoint(-u, p + u * gap, gap);
    }
    return Case::Rim;
}

}  // namespace engine
