#pragma once
// Miru's large model on top of the machine, with her reaction controller.

#include "app/TableParts.h"

namespace engine {
class Balloon;
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace app {

void buildMiruOnTable(engine::Scene& s, TableParts& parts);

/// Miru's speech balloon under `parent`: it fits its text (wrapped, shrunk to
/// fit) and stands left of `speaker` with its tail at her mouth.
engine::Balloon& speechBalloon(engine::GameObject& parent, const char* name, const engine::Transform& speaker);

}  // namespace app
