/*
 * Holds the live state of one model over its shared constant description, and turns parameter
 * values into posed vertices and opacities. Callers set, add, multiply or blend parameters, with
 * the results clamped to each parameter's range, but no vertex moves until update() runs. It poses
 * the parts from parents to children, then morphs and transforms the drawables. hitTest reads
 * those results, so it answers for the last update.
 */
#include "platform/model2d/Model2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The two keys around `value` and the blend between them; outside the keys
// the nearest one alone.
struct KeySpan {
    const Model2DDeformKey* a;
    const Model2DDeformKey* b;
    float t;
};

// Needs at least one key, sorted by `at`. With keys at 0 and 10, a value of 2.5 gives both keys
// and t = 0.25, while 12 gives the last key twice and t = 0.
KeySpan spanAt(const std::vector<Model2DDeformKey>& keys, float value) {
    if (keys.size() == 1 || value <= keys.front().at) return {&keys.front(), &keys.front(), 0};
    if (value >= keys.back().at) return {&keys.back(), &keys.back(), 0};
    // Needs no bounds check: the value is below the last key here, so the walk stops there at the
    // latest.
    size_t i = 1;
    while (keys[i].at < value) ++i;
    const Model2DDeformKey& a = keys[i - 1];
    const Model2DDeformKey& b = keys[i];
    return {&a, &b, (value - a.at) / (b.at - a.at)};
}

float clampTo(const Model2DParameter& p, float v) { return std::clamp(v, p.min, p.max); }

// Twice the signed area of the triangle (a, b, p): which side of ab p lies on.
float side(Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Accepts both windings, as only a mix of signs means outside. A point on an edge gives 0 for that
// side and counts as inside.
bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

}  // namespace

Model2D::Affine Model2D::Affine::then(const Affine& o) const {
    // o applied after this one: o(this(p)).
    Affine r;
    // A point maps to (a*x + c*y + tx, b*x + d*y + ty), so (a, b) and (c, d) are the columns of
    // the matrix.
    r.a = o.a * a + o.c * b;
    r.b = o.b * a + o.d * b;
    r.c = o.a * c + o.c * d;
    r.d = o.b * c + o.d * d;
    r.tx = o.a * tx + o.c * ty + o.tx;
    r.ty = o.b * tx + o.d * ty + o.ty;
    return r;
}

// Sizes the buffers once from the description, which must not be null; update() then writes into
// them without resizing.
Model2D::Model2D(std::shared_ptr<const Model2DData> data) : data_(std::move(data)) {
    const Model2DData& d = *data_;
    values_.resize(d.parameters.size());
    resetParameters();
    partOpacity_.resize(d.parts.size());
    for (size_t i = 0; i < d.parts.size(); ++i) partOpacity_[i] = d.parts[i].opacity;
    partTransform_.resize(d.parts.size());
    partEffectiveOpacity_.resize(d.parts.size(), 1.0f);
    partPivot_.resize(d.parts.size());
    positions_.resize(d.drawables.size());
    opacity_.resize(d.drawables.size(), 0.0f);
    hitTestable_.resize(d.drawables.size());
    size_t maxControls = 0;
    for (size_t i = 0; i < d.drawables.size(); ++i) {
        positions_[i] = d.drawables[i].mesh.positions;
        hitTestable_[i] = d.drawables[i].hitTestable ? 1 : 0;
        maxControls = std::max(maxControls, static_cast<size_t>(d.drawables[i].mesh.controlPointCount));
    }
    // One scratch buffer, large enough for the mesh with the most control points, serves the
    // morphs of all drawables in turn.
    morphScratch_.resize(maxControls);
    drawOrder_.resize(d.drawables.size());
    for (size_t i = 0; i < drawOrder_.size(); ++i) drawOrder_[i] = static_cast<int>(i);
    // The stable sort keeps drawables of equal order in the order of the description, which also
    // settles which of them hitTest finds first.
    std::stable_sort(drawOrder_.begin(), drawOrder_.end(),
                     [&d](int x, int y) { return d.drawables[x].order < d.drawables[y].order; });
    // Poses the model at its default values, so positions and opacities can be read before the
    // first frame.
    update();
}

float Model2D::parameterValue(int index) const {
    return index >= 0 && index < parameterCount() ? values_[index] : 0.0f;
}

float Model2D::parameterValue(std::string_view id) const { return parameterValue(parameterIndex(id)); }

void Model2D::setParameterValue(int index, float value) {
    if (index < 0 || index >= parameterCount()) return;
    values_[index] = clampTo(data_->parameters[index], value);
}

