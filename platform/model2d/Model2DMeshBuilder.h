#pragma once
// Turns the shapes of a model description into triangle meshes: ellipses,
// rectangles and polygons (straight or smoothed through their points) are
// filled, optionally with an outline; lines are stroked. A polygon's or line's
// points are its control points: every vertex remembers which points it
// follows, so a Morph deformer that moves the points moves the whole shape.
// Input is in model units; meshes are built once, when a model is loaded.

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/model2d/Model2DData.h"

namespace engine {

/// A closed outline before it is filled, with the control weights of each point.
struct Model2DBoundary {
    std::vector<Vec2> points;
    std::vector<Model2DControlWeights> controls;  ///< empty when the shape has no control points
    int controlPointCount = 0;
};

class Model2DMeshBuilder {
public:
    static Model2DBoundary ellipse(Vec2 centre, Vec2 radii, float angleRadians, int segments);
    static Model2DBoundary rectangle(Vec2 a, Vec2 b);
    /// `samples` points per side: 1 keeps the straight sides, more follow a
    /// smooth closed curve through the points.
    static Model2DBoundary polygon(const std::vector<Vec2>& points, int samples);

    /// Fills the boundary with triangles in a vertical gradient from `top` to
    /// `bottom` (equal for a plain fill). False when the boundary could not be
    /// cut into triangles cleanly (it crosses itself); the mesh is filled anyway.
    static bool fill(const Model2DBoundary& boundary, Color top, Color bottom, Model2DMesh& mesh);
    /// A band of `width` centred on the boundary, drawn after the fill.
    static void outline(const Model2DBoundary& boundary, float width, Color color, Model2DMesh& mesh);
    /// Strokes an open line through `points` (smoothed with `samples` above 1);
    /// with `taper` the ends narrow to a point.
    static void line(const std::vector<Vec2>& points, int samples, float width, bool taper, Color color,
                     Model2DMesh& mesh);
    /// Texture coordinates of every vertex over the bounding box of the mesh, v down.
    static void mapUvs(Model2DMesh& mesh);
};

}  // namespace engine
