#pragma once
// The render controller of a 2D model: owns the live Model2D of its object,
// runs the object's drivers every frame and evaluates the geometry, and hands
// the front end world-space triangles with the render opacity applied.
//
// LateUpdate, every frame: parameters back to their defaults, then every
// enabled Model2DDriver of the object by stage (motion, expression, blink,
// mouth, look), then the geometry. An AnimatorComponent added to the object
// before the renderer has advanced by then, so motions follow it in the same frame.
//
// The model lies in the object's local x-y plane (z = 0), one model unit to one
// local unit. Between models, the front end draws by `sortingOrder` (lower
// first); with equal orders BackToFront draws the one farther from the camera first.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/model2d/Model2D.h"
#include "platform/model2d/Model2DDriver.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Component.h"

namespace engine {

/// One triangle of a model in world space, ready to draw.
struct Model2DTriangle {
    Vec3 position[3];
    Vec2 uv[3];
    Color color[3];            ///< alpha includes the drawable's and the renderer's opacity
    std::string_view texture;  ///< empty for plain colour
    int drawable = -1;
};

enum class Model2DSortMode {
    BackToFront,  ///< within a sorting order, farther models first
    Order,        ///< sorting order only, then creation order
};

class Model2DRenderer : public Cloneable<Model2DRenderer> {
public:
    Model2DRenderer() = default;
    explicit Model2DRenderer(std::shared_ptr<const Model2DData> data);
    Model2DRenderer(const Model2DRenderer& o);

    /// Render opacity in [0, 1]: 0 draws nothing (and nothing is hit), 1 draws fully.
    float opacity = 1;
    int sortingOrder = 0;
    Model2DSortMode sortMode = Model2DSortMode::BackToFront;
    /// Drivers get unscaled frame time (for a model that moves while the game is paused).
    bool unscaledTime = false;
    /// Each frame starts from the default parameter values. Off, values set by
    /// code stay until changed (the drivers still run over them).
    bool resetParametersEachFrame = true;

    /// Replaces the model (null removes it); hit-testable flags start from the description.
    void setModelData(std::shared_ptr<const Model2DData> data);
    Model2D* model() { return model_.get(); }
    const Model2D* model() const { return model_.get(); }

    void LateUpdate() override;
    /// Runs the drivers with `dt` and evaluates, as a frame does.
    void refresh(float dt);

    /// Appends the model's triangles in world space, back to front; nothing when
    /// the opacity is 0. Drawables with opacity 0 are left out.
    void worldTriangles(std::vector<Model2DTriangle>& out) const;

    /// The point where `ray` meets the model's plane, in model units; false when
    /// it runs parallel to the plane or points away from it.
    bool modelPoint(const Ray& ray, Vec2& out) const;
    /// Ids of the hit-testable drawables under the ray, topmost first, at most
    /// `maxHits` (0: no limit). Nothing while the opacity is 0.
    std::vector<std::string> HitTest(const Ray& ray, int maxHits = 4) const;
    /// As above, through a screen point (pixels from the bottom left) of the
    /// main camera; nothing without one.
    std::vector<std::string> HitTest(Vec2 screenPoint, int maxHits = 4) const;
    /// A model point's world position.
    Vec3 worldPoint(Vec2 modelPoint) const;

    /// Orders renderers for drawing: by sorting order, then by sort mode.
    static void sortForDrawing(std::vector<const Model2DRenderer*>& renderers, Vec3 cameraPosition);

private:
    std::unique_ptr<Model2D> model_;
    std::vector<Model2DDriver*> drivers_;  // kept between frames, so a frame allocates nothing
};

}  // namespace engine
