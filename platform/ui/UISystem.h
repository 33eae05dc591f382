#pragma once
// Pointer input for the interface, in the frame's input phase.
//
// Each frame the topmost raycast target under the pointer is found: canvases
// from the highest sorting order down; inside a canvas later siblings and
// children lie over earlier ones and over their parents. Inactive objects,
// disabled graphics, graphics that are not raycast targets and everything
// under a canvas group that does not block raycasts are passed through.
// A point outside an enabled RectMask reaches nothing under the mask's object.
// A press goes to the nearest object from that target up that has a pointer
// handler (see PointerHandler.h), which then receives the drags, the release
// and, when the release is over it again, the click.
//
// Canvases register themselves while enabled; ones enabled before the system
// was added are found on its first frame.

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Subsystem.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UIRect.h"

namespace engine {

class Canvas;
class Graphic;
class InputField;

class UISystem : public Subsystem {
public:
    UISystem();

    void input(Engine& engine) override;
    void objectDestroyed(GameObject& object) override;

    /// The pointer was over an interface element when this frame's input was
    /// handled (a press there does not reach the game world).
    bool isPointerOverUI() const { return hovered_ != nullptr; }
    /// The same for an engine that may have no interface system.
    static bool isPointerOverUI(const Engine& engine);
    /// The topmost raycast target at a screen point, laid out as it is now.
    GameObject* raycast(Vec2 screen) const;
    /// The topmost raycast target under the pointer this frame.
    GameObject* hovered() const { return hovered_; }
    /// The object holding the current press, or null.
    GameObject* pressTarget() const { return pressTarget_; }

    /// The field being edited, or null.
    InputField* focusedInputField() const { return focused_; }
    /// Focuses a field; the field focused before ends its edit.
    void setFocus(InputField* field);
    /// Text from the front end, for the focused field.
    void typeText(std::string_view text);

    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);
    /// Enabled canvases, bottom to top as of the last frame's input.
    const std::vector<Canvas*>& canvases() const { return canvases_; }
    void sortCanvases();

    /// Calls f(graphic, layout, groupAlpha) for every active, enabled graphic
    /// in drawing order (bottom to top), the renderer's walk. A function that
    /// takes a fourth argument, `const Rect* clip`, is also given the screen
    /// rectangle the enclosing RectMasks clip the graphic to (null: unclipped).
    template <typename F>
    void forEachGraphic(F&& f) const {
        using Fn = std::remove_reference_t<F>;
        if constexpr (std::is_invocable_v<Fn&, const Graphic&, const UILayout&, float, const Rect*>)
            walkGraphics([](void* ctx, const Graphic& g, const UILayout& l, float a,
                            const Rect* clip) { (*static_cast<Fn*>(ctx))(g, l, a, clip); },
                         const_cast<void*>(static_cast<const void*>(&f)));
        else
            walkGraphics([](void* ctx, const Graphic& g, const UILayout& l, float a,
                            const Rect*) { (*static_cast<Fn*>(ctx))(g, l, a); },
                         const_cast<void*>(static_cast<const void*>(&f)));
    }

private:
    GameObject* raycastNode(const GameObject& o, const UILayout& layout, Vec2 p, bool blocked) const;
    using GraphicVisitor = void (*)(void*, const Graphic&, const UILayout&, float, const Rect*);
    void walkGraphics(GraphicVisitor fn, void* ctx) const;
    static void visit(const GameObject& o, const UILayout& layout, float alpha, const Rect* clip, GraphicVisitor fn,
                      void* ctx);
    static GameObject* handlerObject(GameObject* hit);
    template <typename F>
    static void dispatch(GameObject& target, F&& f);
    void findExistingCanvases(Engine& engine);

    std::vector<Canvas*> canvases_;
    uint64_t canvasSequence_ = 0;
    bool scanned_ = false;
    GameObject* hovered_ = nullptr;
    GameObject* pressTarget_ = nullptr;
    Vec2 pressPosition_;
    Vec2 lastPosition_;
    InputField* focused_ = nullptr;
};

}  // namespace engine
