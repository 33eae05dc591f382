#include "platform/sdl/PrimitiveMesh.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::PrimitiveMesh;
using engine::PrimitiveShape;
using engine::Vec3;

namespace {

struct ShapeCase {
    const char* name;
    PrimitiveShape shape;
    Vec3 min, max;  // bounds of the unit shape
};

const ShapeCase kShapes[] = {
    {"box", PrimitiveShape::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {"cylinder", PrimitiveShape::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
    {"sphere", PrimitiveShape::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {"quad", PrimitiveShape::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
};

}  // namespace

// Culling keeps the triangles that run counter-clockwise on the screen, which
// in our left-handed axes have cross(b - a, c - a) against the outward side.
// A triangle the wrong way round is a hole in the drawn shape.
TEST(PrimitiveMesh, EveryTriangleFacesOutwardAndTheShapeHasItsUnitSize) {
    for (const ShapeCase& c : kShapes) {
        SCOPED_TRACE(c.name);
        PrimitiveMesh m = PrimitiveMesh::build(c.shape);
        ASSERT_EQ(m.indices.size() % 3, 0u);
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const auto& v : m.vertices) {
            lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
            hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
            EXPECT_NEAR(v.normal.length(), 1.0f, 1e-4f);
            EXPECT_GE(v.uv.x, 0.0f);
            EXPECT_LE(v.uv.x, 1.0f);
            EXPECT_GE(v.uv.y, 0.0f);
            EXPECT_LE(v.uv.y, 1.0f);
        }
        for (int axis = 0; axis < 3; ++axis) {
            const float* l = &lo.x;
            const float* h = &hi.x;
            EXPECT_NEAR(l[axis], (&c.min.x)[axis], 1e-4f) << "axis " << axis;
            EXPECT_NEAR(h[axis], (&c.max.x)[axis], 1e-4f) << "axis " << axis;
        }
        int wrong = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const auto &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &d = m.vertices[m.indices[i + 2]];
            Vec3 centroid = (a.position + b.position + d.position) / 3.0f;
            // Outward: away from the centre for the solids; the quad faces -z.
            Vec3 outward = c.shape == PrimitiveShape::Quad ? Vec3{0, 0, -1} : centroid;
            Vec3 n = engine::cross(b.position - a.position, d.position - a.position);
            if (engine::dot(n, outward) >= 0) ++wrong;
            // Each vertex normal points to the same side as its face.
            if (engine::dot(a.normal, outward) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(PrimitiveMesh, CylinderIsCutInSixteenSegments) {
    PrimitiveMesh m = PrimitiveMesh::cylinder();
    // Side: 17 columns of 2 (the seam doubled); caps: a centre and 16 rim points each.
    EXPECT_EQ(m.vertices.size(), 17u * 2 + 2 * (1 + 16));
    // 32 side triangles and 16 per cap.
    EXPECT_EQ(m.indices.size() / 3, 32u + 32u);
}

// The coin's face shows its picture upright, unmirrored, seen from above with
// +z up: the picture's right is +x and its top is +z.
TEST(PrimitiveMesh, CylinderTopShowsThePictureUprightFromAbove) {
    PrimitiveMesh m = PrimitiveMesh::cylinder();
    for (const auto& v : m.vertices) {
        if (v.normal.y < 0.99f) continue;  // the top cap only
        EXPECT_NEAR(v.uv.x, 0.5f + v.position.x, 1e-5f);
        EXPECT_NEAR(v.uv.y, 0.5f + v.position.z, 1e-5f);
    }
}
