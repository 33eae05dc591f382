/*
 * Finds what lies under the pointer, turns presses, drags and releases into handler calls, and
 * walks the graphics for drawing. input prepares the canvas list, sorts it, raycasts once to set
 * hovered_ and dispatches from that single hit. The raycast and the drawing walk share canvases_
 * and derive a child's layout from its parent's, but they run in opposite orders, so what is drawn
 * last is hit first. The hovered object, press target and focused field are raw pointers kept
 * between frames, which objectDestroyed has to clear.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask.h"

namespace engine {
namespace {

// A lower sortingOrder comes first, and among equals the canvas enabled earlier. Orders 0, 5, 0
// with sequences 3, 1, 2 sort to sequences 2, 3, 1.
bool drawnBelow(const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->enableSequence() < b->enableSequence();
}

// What the walks need to know of a component, by its dynamic type: found once
// a type with dynamic_cast, which compares type names and costs the pointer's
// raycast of every frame more than the rest of its walk, then looked up.
constexpr uint8_t kGraphicKind = 1;
constexpr uint8_t kMaskKind = 2;
constexpr uint8_t kGroupKind = 4;

// One type may carry several bits. A type with none is cached as 0, so it too pays for the casts
// once per thread; being thread_local, the map needs no lock.
uint8_t uiKind(const Component& c) {
    thread_local std::unordered_map<const std::type_info*, uint8_t> kinds;
    const std::type_info* type = &typeid(c);
    if (auto it = kinds.find(type); it != kinds.end()) return it->second;
    uint8_t kind = 0;
    if (dynamic_cast<const Graphic*>(&c)) kind |= kGraphicKind;
    if (dynamic_cast<const RectMask*>(&c)) kind |= kMaskKind;
    if (dynamic_cast<const CanvasGroup*>(&c)) kind |= kGroupKind;
    kinds.emplace(type, kind);
    return kind;
}

// As getComponent<T>(): the first of the object's components of that kind not destroyed.
template <typename T>
const T* firstOfKind(const GameObject& o, uint8_t kind) {
    // T must be the class the kind bit stands for, because static_cast checks nothing at run time.
    for (auto& c : o.components())
        if ((uiKind(*c) & kind) && !c->destroyed()) return static_cast<const T*>(c.get());
    return nullptr;
}

const Graphic* asGraphic(const Component& c) {
    return (uiKind(c) & kGraphicKind) ? static_cast<const Graphic*>(&c) : nullptr;
}

// The canvas-group state handed down a walk: whether raycasts are let through.
bool groupBlocks(const GameObject& o, bool blockedAbove) {
    // A missing or disabled group passes the inherited state on. An enabled one can add a block,
    // but lifts one from above only through ignoreParentGroups.
    const CanvasGroup* g = firstOfKind<CanvasGroup>(o, kGroupKind);
    if (!g || !g->enabled()) return blockedAbove;
    bool blocked = g->ignoreParentGroups ? false : blockedAbove;
    return blocked || !g->blocksRaycasts;
}

}  // namespace

UISystem::UISystem() { canvases_.reserve(16); }

bool UISystem::isPointerOverUI(const Engine& engine) {
    const UISystem* ui = engine.subsystem<UISystem>();
    return ui && ui->isPointerOverUI();
}

void UISystem::addCanvas(Canvas& canvas) {
    // The number is renewed even for a canvas already listed, so enabling it again puts it above
    // others of the same sorting order at the next sort.
    canvas.enableSequence_ = ++canvasSequence_;
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void UISystem::removeCanvas(Canvas& canvas) { std::erase(canvases_, &canvas); }

void UISystem::sortCanvases() {
    // Insertion sort: stable, in place, and the order rarely changes.
    for (size_t i = 1; i < canvases_.size(); ++i) {
        Canvas* c = canvases_[i];
        size_t j = i;
        for (; j > 0 && drawnBelow(c, canvases_[j - 1]); --j) canvases_[j] = canvases_[j - 1];
        canvases_[j] = c;
    }
}

void UISystem::findExistingCanvases(Engine& engine) {
    // Set first, so the scan runs once. Canvases already listed are skipped below and keep their
    // number; those found here get later ones.
    scanned_ = true;
    std::vector<Canvas*> found;
    for (auto& s : engine.scenes()) s->findComponents<Canvas>(found);
    for (Canvas* c : found)
        if (c->isActiveAndEnabled() && std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) addCanvas(*c);
}

// A blocked state is handed down instead of ending the walk, because a group further down may
// ignore its parents and let raycasts through again.
GameObject* UISystem::raycastNode(const GameObject& o, const UILayout& layout, Vec2 p, bool blocked) const {
    if (!o.activeInHierarchy()) return nullptr;
    // Tested before the children and the object's own graphics, since the mask cuts off both.
    if (const RectMask* mask = firstOfKind<RectMask>(o, kMaskKind); mask && mask->clips() && !layout.contains(p))
        return nullptr;
    blocked = groupBlocks(o, blocked);
    // Top first: the last child is drawn last, and children over their parent.
    for (size_t i = o.childCount(); i-- > 0;) {
        const GameObject& ch = *o.child(i);
        // Tested here as well as on entry so that no layout is computed for an inactive child.
        if (!ch.activeInHierarchy()) continue;
        if (GameObject* hit = raycastNode(ch, UIRect::childLayout(layout, ch), p, blocked)) return hit;
    }
    if (blocked) return nullptr;
    for (auto& c : o.components()) {
        const Graphic* g = asGraphic(*c);
        if (g && !g->destroyed() && g->enabled() && g->raycastTarget && g->raycastHit(layout, p))
            return const_cast<GameObject*>(&o);
    }
    return nullptr;
}

GameObject* UISystem::raycast(Vec2 screen) const {
    // Runs backwards because canvases_ is ordered bottom to top. Canvases that are not roots are
    // left to the walk that starts at their root.
    for (size_t i = canvases_.size(); i-- > 0;) {
        const Canvas* c = canvases_[i];
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        if (GameObject* hit = raycastNode(c->gameObject(), c->rootLayout(), screen, false)) return hit;
    }
    return nullptr;
}

// A disabled handler does not count, so a press on it goes to the nearest enabled one among its
// ancestors, or to nothing.
GameObject* UISystem::handlerObject(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parent())
        for (auto& c : o->components())
            if (!c->destroyed() && c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get())) return o;
    return nullptr;
}

template <typename F>
void UISystem::dispatch(GameObject& target, F&& f) {
    // Index loop: a handler may add components to its object.
    auto& comps = target.components();
    // The size is read again on each round, so a component added by one handler receives the same
    // event.
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->destroyed() || !c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<PointerHandler*>(c)) f(*h);
    }
}

void UISystem::input(Engine& engine) {
    // The order matters: the scan adds canvases for the sort to place, and the raycast relies on
    // the sorted list.
    if (!scanned_) findExistingCanvases(engine);
    sortCanvases();

    const Input& in = engine.input();
    const Vec2 pos = in.pointerPosition();
    GameObject* hit = raycast(pos);
    hovered_ = hit;

    PointerEventData e;
    e.position = pos;
    e.hit = hit;

    // 1. A press: to the nearest handler; a field being edited elsewhere ends its edit.
    if (in.pointerDown()) {
        GameObject* target = handlerObject(hit);
        // The old field ends its edit before OnPointerDown runs, so a handler that focuses another
        // field starts afterwards. A press that resolves to the focused field's own object leaves
        // the edit going.
        if (focused_ && &focused_->gameObject() != target) focused_->DeactivateInputField();
        // Null when no handler was hit; drags and the release are then ignored until the next
        // press.
        pressTarget_ = target;
        pressPosition_ = lastPosition_ = pos;
        if (target) {
            e.pressPosition = pos;
            e.pressTarget = target;
            e.overPressTarget = true;
            dispatch(*target, [&](PointerHandler& h) { h.OnPointerDown(e); });
        }
    } else if (in.pointerHeld() && pressTarget_ && !(pos == lastPosition_)) {
        // 2. A drag of the held pointer.
        e.pressPosition = pressPosition_;
        // The step since the last event, while pressPosition keeps the start. Moving from (10, 10)
        // to (14, 10) to (15, 12) gives (4, 0) and then (1, 2).
        e.delta = pos - lastPosition_;
        e.pressTarget = pressTarget_;
        e.overPressTarget = handlerObject(hit) == pressTarget_;
        lastPosition_ = pos;
        dispatch(*pressTarget_, [&](PointerHandler& h) { h.OnDrag(e); });
    }

    // 3. The release, and a click when it is over the pressed object.
    if (in.pointerUp() && pressTarget_) {
        GameObject* target = pressTarget_;
        // Cleared before the handlers run, so they already see no press in progress. A press and
        // release in the same frame both arrive here, with a delta of zero.
        pressTarget_ = nullptr;
        e.pressPosition = pressPosition_;
        e.delta = pos - lastPosition_;
        e.pressTarget = target;
        e.overPressTarget = handlerObject(hit) == target;
        dispatch(*target, [&](PointerHandler& h) { h.OnPointerUp(e); });
        if (e.overPressTarget) dispatch(*target, [&](PointerHandler& h) { h.OnPointerClick(e); });
    }
}

void UISystem::objectDestroyed(GameObject& object) {
    if (hovered_ == &object) hovered_ = nullptr;
    if (pressTarget_ == &object) pressTarget_ = nullptr;
    if (focused_ && &focused_->gameObject() == &object) focused_ = nullptr;
}

void UISystem::setFocus(InputField* field) {
    if (focused_ == field) return;
    InputField* old = focused_;
    // Replaced before the old field ends its edit, so code run from there sees the new focus, and
    // setting the same field again returns at once.
    focused_ = field;
    if (old) old->DeactivateInputField();
}

void UISystem::typeText(std::string_view text) {
    if (focused_) focused_->typeText(text);
}

void UISystem::walkGraphics(GraphicVisitor fn, void* ctx) const {
    // Uses the order left by the last sort; nothing is sorted here.
    for (const Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->isRootCanvas())
            visit(c->gameObject(), c->rootLayout(), 1.0f, nullptr, fn, ctx);
}

void UISystem::visit(const GameObject& o, const UILayout& layout, float alpha, const Rect* clip, GraphicVisitor fn,
                     void* ctx) {
    if (!o.activeInHierarchy()) return;
    // Alphas multiply down the tree: 0.5 under 0.5 gives 0.25, or 0.5 when the inner group ignores
    // its parents.
    if (const CanvasGroup* g = firstOfKind<CanvasGroup>(o, kGroupKind); g && g->enabled())
        alpha = (g->ignoreParentGroups ? 1.0f : alpha) * g->alpha;
    Rect own;  // this mask's clip, on the walk's stack for the children
    if (const RectMask* mask = firstOfKind<RectMask>(o, kMaskKind); mask && mask->clips()) {
        // The children get the address of own, which is valid only until this call returns, so a
        // visitor must not keep the clip pointer.
        own = RectMask::clipRect(layout);
        if (clip) own = RectMask::intersect(own, *clip);
        clip = &own;
    }
    // An object's own graphics come before its children, the reverse of raycastNode.
    for (auto& c : o.components()) {
        const Graphic* g = asGraphic(*c);
        if (g && !g->destroyed() && g->enabled()) fn(ctx, *g, layout, alpha, clip);
    }
    for (size_t i = 0; i < o.childCount(); ++i) {
        const GameObject& ch = *o.child(i);
        visit(ch, UIRect::childLayout(layout, ch), alpha, clip, fn, ctx);
    }
}

}  // namespace engine
