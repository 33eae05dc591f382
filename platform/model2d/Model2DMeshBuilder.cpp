/*
 * Turns outlines and stroked lines into coloured triangles, appended to a mesh the caller owns.
 * Closed outlines are built first as a boundary, which the fill and outline steps then read; an
 * open line goes straight to the mesh. Points sampled from a curve carry weights naming the
 * original points they follow, and these travel beside the vertices so that moving an original
 * point can move the mesh. Texture coordinates depend on the bounds of the whole mesh, so they
 * must be computed after the last shape is added.
 */
#include "platform/model2d/Model2DMeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float cross2(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float dot2(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
Vec2 perp(Vec2 v) { return {-v.y, v.x}; }
// A zero vector stays zero instead of dividing by zero; outline() tests for that result.
Vec2 unit(Vec2 v) {
    const float l = v.length();
    return l > 0 ? v / l : Vec2{};
}

// Adds to the existing entry when the point is already listed, so each point appears once. At the
// ends of an open curve several neighbours clamp to the same point: halfway between two lone
// points the four weights -0.0625, 0.5625, 0.5625 and -0.0625 merge into 0.5 and 0.5.
void addWeight(Model2DControlWeights& w, int point, float weight) {
    for (int k = 0; k < w.count; ++k)
        if (w.point[k] == point) {
            w.weight[k] += weight;
            return;
        }
    w.point[w.count] = static_cast<uint16_t>(point);
    w.weight[w.count] = weight;
    ++w.count;
}

// Samples a Catmull-Rom curve through `points` (closed or open), `samples`
// points per segment, and the weights with which each sample follows them.
void sampleCurve(const std::vector<Vec2>& points, int samples, bool closed, std::vector<Vec2>& out,
                 std::vector<Model2DControlWeights>& weights) {
    const int n = static_cast<int>(points.size());
    auto at = [&](int i) {
        // Adding n before the second remainder handles negative indices: with n = 5, -1 becomes 4
        // and 5 becomes 0.
        if (closed) return ((i % n) + n) % n;
        return std::clamp(i, 0, n - 1);
    };
    const int segments = closed ? n : n - 1;
    for (int s = 0; s < segments; ++s) {
        // The segment's end point is left out because the next segment starts with it. Four points
        // at 3 samples give 12 points when closed and 10 when open, counting the end added below.
        for (int k = 0; k < samples; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(samples);
            Model2DControlWeights w;
            if (samples == 1) {
                addWeight(w, at(s), 1.0f);
            } else {
                const float t2 = t * t, t3 = t2 * t;
                addWeight(w, at(s - 1), 0.5f * (-t3 + 2 * t2 - t));
                addWeight(w, at(s), 0.5f * (3 * t3 - 5 * t2 + 2));
                addWeight(w, at(s + 1), 0.5f * (-3 * t3 + 4 * t2 + t));
                addWeight(w, at(s + 2), 0.5f * (t3 - t2));
            }
            Vec2 p;
            for (int j = 0; j < w.count; ++j) p = p + points[w.point[j]] * w.weight[j];
            out.push_back(p);
            weights.push_back(w);
        }
    }
    // No segment follows to supply the last point, so it is added here. An open curve therefore
    // needs at least one input point.
    if (!closed) {
        Model2DControlWeights w;
        addWeight(w, n - 1, 1.0f);
        out.push_back(points[n - 1]);
        weights.push_back(w);
    }
}

// Positive when the points run counter-clockwise with y up; triangulate() relies on this sign.
float signedArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += cross2(p[j], p[i]);
    return a * 0.5f;
}

// Expects a counter-clockwise triangle. Points on an edge count as inside.
bool pointInTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    const float d1 = cross2(b - a, p - a), d2 = cross2(c - b, p - b), d3 = cross2(a - c, p - c);
    return d1 >= 0 && d2 >= 0 && d3 >= 0;
}

