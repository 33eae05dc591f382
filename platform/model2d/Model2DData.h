#pragma once
// The description of a layered 2D character model, as Model2DLoader reads it
// from our JSON format (see Model2DLoader.h): parameters, parts, drawables with
// their meshes and deformers, hit areas, expressions, textures, motions and
// expression blends. It is shared, read-only, by every Model2D made from it.
//
// Space: the description is written in canvas pixels (y down from the top
// left); the loader turns everything into model units, y up, with the canvas
// origin at (0, 0) and `pixelsPerUnit` pixels to a unit. Angles are degrees
// in the file and radians here, counter-clockwise as seen.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/model2d/Model2DMotion.h"

namespace engine {

struct Model2DCanvas {
    float width = 0;   ///< pixels
    float height = 0;  ///< pixels
    float pixelsPerUnit = 100;
    Vec2 origin;  ///< canvas pixel that becomes the model's (0, 0)
};

struct Model2DParameter {
    std::string id;
    float min = 0;
    float max = 1;
    float defaultValue = 0;
};

/// What a deformer does with its parameter's value.
enum class Model2DDeformKind {
    Move,    ///< offsets the vertices by a vector
    Rotate,  ///< turns them about a pivot
    Scale,   ///< scales them about a pivot (a squash when x and y differ)
    Fade,    ///< multiplies the opacity
    Morph,   ///< moves each control point of a drawable's shape by its own offset
};

/// The deformer's effect at one parameter value; between two keys the effect
/// is blended linearly, outside the keys it holds the nearest one.
struct Model2DDeformKey {
    float at = 0;               ///< parameter value
    Vec2 vector;                ///< Move: offset; Scale: (sx, sy)
    float scalar = 0;           ///< Rotate: radians; Fade: opacity
    std::vector<Vec2> offsets;  ///< Morph: one offset per control point
};

struct Model2DDeformer {
    Model2DDeformKind kind = Model2DDeformKind::Move;
    int parameter = -1;                  ///< index into the parameters
    Vec2 pivot;                          ///< Rotate and Scale
    std::vector<Model2DDeformKey> keys;  ///< by increasing `at`, at least one
};

/// A group of drawables. A part's deformers act on every drawable in it and in
/// its child parts, after the drawables' own; its opacity multiplies theirs.
struct Model2DPart {
    std::string id;
    float opacity = 1;
    int parent = -1;                         ///< index of the parent part, -1 at the top
    Vec2 pivot;                              ///< the part's centre, used by the look controller
    std::vector<Model2DDeformer> deformers;  ///< no Morph
};

/// Up to four control points, and their weights, that a mesh vertex follows
/// when a Morph deformer moves the points of its shape.
struct Model2DControlWeights {
    std::array<uint16_t, 4> point{};
    std::array<float, 4> weight{};
    int count = 0;
};

/// Triangles of one drawable in its rest pose.
struct Model2DMesh {
    std::vector<Vec2> positions;  ///< model units
    std::vector<Vec2> uvs;        ///< over the shape's bounding box, v down
    std::vector<Color> colors;
    std::vector<uint16_t> indices;                ///< three per triangle, fill first, then outline
    std::vector<Model2DControlWeights> controls;  ///< per vertex, empty without control points
    int controlPointCount = 0;                    ///< points of a polygon or line shape; 0 for ellipses and rectangles
};

struct Model2DDrawable {
    std::string id;
    int part = -1;  ///< -1: belongs to no part
    int order = 0;  ///< higher is drawn later, on top
    float opacity = 1;
    int texture = -1;          ///< index into the textures, -1 for plain colour
    bool hitTestable = false;  ///< from the hit areas
    Model2DMesh mesh;
    std::vector<Model2DDeformer> deformers;  ///< applied in order, before the part's
};

/// A named region for touches: the drawable that answers.
struct Model2DHitArea {
    std::string id;
    int drawable = -1;
};

/// How an expression changes a parameter, at weight w.
enum class Model2DBlendMode {
    Override,  ///< value moves towards the expression's by w
    Add,       ///< value + expression value x w
    Multiply,  ///< value x lerp(1, expression value, w)
};

struct Model2DExpressionValue {
    int parameter = -1;
    float value = 0;
    Model2DBlendMode mode = Model2DBlendMode::Override;
};

/// A facial expression: parameter changes applied with a weight.
struct Model2DExpression {
    std::string id;
    std::vector<Model2DExpressionValue> values;
};

/// A texture named by drawables; its file's bytes are read through the
/// loader's file reader and decoded by the renderer.
struct Model2DTexture {
    std::string id;
    std::string file;  ///< as read, relative paths joined to the model's folder
    std::string bytes;
};

/// A one-dimensional blend of expressions driven by a float parameter of the
/// animator: the stand-in for a blend tree. An animator layer whose state plays
/// the clip `name` shows the blend of the two expressions around the float's value.
struct Model2DExpressionBlend {
    struct Point {
        float at = 0;
        int expression = -1;
    };
    std::string name;
    std::string parameter;      ///< the animator's float parameter
    std::vector<Point> points;  ///< by increasing `at`, at least one
};

struct Model2DData {
    Model2DCanvas canvas;
    std::vector<Model2DParameter> parameters;
    std::vector<Model2DPart> parts;
    /// Parts with every parent before its children.
    std::vector<int> partOrder;
    std::vector<Model2DDrawable> drawables;
    std::vector<Model2DHitArea> hitAreas;
    std::vector<Model2DExpression> expressions;
    std::vector<Model2DTexture> textures;
    std::vector<Model2DMotion> motions;
    std::vector<Model2DExpressionBlend> blends;

    /// Index by id, or -1.
    int parameterIndex(std::string_view id) const;
    int partIndex(std::string_view id) const;
    int drawableIndex(std::string_view id) const;
    int expressionIndex(std::string_view id) const;
    int motionIndex(std::string_view name) const;
    int blendIndex(std::string_view name) const;
    int textureIndex(std::string_view id) const;
};

}  // namespace engine