bool Model2D::setParameterValue(std::string_view id, float value) {
    const int index = parameterIndex(id);
    if (index < 0) return false;
    setParameterValue(index, value);
    return true;
}

// The sum is clamped on each call, so the order of calls matters: in a range of [0, 1], 0.5 plus
// 0.8 stops at 1, and adding -0.5 then gives 0.5, not 0.8.
void Model2D::addParameterValue(int index, float delta, float weight) {
    setParameterValue(index, parameterValue(index) + delta * weight);
}

// The weight fades the factor towards 1: a factor of 0 at weight 0.5 halves the value.
void Model2D::multiplyParameterValue(int index, float factor, float weight) {
    setParameterValue(index, parameterValue(index) * lerp(1.0f, factor, weight));
}

void Model2D::blendParameterValue(int index, float target, float weight) {
    setParameterValue(index, lerp(parameterValue(index), target, std::clamp(weight, 0.0f, 1.0f)));
}

void Model2D::resetParameters() {
    for (size_t i = 0; i < values_.size(); ++i) values_[i] = data_->parameters[i].defaultValue;
}

// An unknown index or a weight of 0 or less changes nothing. Values are applied in list order onto
// the current parameters, so expressions stack. A weight above 1 counts as 1 for Override but
// overshoots for Add and Multiply.
void Model2D::applyExpression(int expression, float weight) {
    if (expression < 0 || expression >= static_cast<int>(data_->expressions.size()) || weight <= 0) return;
    for (const Model2DExpressionValue& v : data_->expressions[expression].values) {
        switch (v.mode) {
            case Model2DBlendMode::Override:
                blendParameterValue(v.parameter, v.value, weight);
                break;
            case Model2DBlendMode::Add:
                addParameterValue(v.parameter, v.value, weight);
                break;
            case Model2DBlendMode::Multiply:
                multiplyParameterValue(v.parameter, v.value, weight);
                break;
        }
    }
}

float Model2D::partOpacity(int part) const {
    return part >= 0 && part < static_cast<int>(partOpacity_.size()) ? partOpacity_[part] : 0.0f;
}

void Model2D::setPartOpacity(int part, float opacity) {
    if (part >= 0 && part < static_cast<int>(partOpacity_.size())) partOpacity_[part] = std::clamp(opacity, 0.0f, 1.0f);
}

bool Model2D::setPartOpacity(std::string_view id, float opacity) {
    const int part = data_->partIndex(id);
    if (part < 0) return false;
    setPartOpacity(part, opacity);
    return true;
}

// The pivot as the last update() placed it, not the rest pivot of the description.
Vec2 Model2D::partPivot(int part) const {
    return part >= 0 && part < static_cast<int>(partPivot_.size()) ? partPivot_[part] : Vec2{};
}

// Adds to what the caller passes in: `transform` is followed by each step in list order and
// `opacity` is multiplied by each fade. The order matters, since a rotation after a move also
// swings the moved offset when its pivot is elsewhere.
void Model2D::evaluateDeformers(const std::vector<Model2DDeformer>& deformers, Affine& transform,
                                float& opacity) const {
    for (const Model2DDeformer& def : deformers) {
        const KeySpan s = spanAt(def.keys, values_[def.parameter]);
        Affine step;
        switch (def.kind) {
            case Model2DDeformKind::Move: {
                const Vec2 v = s.a->vector + (s.b->vector - s.a->vector) * s.t;
                step.tx = v.x;
                step.ty = v.y;
                break;
            }
            case Model2DDeformKind::Rotate: {
                const float angle = lerp(s.a->scalar, s.b->scalar, s.t);
                const float cs = std::cos(angle), sn = std::sin(angle);
                step.a = cs;
                step.b = sn;
                step.c = -sn;
                step.d = cs;
                // The translation keeps the pivot in place: for pivot (1, 0) and a quarter turn,
                // the rotation gives (0, 1) and the translation (1, -1) brings it back to (1, 0).
                step.tx = def.pivot.x - (cs * def.pivot.x - sn * def.pivot.y);
                step.ty = def.pivot.y - (sn * def.pivot.x + cs * def.pivot.y);
                break;
            }
            case Model2DDeformKind::Scale: {
                const Vec2 v = s.a->vector + (s.b->vector - s.a->vector) * s.t;
                step.a = v.x;
                step.d = v.y;
                step.tx = def.pivot.x - v.x * def.pivot.x;
                step.ty = def.pivot.y - v.y * def.pivot.y;
                break;
            }
            case Model2DDeformKind::Fade:
                opacity *= std::clamp(lerp(s.a->scalar, s.b->scalar, s.t), 0.0f, 1.0f);
                continue;
            case Model2DDeformKind::Morph:
                continue;  // applied to the vertices before any transform
        }
        transform = transform.then(step);
    }
}

