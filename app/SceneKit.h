#pragma once
// Small builders the scenes are assembled with: named objects, drawn shapes,
// colliders, and interface elements anchored under a canvas.

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace engine {
class BoxCollider;
class Button;
class Camera;
class GameObject;
class Image;
class Rigidbody;
class Scene;
class Text;
}  // namespace engine

namespace app::kit {

/// A material of the given shader with a colour and, when above 0, a gloss.
std::shared_ptr<engine::Material> material(const char* name, engine::Color c, float gloss = 0,
                                           const char* shader = "Standard");

/// A material showing a picture as it is drawn (white, so nothing tints
/// it), repeated `tiling` times across a face.
std::shared_ptr<engine::Material> pictured(const char* name, const char* picture, float gloss = 0,
                                           engine::Vec2 tiling = {1, 1});

/// A soft contact shadow under a coin or a piece, so piles read as piles: a
/// flat box (it shows from either side) of the picture "shadow_soft", `size`
/// in the piece's own axes. With `drop` above 0 it stays level that far under
/// the piece's centre (for pieces that roll); otherwise it turns with the
/// piece, which suits a coin when it lies in the coin's middle plane: the
/// coin hides the shadow's middle and its rim darkens what lies below,
/// whichever face is down.
void contactShadow(engine::GameObject& piece, engine::Vec3 size, float drop = 0);

/// The scene's main camera "Main Camera" (tagged "MainCamera") at a position,
/// turned by Euler angles, with a 60° field of view, a far plane at 80 and the
/// tables' night-blue background.
engine::Camera& mainCamera(engine::Scene& s, engine::Vec3 position, engine::Vec3 euler);

/// A named object under `parent` (a root object when null) at a local position.
engine::GameObject& object(engine::Scene& s, engine::GameObject* parent, const char* name, engine::Vec3 position);

/// A drawn shape on a child of its own, so the object keeps scale 1 for its colliders.
engine::MeshRenderer& mesh(engine::GameObject& owner, engine::PrimitiveShape shape, engine::Vec3 scale,
                           std::shared_ptr<engine::Material> m, engine::Vec3 euler = {}, engine::Vec3 offset = {});

/// An interface element: a UIRect anchored at `anchor` of its parent.
engine::GameObject& element(engine::GameObject& parent, const char* name, engine::Vec2 anchor, engine::Vec2 position,
                            engine::Vec2 size);

/// An image element (not a raycast target).
engine::Image& image(engine::GameObject& parent, const char* name, engine::Vec2 anchor, engine::Vec2 position,
                     engine::Vec2 size, const char* sprite, engine::Color color = engine::Color::white());

/// A centred text element with the tables' dark outline.
engine::Text& text(engine::GameObject& parent, const char* name, engine::Vec2 anchor, engine::Vec2 position,
                   engine::Vec2 size, int fontSize, const std::string& value = "");

/// The interface kit's red: a button of this colour is the kit's own red button.
inline constexpr engine::Color kKitRed{0.80f, 0.17f, 0.12f, 1};

/// A 150×110 red button anchored at the bottom middle of its parent, with a label.
engine::Button& button(engine::GameObject& parent, const char* name, engine::Vec2 position, const std::string& label);

/// A button of any size and colour anchored at `anchor`, with a centred label,
/// drawn with the interface kit (see `buttonLook`).
engine::Button& labelledButton(engine::GameObject& parent, const char* name, engine::Vec2 anchor,
                               engine::Vec2 position, engine::Vec2 size, engine::Color color,
                               const std::string& label, int fontSize = 30);

/// Gives a button on an Image the interface kit's look: a sliced picture with
/// its pressed and disabled looks. A red colour (the kit's red) is the kit's
/// red button as drawn; any other colour tints the kit's pale button, so
/// secondary buttons keep their colour. Disabled, every button shows the kit's
/// grey button, untinted.
void buttonLook(engine::Button& button, engine::Color color);

/// Gives a tab button the kit's tab look, chosen or not.
void tabLook(engine::Button& button, bool chosen);

/// A panel of the interface kit (a dark-wood frame round paper, sliced so the
/// frame keeps its width at any size), anchored at `anchor` of its parent.
engine::Image& panel(engine::GameObject& parent, const char* name, engine::Vec2 anchor, engine::Vec2 position,
                     engine::Vec2 size);

}  // namespace app::kit
