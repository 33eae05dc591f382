#pragma once
// The unit shapes a MeshRenderer draws, as triangle lists: a box of side 1, a
// cylinder of diameter 1 and height 2 along y, a sphere of diameter 1 and a
// quad of side 1 facing -z, all centred on the origin.
//
// Winding: seen from outside a face, its triangles run counter-clockwise on
// the screen (the renderer culls the others). In our left-handed axes that
// means cross(b - a, c - a) points into the shape, against the outward normal.
//
// Texture coordinates: (0, 0) is the bottom left of a picture. Box faces and
// the quad show the whole picture, upright when seen with y up (top and
// bottom faces: with +z up). The cylinder's caps show the whole picture with
// +z up (seen from outside); its side wraps the picture once around.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

namespace engine {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct PrimitiveMesh {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;

    static constexpr int kCylinderSegments = 16;
    static constexpr int kSphereSegments = 20;
    static constexpr int kSphereRings = 12;

    // The coarse meshes of the round shapes, for ones drawn small: at most
    // kCoarseUpToRadius pixels in radius on the screen, a 12-sided outline
    // lies within 0.75 px of the circle (r (1 - cos(pi / 12)) = 0.034 r), as
    // close as the 16-sided one at 40 px. A pile's farther coins and the
    // slot's lamps are drawn with a quarter fewer triangles, or far fewer.
    static constexpr int kCoarseSegments = 12;
    static constexpr int kCoarseSphereRings = 8;
    static constexpr float kCoarseUpToRadius = 22.0f;
    static bool hasCoarse(PrimitiveShape shape) {
        return shape == PrimitiveShape::Cylinder || shape == PrimitiveShape::Sphere;
    }

    /// The shape's mesh; `coarse` picks the coarse one of a round shape (the others have one mesh).
    static PrimitiveMesh build(PrimitiveShape shape, bool coarse = false);
    static PrimitiveMesh box();
    static PrimitiveMesh cylinder(int segments = kCylinderSegments);
    static PrimitiveMesh sphere(int segments = kSphereSegments, int rings = kSphereRings);
    static PrimitiveMesh quad();

private:
    uint16_t add(Vec3 p, Vec3 n, Vec2 uv);
    /// Adds a triangle, ordered so that it faces along `outward`.
    void triangle(uint16_t a, uint16_t b, uint16_t c, Vec3 outward);
};

}  // namespace engine
