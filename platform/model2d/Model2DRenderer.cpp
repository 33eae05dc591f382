/*
 * Runs a model's frame from parameters to geometry, then serves the result in two ways: as
 * triangles to draw and as the drawables under a ray. Neither runs the drivers, so the frame's
 * refresh has to come first for its motion to show. Drawing takes points from local to world
 * space, and hit testing takes the ray back through the inverse of the same matrix.
 */
#include "platform/model2d/Model2DRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace engine {

Model2DRenderer::Model2DRenderer(std::shared_ptr<const Model2DData> data) { setModelData(std::move(data)); }

// The copy gets a Model2D of its own, so the two can be posed separately. The driver list is left
// out because its pointers belong to the other object's components; refresh fills it again.
Model2DRenderer::Model2DRenderer(const Model2DRenderer& o)
    : Cloneable(o),
      opacity(o.opacity),
      sortingOrder(o.sortingOrder),
      sortMode(o.sortMode),
      unscaledTime(o.unscaledTime),
      resetParametersEachFrame(o.resetParametersEachFrame),
      model_(o.model_ ? std::make_unique<Model2D>(*o.model_) : nullptr) {}

void Model2DRenderer::setModelData(std::shared_ptr<const Model2DData> data) {
    model_ = data ? std::make_unique<Model2D>(std::move(data)) : nullptr;
}

void Model2DRenderer::LateUpdate() {
    const Time& t = engine().time();
    refresh(static_cast<float>(unscaledTime ? t.unscaledDeltaTime : t.deltaTime));
}

void Model2DRenderer::refresh(float dt) {
    if (!model_) return;
    if (resetParametersEachFrame) model_->resetParameters();
    drivers_.clear();
    gameObject().getComponents<Model2DDriver>(drivers_);
    // Insertion sort: a handful of drivers, stable, and no allocation.
    for (size_t i = 1; i < drivers_.size(); ++i)
        for (size_t j = i; j > 0 && drivers_[j - 1]->stage() > drivers_[j]->stage(); --j)
            std::swap(drivers_[j - 1], drivers_[j]);
    for (Model2DDriver* d : drivers_) {
        // A driver is not itself a Component, so the cast crosses to the other base to reach the
        // enabled flag. One that is no Component is skipped.
        const auto* c = dynamic_cast<const Component*>(d);
        if (c && c->isActiveAndEnabled()) d->drive(*model_, dt);
    }
    // Comes last, so the geometry includes what every driver set this frame.
    model_->update();
}

Vec3 Model2DRenderer::worldPoint(Vec2 p) const { return transform().transformPoint({p.x, p.y, 0}); }

void Model2DRenderer::worldTriangles(std::vector<Model2DTriangle>& out) const {
    if (!model_ || opacity <= 0) return;
    const Mat4 m = transform().localToWorldMatrix();
    const Model2DData& data = model_->data();
    for (int i : model_->drawOrder()) {
        // The renderer's opacity is capped at 1, so a larger value cannot make a half transparent
        // drawable more solid.
        const float alpha = model_->drawableOpacity(i) * std::min(opacity, 1.0f);
        if (alpha <= 0) continue;
        const Model2DDrawable& d = data.drawables[i];
        const std::span<const Vec2> pos = model_->drawablePositions(i);
        const std::vector<uint16_t>& idx = d.mesh.indices;
        // A view into the model data, so the triangles must not outlive that data.
        const std::string_view texture =
            d.texture >= 0 ? std::string_view(data.textures[d.texture].id) : std::string_view();
        // Adding 2 on the left avoids unsigned wrap-around on an empty list, and an incomplete
        // last triple is dropped.
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            Model2DTriangle tri;
            for (int k = 0; k < 3; ++k) {
                const uint16_t v = idx[t + k];
                tri.position[k] = m.transformPoint({pos[v].x, pos[v].y, 0});
                tri.uv[k] = d.mesh.uvs.empty() ? Vec2{} : d.mesh.uvs[v];
                Color c = d.mesh.colors[v];
                c.a *= alpha;
                tri.color[k] = c;
            }
            tri.texture = texture;
            tri.drawable = i;
            out.push_back(tri);
        }
    }
}

bool Model2DRenderer::modelPoint(const Ray& ray, Vec2& out) const {
    // Into the object's local space, where the model's plane is z = 0.
    const Mat4 inverse = transform().localToWorldMatrix().inverse();
    const Vec3 o = inverse.transformPoint(ray.origin);
    // Transforming a second point and subtracting cancels the translation, which must not affect a
    // direction. The result keeps the object's scale and is not normalized.
    const Vec3 e = inverse.transformPoint(ray.origin + ray.direction);
    const Vec3 dir = e - o;
    if (std::fabs(dir.z) < 1e-9f) return false;
    // Solves o.z + t * dir.z = 0: a start at z = 5 with dir.z = -2 gives t = 2.5. A negative t
    // puts the plane behind the ray's start.
    const float t = -o.z / dir.z;
    if (t < 0) return false;
    const Vec3 p = o + dir * t;
    out = {p.x, p.y};
    return true;
}

std::vector<std::string> Model2DRenderer::HitTest(const Ray& ray, int maxHits) const {
    std::vector<std::string> ids;
    Vec2 p;
    if (!model_ || opacity <= 0 || !modelPoint(ray, p)) return ids;
    std::vector<int> hits;
    model_->hitTest(p, maxHits, hits);
    for (int i : hits) ids.push_back(model_->data().drawables[i].id);
    return ids;
}

std::vector<std::string> Model2DRenderer::HitTest(Vec2 screenPoint, int maxHits) const {
    const Engine& e = engine();
    const Camera* camera = Camera::main(e);
    if (!camera) return {};
    return HitTest(camera->screenPointToRay(screenPoint, e.screenWidth(), e.screenHeight()), maxHits);
}

// Distance decides only when both renderers ask for BackToFront. Any other tie keeps the incoming
// order, so the caller must pass the renderers in creation order for Order mode to draw that way.
void Model2DRenderer::sortForDrawing(std::vector<const Model2DRenderer*>& renderers, Vec3 camera) {
    auto before = [camera](const Model2DRenderer* a, const Model2DRenderer* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        if (a->sortMode != Model2DSortMode::BackToFront || b->sortMode != Model2DSortMode::BackToFront) return false;
        return distance(a->transform().position(), camera) > distance(b->transform().position(), camera);
    };
    for (size_t i = 1; i < renderers.size(); ++i)
        for (size_t j = i; j > 0 && before(renderers[j], renderers[j - 1]); --j)
            std::swap(renderers[j - 1], renderers[j]);
}

}  // namespace engine