// Ear clipping of a simple polygon, counter-clockwise after `ccw` ordering.
// Returns false when it had to clip a vertex that was not a clean ear.
bool triangulate(const std::vector<Vec2>& p, uint16_t base, std::vector<uint16_t>& indices) {
    // The ring holds positions within `p`; `base` is added only when indices are written. A
    // counter-clockwise square 0, 1, 2, 3 first clips corner 0 as (3, 0, 1), then ends with (1, 2,
    // 3).
    std::vector<int> ring(p.size());
    for (size_t i = 0; i < p.size(); ++i) ring[i] = static_cast<int>(i);
    if (signedArea(p) < 0) std::reverse(ring.begin(), ring.end());
    bool clean = true;
    // Compared with a cross product, which is twice the triangle's area, so the limit is in
    // squared units. Coincident neighbours also fall under it.
    constexpr float kFlat = 1e-9f;
    while (ring.size() > 3) {
        const size_t m = ring.size();
        bool clipped = false;
        for (size_t i = 0; i < m && !clipped; ++i) {
            const int ia = ring[(i + m - 1) % m], ib = ring[i], ic = ring[(i + 1) % m];
            const Vec2 a = p[ia], b = p[ib], c = p[ic];
            const float turn = cross2(b - a, c - b);
            if (std::fabs(turn) <= kFlat) {  // a point on a straight stretch adds no triangle
                ring.erase(ring.begin() + static_cast<long>(i));
                clipped = true;
                break;
            }
            if (turn < 0) continue;  // reflex
            bool empty = true;
            for (size_t j = 0; j < m && empty; ++j) {
                const int q = ring[j];
                if (q == ia || q == ib || q == ic) continue;
                // Another vertex at the same place as a corner would count as inside and block the
                // ear, so an outline touching itself at a point needs this skip.
                if (p[q] == a || p[q] == b || p[q] == c) continue;
                if (pointInTriangle(p[q], a, b, c)) empty = false;
            }
            if (!empty) continue;
            indices.push_back(static_cast<uint16_t>(base + ia));
            indices.push_back(static_cast<uint16_t>(base + ib));
            indices.push_back(static_cast<uint16_t>(base + ic));
            ring.erase(ring.begin() + static_cast<long>(i));
            clipped = true;
        }
        // Each pass must remove one vertex or the outer loop would not end.
        if (!clipped) {
            // Crossing outline: clip the most convex corner so filling still ends.
            clean = false;
            size_t best = 0;
            float bestTurn = -1e30f;
            for (size_t i = 0; i < m; ++i) {
                const Vec2 a = p[ring[(i + m - 1) % m]], b = p[ring[i]], c = p[ring[(i + 1) % m]];
                const float turn = cross2(b - a, c - b);
                if (turn > bestTurn) {
                    bestTurn = turn;
                    best = i;
                }
            }
            indices.push_back(static_cast<uint16_t>(base + ring[(best + m - 1) % m]));
            indices.push_back(static_cast<uint16_t>(base + ring[best]));
            indices.push_back(static_cast<uint16_t>(base + ring[(best + 1) % m]));
            ring.erase(ring.begin() + static_cast<long>(best));
        }
    }
    if (ring.size() == 3) {
        for (int r : ring) indices.push_back(static_cast<uint16_t>(base + r));
    }
    return clean;
}

// With a null `w` nothing is added to the controls, so they match the positions by index only if
// every vertex of the mesh brings weights.
void pushVertex(Model2DMesh& mesh, Vec2 p, Color c, const Model2DControlWeights* w) {
    mesh.positions.push_back(p);
    mesh.colors.push_back(c);
    if (w) mesh.controls.push_back(*w);
}

}  // namespace

// `angle` is in radians, unlike the degrees of the model file. Dividing by `segments` leaves out a
// repeat of the first point: 4 segments with radii (2, 1) give (2, 0), (0, 1), (-2, 0), (0, -1)
// around the centre.
Model2DBoundary Model2DMeshBuilder::ellipse(Vec2 centre, Vec2 radii, float angle, int segments) {
    Model2DBoundary b;
    segments = std::max(segments, 3);
    const float cs = std::cos(angle), sn = std::sin(angle);
    for (int i = 0; i < segments; ++i) {
        const float t = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const Vec2 local{radii.x * std::cos(t), radii.y * std::sin(t)};
        b.points.push_back({centre.x + cs * local.x - sn * local.y, centre.y + sn * local.x + cs * local.y});
    }
    return b;
}

Model2DBoundary Model2DMeshBuilder::rectangle(Vec2 a, Vec2 c) {
    Model2DBoundary b;
    b.points = {{a.x, a.y}, {c.x, a.y}, {c.x, c.y}, {a.x, c.y}};
    return b;
}

Model2DBoundary Model2DMeshBuilder::polygon(const std::vector<Vec2>& points, int samples) {
    Model2DBoundary b;
    // Counts the points given, not the samples, since the weights refer to the former.
    b.controlPointCount = static_cast<int>(points.size());
    sampleCurve(points, std::max(samples, 1), true, b.points, b.controls);
    return b;
}

// Needs a non-empty boundary. On a false result the triangles have still been added.
bool Model2DMeshBuilder::fill(const Model2DBoundary& b, Color top, Color bottom, Model2DMesh& mesh) {
    float minY = b.points.front().y, maxY = minY;
    for (Vec2 p : b.points) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const float span = maxY - minY;
    // Taken before any vertex is pushed, so the new indices start after shapes already in the
    // mesh. Indices are 16 bits, which limits the vertices of the whole mesh.
    const uint16_t base = static_cast<uint16_t>(mesh.positions.size());
    for (size_t i = 0; i < b.points.size(); ++i) {
        // The greatest y gets `top`: with y from 0 to 4, a point at 3 gives t = 0.25. A boundary
        // without height is all `top`.
        const float t = span > 0 ? (maxY - b.points[i].y) / span : 0.0f;
        pushVertex(mesh, b.points[i], lerp(top, bottom, t), b.controls.empty() ? nullptr : &b.controls[i]);
    }
    mesh.controlPointCount = std::max(mesh.controlPointCount, b.controlPointCount);
    return triangulate(b.points, base, mesh.indices);
}

