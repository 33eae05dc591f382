#pragma once
// A live 2D character model: the shared description, this model's parameter
// values and part opacities, and the geometry evaluated from them.
//
// Every update() turns the parameter values into geometry, per drawable:
//   1. the rest positions, moved by the drawable's Morph deformers;
//   2. the drawable's other deformers, in order;
//   3. the deformers of its part, then of the part's parent, up to the top.
// Opacity is the drawable's, times its Fade deformers, times the opacity of its
// part and of every part above it (a part's own opacity times its Fades).
//
// After the first update nothing allocates: the evaluated arrays keep their size.

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/model2d/Model2DData.h"

namespace engine {

class Model2D {
public:
    explicit Model2D(std::shared_ptr<const Model2DData> data);

    const Model2DData& data() const { return *data_; }
    const std::shared_ptr<const Model2DData>& sharedData() const { return data_; }

    // --- parameters ---
    int parameterCount() const { return static_cast<int>(values_.size()); }
    int parameterIndex(std::string_view id) const { return data_->parameterIndex(id); }
    /// 0 for an index out of range.
    float parameterValue(int index) const;
    /// 0 for an unknown id.
    float parameterValue(std::string_view id) const;
    /// Clamped to the parameter's range. An index out of range is ignored;
    /// an unknown id returns false.
    void setParameterValue(int index, float value);
    bool setParameterValue(std::string_view id, float value);
    /// value + delta x weight, clamped.
    void addParameterValue(int index, float delta, float weight = 1.0f);
    /// value x lerp(1, factor, weight), clamped.
    void multiplyParameterValue(int index, float factor, float weight = 1.0f);
    /// lerp(value, target, weight), clamped.
    void blendParameterValue(int index, float target, float weight);
    /// Every parameter back to its default.
    void resetParameters();
    /// Applies an expression of the description at `weight` (0 changes nothing).
    void applyExpression(int expression, float weight);

    // --- parts ---
    /// The part's own opacity (before its Fades and its parents); starts at the description's.
    float partOpacity(int part) const;
    void setPartOpacity(int part, float opacity);
    bool setPartOpacity(std::string_view id, float opacity);
    /// The part's pivot after the last update, in model units.
    Vec2 partPivot(int part) const;

    // --- evaluation ---
    /// Evaluates the geometry and opacities from the current values.
    void update();

    int drawableCount() const { return static_cast<int>(positions_.size()); }
    int drawableIndex(std::string_view id) const { return data_->drawableIndex(id); }
    /// Evaluated vertex positions, model units; the triangles are the mesh's indices.
    std::span<const Vec2> drawablePositions(int drawable) const { return positions_[drawable]; }
    std::span<const uint16_t> drawableIndices(int drawable) const { return data_->drawables[drawable].mesh.indices; }
    std::span<const Color> drawableColors(int drawable) const { return data_->drawables[drawable].mesh.colors; }
    /// Evaluated opacity in [0, 1], parts included.
    float drawableOpacity(int drawable) const { return opacity_[drawable]; }
    int drawableOrder(int drawable) const { return data_->drawables[drawable].order; }
    /// Drawables from back to front (by order, ties in description order).
    const std::vector<int>& drawOrder() const { return drawOrder_; }

    // --- hit test ---
    bool hitTestable(int drawable) const { return hitTestable_[drawable] != 0; }
    void setHitTestable(int drawable, bool value);
    /// False for an unknown id.
    bool setHitTestable(std::string_view id, bool value);
    /// Appends the hit-testable drawables whose triangles contain `point`
    /// (model units), topmost first, at most `maxHits` (no limit when 0 or less).
    /// A drawable with opacity 0 is not hit. Returns how many were appended.
    int hitTest(Vec2 point, int maxHits, std::vector<int>& out) const;

private:
    struct Affine {
        // x' = a x + c y + tx, y' = b x + d y + ty
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
        Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
        Affine then(const Affine& outer) const;
    };

    // Composes the non-morph deformers into one transform and one opacity factor.
    void evaluateDeformers(const std::vector<Model2DDeformer>& deformers, Affine& transform, float& opacity) const;
    void applyMorph(const Model2DDeformer& deformer, const Model2DMesh& mesh, std::vector<Vec2>& out);

    std::shared_ptr<const Model2DData> data_;
    std::vector<float> values_;
    std::vector<float> partOpacity_;
    std::vector<Affine> partTransform_;  // evaluated, parents included
    std::vector<float> partEffectiveOpacity_;
    std::vector<Vec2> partPivot_;
    std::vector<std::vector<Vec2>> positions_;
    std::vector<float> opacity_;
    std::vector<char> hitTestable_;
    std::vector<int> drawOrder_;
    std::vector<Vec2> morphScratch_;  // one offset per control point
};

}  // namespace engine
