/*
 * Generates the vertex and index lists of the unit shapes. The builders append vertices with
 * `add`, which hands back their indices, then join them with `triangle`, which settles the winding
 * from an outward direction, so a builder need not care in which order it names the corners.
 * Indices are 16 bits wide, so a mesh can address at most 65536 vertices; the default sphere uses
 * 273.
 */
#include "platform/sdl/PrimitiveMesh.h"

#include <cmath>

namespace engine {

uint16_t PrimitiveMesh::add(Vec3 p, Vec3 n, Vec2 uv) {
    vertices.push_back({p, n, uv});
    return static_cast<uint16_t>(vertices.size() - 1);
}

// `outward` need not have unit length, as just the sign of the dot product counts. For the quad's
// first triangle the cross product is (0, 0, 1) against outward (0, 0, -1): the dot is -1 and the
// order stays.
void PrimitiveMesh::triangle(uint16_t a, uint16_t b, uint16_t c, Vec3 outward) {
    Vec3 pa = vertices[a].position, pb = vertices[b].position, pc = vertices[c].position;
    if (dot(cross(pb - pa, pc - pa), outward) > 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

PrimitiveMesh PrimitiveMesh::build(PrimitiveShape shape, bool coarse) {
    switch (shape) {
        case PrimitiveShape::Box: return box();
        case PrimitiveShape::Cylinder: return coarse ? cylinder(kCoarseSegments) : cylinder();
        case PrimitiveShape::Sphere: return coarse ? sphere(kCoarseSegments, kCoarseSphereRings) : sphere();
        case PrimitiveShape::Quad: return quad();
    }
    // Reached only by a value that names none of the shapes above.
    return box();
}

PrimitiveMesh PrimitiveMesh::box() {
    PrimitiveMesh m;
    // Each face: its normal, and the directions of the picture's right and up.
    struct Face {
        Vec3 n, right, up;
    };
    const Face faces[] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},   // front (seen from -z)
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},   // back
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},    // right
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // left
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},    // top
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},  // bottom
    };
    // Faces share no vertices, since a corner needs a different normal for each of the three faces
    // meeting there: 24 vertices and 36 indices in all.
    for (const Face& f : faces) {
        Vec3 c = f.n * 0.5f;
        uint16_t v00 = m.add(c - f.right * 0.5f - f.up * 0.5f, f.n, {0, 0});
        uint16_t v10 = m.add(c + f.right * 0.5f - f.up * 0.5f, f.n, {1, 0});
        uint16_t v11 = m.add(c + f.right * 0.5f + f.up * 0.5f, f.n, {1, 1});
        uint16_t v01 = m.add(c - f.right * 0.5f + f.up * 0.5f, f.n, {0, 1});
        m.triangle(v00, v10, v11, f.n);
        m.triangle(v00, v11, v01, f.n);
    }
    return m;
}

PrimitiveMesh PrimitiveMesh::cylinder(int segments) {
    PrimitiveMesh m;
    const float r = 0.5f;
    // Side: a column of two vertices per segment edge; the seam is doubled
    // so the picture wraps once without a jump.
    const uint16_t sideStart = static_cast<uint16_t>(m.vertices.size());
    for (int i = 0; i <= segments; ++i) {
        float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        Vec3 n{std::cos(a), 0, std::sin(a)};
        float u = static_cast<float>(i) / static_cast<float>(segments);
        m.add({n.x * r, -1, n.z * r}, n, {u, 0});
        m.add({n.x * r, 1, n.z * r}, n, {u, 1});
    }
    for (int i = 0; i < segments; ++i) {
        // A column takes two indices, bottom then top, so the next column starts 2 further on.
        uint16_t b0 = static_cast<uint16_t>(sideStart + 2 * i), t0 = static_cast<uint16_t>(b0 + 1);
        uint16_t b1 = static_cast<uint16_t>(b0 + 2), t1 = static_cast<uint16_t>(b0 + 3);
        // The direction halfway between the two columns is the flat side's own outward normal.
        float a = 2.0f * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
        Vec3 out{std::cos(a), 0, std::sin(a)};
        m.triangle(b0, b1, t1, out);
        m.triangle(b0, t1, t0, out);
    }
    // Caps: a fan each. Seen from outside, +z is up on the picture and the
    // picture is not mirrored: from above x runs right, from below -x does.
    for (float y : {1.0f, -1.0f}) {
        Vec3 n{0, y, 0};
        // The cap gets vertices of its own because its normals point along y and the side's point
        // sideways.
        uint16_t centre = m.add({0, y, 0}, n, {0.5f, 0.5f});
        uint16_t first = static_cast<uint16_t>(m.vertices.size());
        for (int i = 0; i < segments; ++i) {
            float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
            float x = std::cos(a) * r, z = std::sin(a) * r;
            // At x = 0.5 the top cap reads u = 1 and the bottom one u = 0.
            float u = y > 0 ? 0.5f + x : 0.5f - x;
            m.add({x, y, z}, n, {u, 0.5f + z});
        }
        for (int i = 0; i < segments; ++i) {
            uint16_t a = static_cast<uint16_t>(first + i);
            // The rim has no doubled seam, so the last slice wraps to the first vertex: with 16
            // segments, i = 15 joins 15 and 0.
            uint16_t b = static_cast<uint16_t>(first + (i + 1) % segments);
            m.triangle(centre, a, b, n);
        }
    }
    return m;
}

PrimitiveMesh PrimitiveMesh::sphere(int segments, int rings) {
    PrimitiveMesh m;
    const float r = 0.5f;
    for (int ring = 0; ring <= rings; ++ring) {
        float v = static_cast<float>(ring) / static_cast<float>(rings);
        float polar = kPi * (1.0f - v);  // from the bottom pole up
        for (int i = 0; i <= segments; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(segments);
            float a = 2.0f * kPi * u;
            Vec3 n{std::sin(polar) * std::cos(a), std::cos(polar), std::sin(polar) * std::sin(a)};
            m.add(n * r, n, {u, v});
        }
    }
    const int row = segments + 1;
    for (int ring = 0; ring < rings; ++ring)
        for (int i = 0; i < segments; ++i) {
            // `a` and `b` lie on the lower ring, `c` and `d` above them on the next, one row of
            // indices further.
            uint16_t a = static_cast<uint16_t>(ring * row + i), b = static_cast<uint16_t>(a + 1);
            uint16_t c = static_cast<uint16_t>(a + row), d = static_cast<uint16_t>(c + 1);
            Vec3 mid = (m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal + m.vertices[d].normal);
            // The pole rows collapse to a point: leave out the empty triangle.
            if (ring != 0) m.triangle(a, b, d, mid);
            // On the last ring `c` and `d` meet in the top pole. With 20 segments and 12 rings, 20
            // * (24 - 2) = 440 triangles remain.
            if (ring != rings - 1) m.triangle(a, d, c, mid);
        }
    return m;
}

PrimitiveMesh PrimitiveMesh::quad() {
    PrimitiveMesh m;
    Vec3 n{0, 0, -1};
    uint16_t a = m.add({-0.5f, -0.5f, 0}, n, {0, 0});
    uint16_t b = m.add({0.5f, -0.5f, 0}, n, {1, 0});
    uint16_t c = m.add({0.5f, 0.5f, 0}, n, {1, 1});
    uint16_t d = m.add({-0.5f, 0.5f, 0}, n, {0, 1});
    m.triangle(a, b, c, n);
    m.triangle(a, c, d, n);
    return m;
}

}  // namespace engine