void Model2DMeshBuilder::outline(const Model2DBoundary& b, float width, Color color, Model2DMesh& mesh) {
    const size_t n = b.points.size();
    const uint16_t base = static_cast<uint16_t>(mesh.positions.size());
    for (size_t i = 0; i < n; ++i) {
        const Vec2 prev = b.points[(i + n - 1) % n], cur = b.points[i], next = b.points[(i + 1) % n];
        const Vec2 n1 = unit(perp(cur - prev)), n2 = unit(perp(next - cur));
        Vec2 normal = unit(n1 + n2);
        // The two normals cancel where the outline doubles straight back.
        if (normal.length() == 0) normal = n1;
        // Mitre, bounded so sharp corners do not spike.
        const float m = std::max(dot2(normal, n1), 0.5f);
        // Dividing by `m` keeps the stroke's width along both edges. At a right angle with width
        // 4, m is about 0.707 and the offset about 2.83 instead of 2; the bound of 0.5 caps it at
        // 4, the full width.
        const Vec2 offset = normal * (0.5f * width / m);
        const Model2DControlWeights* w = b.controls.empty() ? nullptr : &b.controls[i];
        pushVertex(mesh, cur - offset, color, w);
        pushVertex(mesh, cur + offset, color, w);
    }
    for (size_t i = 0; i < n; ++i) {
        const uint16_t a0 = static_cast<uint16_t>(base + 2 * i), a1 = static_cast<uint16_t>(a0 + 1);
        // The remainder joins the last pair of vertices to the first, closing the band.
        const uint16_t b0 = static_cast<uint16_t>(base + 2 * ((i + 1) % n)), b1 = static_cast<uint16_t>(b0 + 1);
        mesh.indices.insert(mesh.indices.end(), {a0, a1, b1, a0, b1, b0});
    }
    mesh.controlPointCount = std::max(mesh.controlPointCount, b.controlPointCount);
}

void Model2DMeshBuilder::line(const std::vector<Vec2>& points, int samples, float width, bool taper, Color color,
                              Model2DMesh& mesh) {
    std::vector<Vec2> path;
    std::vector<Model2DControlWeights> weights;
    sampleCurve(points, std::max(samples, 1), false, path, weights);
    const size_t n = path.size();
    const uint16_t base = static_cast<uint16_t>(mesh.positions.size());
    for (size_t i = 0; i < n; ++i) {
        // End points use their single neighbour for the direction, inner points the span between
        // both.
        const Vec2 before = path[i > 0 ? i - 1 : i], after = path[i + 1 < n ? i + 1 : i];
        const Vec2 normal = unit(perp(after - before));
        float w = width;
        if (taper) {
            const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.5f;
            // The ends keep 15% of the width and the middle all of it: a width of 10 runs from 1.5
            // to 10 and back.
            w *= 0.15f + 0.85f * std::sin(kPi * t);
        }
        pushVertex(mesh, path[i] - normal * (0.5f * w), color, &weights[i]);
        pushVertex(mesh, path[i] + normal * (0.5f * w), color, &weights[i]);
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        const uint16_t a0 = static_cast<uint16_t>(base + 2 * i), a1 = static_cast<uint16_t>(a0 + 1);
        const uint16_t b0 = static_cast<uint16_t>(a0 + 2), b1 = static_cast<uint16_t>(a0 + 3);
        mesh.indices.insert(mesh.indices.end(), {a0, a1, b1, a0, b1, b0});
    }
    mesh.controlPointCount = std::max(mesh.controlPointCount, static_cast<int>(points.size()));
}

void Model2DMeshBuilder::mapUvs(Model2DMesh& mesh) {
    // Cleared so that a repeated call leaves one entry per position.
    mesh.uvs.clear();
    if (mesh.positions.empty()) return;
    Vec2 lo = mesh.positions.front(), hi = lo;
    for (Vec2 p : mesh.positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // The v axis is flipped, with 0 at the greatest y. In a box from (2, 0) to (6, 10), the point
    // (3, 10) maps to (0.25, 0). Outline vertices widen the box too.
    const Vec2 size = hi - lo;
    for (Vec2 p : mesh.positions)
        mesh.uvs.push_back({size.x > 0 ? (p.x - lo.x) / size.x : 0.0f, size.y > 0 ? (hi.y - p.y) / size.y : 0.0f});
}

}  // namespace engine