// Blends the offsets of the control points between two keys, then moves each vertex by the
// weighted sum of its control points. It adds to `out`, so several morphs pile up. Every key needs
// an offset for each control point, and the mesh a controls entry for each vertex.
void Model2D::applyMorph(const Model2DDeformer& def, const Model2DMesh& mesh, std::vector<Vec2>& out) {
    const KeySpan s = spanAt(def.keys, values_[def.parameter]);
    const int n = mesh.controlPointCount;
    for (int i = 0; i < n; ++i) morphScratch_[i] = s.a->offsets[i] + (s.b->offsets[i] - s.a->offsets[i]) * s.t;
    for (size_t v = 0; v < out.size(); ++v) {
        const Model2DControlWeights& w = mesh.controls[v];
        for (int k = 0; k < w.count; ++k) out[v] = out[v] + morphScratch_[w.point[k]] * w.weight[k];
    }
}

void Model2D::update() {
    const Model2DData& d = *data_;
    // Parts: parents come first in partOrder, so a child composes onto a finished parent.
    for (int p : d.partOrder) {
        const Model2DPart& part = d.parts[p];
        Affine own;
        float opacity = partOpacity_[p];
        evaluateDeformers(part.deformers, own, opacity);
        if (part.parent >= 0) {
            // The part's own transform comes first and the parent's second, so the child moves in
            // its own rest space and is then carried along.
            partTransform_[p] = own.then(partTransform_[part.parent]);
            partEffectiveOpacity_[p] = opacity * partEffectiveOpacity_[part.parent];
        } else {
            partTransform_[p] = own;
            partEffectiveOpacity_[p] = opacity;
        }
        partPivot_[p] = partTransform_[p].apply(part.pivot);
    }
    for (size_t i = 0; i < d.drawables.size(); ++i) {
        const Model2DDrawable& dr = d.drawables[i];
        std::vector<Vec2>& out = positions_[i];
        // Starts from the rest mesh each time; deforming the previous result would build up from
        // frame to frame.
        std::copy(dr.mesh.positions.begin(), dr.mesh.positions.end(), out.begin());
        for (const Model2DDeformer& def : dr.deformers)
            if (def.kind == Model2DDeformKind::Morph) applyMorph(def, dr.mesh, out);
        Affine transform;
        float opacity = dr.opacity;
        evaluateDeformers(dr.deformers, transform, opacity);
        if (dr.part >= 0) {
            // The drawable's own deformers act before its part's transform, which already includes
            // the part's parents.
            transform = transform.then(partTransform_[dr.part]);
            opacity *= partEffectiveOpacity_[dr.part];
        }
        for (Vec2& v : out) v = transform.apply(v);
        opacity_[i] = std::clamp(opacity, 0.0f, 1.0f);
    }
}

void Model2D::setHitTestable(int drawable, bool value) {
    if (drawable >= 0 && drawable < drawableCount()) hitTestable_[drawable] = value ? 1 : 0;
}

bool Model2D::setHitTestable(std::string_view id, bool value) {
    const int drawable = drawableIndex(id);
    if (drawable < 0) return false;
    setHitTestable(drawable, value);
    return true;
}

// Walks the draw order backwards, so the frontmost drawable is reported first. Hits are appended
// to `out` without clearing it, and the return value counts those of this call alone. A maxHits of
// 0 or less means no limit.
int Model2D::hitTest(Vec2 point, int maxHits, std::vector<int>& out) const {
    int found = 0;
    for (auto it = drawOrder_.rbegin(); it != drawOrder_.rend(); ++it) {
        if (maxHits > 0 && found >= maxHits) break;
        const int i = *it;
        if (!hitTestable_[i] || opacity_[i] <= 0.0f) continue;
        const std::vector<Vec2>& p = positions_[i];
        const std::vector<uint16_t>& idx = data_->drawables[i].mesh.indices;
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            if (insideTriangle(point, p[idx[t]], p[idx[t + 1]], p[idx[t + 2]])) {
                out.push_back(i);
                ++found;
                // One triangle is enough, so a drawable is listed once even where its triangles
                // overlap.
                break;
            }
        }
    }
    return found;
}

}  // namespace engine
