#include "platform/physics/CylinderBoxAlgorithm.h"

#include <cmath>
#include <utility>

namespace engine {
namespace {

// A cylinder axis within about 10 degrees of the face normal lies flat on it.
constexpr btScalar kFlat = 0.985f;
// How far beyond a face's edges a contact point still counts as on the face:
// a coin standing against the pusher's front reaches a little below its
// underside, which floats over the table.
constexpr btScalar kEdgeTolerance = 0.01f;

// The rim points of a flat disc, every 45 degrees.
constexpr int kRimPoints = 8;
constexpr btScalar kDiagonal = 0.70710678f;
constexpr btScalar kRimCos[kRimPoints] = {1, kDiagonal, 0, -kDiagonal, -1, -kDiagonal, 0, kDiagonal};
constexpr btScalar kRimSin[kRimPoints] = {0, kDiagonal, 1, kDiagonal, 0, -kDiagonal, -1, -kDiagonal};

// Cuts the polygon `in` (n points, in the box's frame) to the half-space
// side * p[axis] <= limit; `out` gets at most n + 1 points.
int clip(const btVector3* in, int n, int axis, btScalar side, btScalar limit, btVector3* out) {
    int m = 0;
    for (int k = 0; k < n; ++k) {
        const btVector3& p = in[k];
        const btVector3& q = in[(k + 1) % n];
        const btScalar dp = side * p[axis] - limit, dq = side * q[axis] - limit;
        if (dp <= 0) out[m++] = p;
        if ((dp <= 0) != (dq <= 0)) out[m++] = p + (q - p) * (dp / (dp - dq));
    }
    return m;
}

// Up to four of `in` spanning the largest area across `normal`: the two
// furthest apart, then the one furthest from the line through them, then the
// one that adds most to the triangle.
int spanningPoints(const btVector3* in, int n, const btVector3& normal, btVector3 (&out)[4]) {
    if (n <= 4) {
        for (int k = 0; k < n; ++k) out[k] = in[k];
        return n;
    }
    int a = 0, b = 0, c = -1, d = -1;
    btScalar best = -1;
    for (int k = 0; k < n; ++k)
        for (int m = k + 1; m < n; ++m)
            if ((in[k] - in[m]).length2() > best) best = (in[k] - in[m]).length2(), a = k, b = m;
    const auto area = [&](int p, int q, int r) { return (in[q] - in[p]).cross(in[r] - in[p]).dot(normal); };
    best = 0;
    for (int k = 0; k < n; ++k)
        if (std::fabs(area(a, b, k)) > best) best = std::fabs(area(a, b, k)), c = k;
    if (c < 0) {
        out[0] = in[a], out[1] = in[b];
        return 2;
    }
    // Each edge of the triangle, wound the same way, adds area on its outer side.
    if (area(a, b, c) < 0) std::swap(a, b);
    best = 0;
    for (int k = 0; k < n; ++k) {
        const btScalar added = std::fmax(-area(a, b, k), std::fmax(-area(b, c, k), -area(c, a, k)));
        if (added > best) best = added, d = k;
    }
    out[0] = in[a], out[1] = in[b], out[2] = in[c];
    if (d < 0) return 3;
    out[3] = in[d];
    return 4;
}

}  // namespace

CylinderBoxAlgorithm::Pose CylinderBoxAlgorithm::contacts(const btCylinderShape& cylinder, const btTransform& tc,
                                                          const btBoxShape& box, const btTransform& tb,
                                                          btScalar threshold, Contact (&out)[4], int& count) {
    count = 0;
    // 1. The cylinder in the box's frame.
    const btTransform local = tb.inverseTimes(tc);
    const int up = cylinder.getUpAxis();
    const btVector3 c = local.getOrigin();
    const btVector3 a = local.getBasis().getColumn(up);
    const btVector3 e = box.getHalfExtentsWithMargin();
    const btScalar r = cylinder.getRadius(), h = cylinder.getHalfExtentsWithMargin()[up];

    // 2. The face of least overlap, and whether the two lie apart along a
    //    face normal or the cylinder's axis.
    int k = 0;
    btScalar best = -BT_LARGE_FLOAT;
    for (int i = 0; i < 3; ++i) {
        const btScalar reach = r * std::sqrt(std::fmax(btScalar(0), 1 - a[i] * a[i])) + h * std::fabs(a[i]);
        const btScalar s = std::fabs(c[i]) - e[i] - reach;
        if (s > best) best = s, k = i;
    }
    const btScalar alongAxis = std::fabs(c.dot(a)) - h -
                               (e[0] * std::fabs(a[0]) + e[1] * std::fabs(a[1]) + e[2] * std::fabs(a[2]));
    if (best > threshold || alongAxis > threshold) return Pose::Apart;
    const btScalar side = c[k] >= 0 ? 1 : -1;
    btVector3 n(0, 0, 0);
    n[k] = side;
    const int i = (k + 1) % 3, j = (k + 2) % 3;
    const auto gap = [&](const btVector3& p) { return side * p[k] - e[k]; };
    const auto onFace = [&](const btVector3& p) {
        return std::fabs(p[i]) <= e[i] + kEdgeTolerance && std::fabs(p[j]) <= e[j] + kEdgeTolerance;
    };

    // 3. The disc that faces the face, and the lowest point of each rim.
    const btScalar an = a.dot(n);
    const btVector3 facing = c - a * (an >= 0 ? h : -h);
    btVector3 points[4];
    int used = 0;
    if (std::fabs(an) >= kFlat) {
        // Flat: the facing disc's outline cut to the face. Rim points fixed to
        // the cylinder come back at the same places step after step, so the
        // solver's warm start holds a coin still.
        const btVector3 u = local.getBasis().getColumn((up + 1) % 3);
        const btVector3 v = local.getBasis().getColumn((up + 2) % 3);
        btVector3 rim[kRimPoints + 4], cut[kRimPoints + 4];
        for (int m = 0; m < kRimPoints; ++m) rim[m] = facing + (u * kRimCos[m] + v * kRimSin[m]) * r;
        bool whole = true;  // the whole disc lies over the face
        for (int m = 0; m < kRimPoints && whole; ++m)
            whole = std::fabs(rim[m][i]) <= e[i] && std::fabs(rim[m][j]) <= e[j];
        int n2 = kRimPoints;
        if (!whole) {
            n2 = clip(rim, n2, i, 1, e[i], cut);
            n2 = clip(cut, n2, i, -1, e[i], rim);
            n2 = clip(rim, n2, j, 1, e[j], cut);
            n2 = clip(cut, n2, j, -1, e[j], rim);
        }
        int touching = 0;
        for (int m = 0; m < n2; ++m)
            if (gap(rim[m]) <= threshold) cut[touching++] = rim[m];
        if (touching == 0) return n2 == 0 ? Pose::Edge : Pose::Apart;
        if (whole && touching == kRimPoints) {
            // The whole disc lies on the face: four rim points a quarter apart.
            for (int m = 0; m < kRimPoints; m += 2) points[used++] = cut[m];
        } else {
            used = spanningPoints(cut, touching, n, points);
        }
    } else {
        // Tilted or on edge: the lowest point of each rim. When the deeper one
        // lies beyond the face's edges, the cylinder rests on an edge.
        btVector3 w = n - a * an;
        w /= w.length();
        const btVector3 near = facing - w * r;
        const btVector3 far = near + a * (an >= 0 ? 2 * h : -2 * h);
        const bool nearOn = onFace(near), farOn = onFace(far);
        if (!nearOn && !farOn) return Pose::Edge;
        if (!nearOn && gap(near) < gap(far) - kEdgeTolerance) return Pose::Edge;
        if (nearOn && gap(near) <= threshold) points[used++] = near;
        if (farOn && gap(far) <= threshold) points[used++] = far;
        if (used == 0) return Pose::Apart;
    }

    // 4. Back to the world.
    const btVector3 normal = tb.getBasis() * n;
    for (int m = 0; m < used; ++m) out[count++] = {tb * points[m], normal, gap(points[m])};
    return Pose::Face;
}

void CylinderBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                            const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                                            btManifoldResult* result) {
    result->setPersistentManifold(manifold_);
    const bool cylinderFirst = body0->getCollisionShape()->getShapeType() == CYLINDER_SHAPE_PROXYTYPE;
    const btCollisionObjectWrapper* cw = cylinderFirst ? body0 : body1;
    const btCollisionObjectWrapper* bw = cylinderFirst ? body1 : body0;
    Contact found[4];
    int count = 0;
    const Pose pose = contacts(*static_cast<const btCylinderShape*>(cw->getCollisionShape()), cw->getWorldTransform(),
                               *static_cast<const btBoxShape*>(bw->getCollisionShape()), bw->getWorldTransform(),
                               manifold_->getContactBreakingThreshold(), found, count);
    if (pose == Pose::Apart) {
        if (manifold_->getNumContacts() > 0) manifold_->clearManifold();
        faceLastStep_ = false;
        return;
    }
    if (pose == Pose::Edge) {
        // Points kept from the face case would fight the convex algorithm's.
        if (faceLastStep_) manifold_->clearManifold();
        faceLastStep_ = false;
        fallback_->processCollision(body0, body1, info, result);
        result->refreshContactPoints();
        return;
    }

    // Start afresh when the manifold holds points of the edge case or of
    // another face.
    const btVector3 normalOnB = (manifold_->getBody0() == cw->getCollisionObject()) ? found[0].normal : -found[0].normal;
    bool stale = !faceLastStep_;
    for (int m = 0; m < manifold_->getNumContacts() && !stale; ++m)
        stale = manifold_->getContactPoint(m).m_normalWorldOnB.dot(normalOnB) < kFlat;
    if (stale) manifold_->clearManifold();
    faceLastStep_ = true;

    for (int m = 0; m < count; ++m) {
        const Contact& f = found[m];
        if (cylinderFirst) result->addContactPoint(f.normal, f.point - f.normal * f.gap, f.gap);
        else result->addContactPoint(-f.normal, f.point, f.gap);
    }
    result->refreshContactPoints();
}

}  // namespace engine
