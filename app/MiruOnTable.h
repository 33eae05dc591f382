#pragma once
// Miru's large model on top of the machine, with her reaction controller.

#include "app/TableParts.h"

namespace engine {
class AnimatorComponent;
class AudioSource;
class Balloon;
class EyeBlink;
class Model2DRenderer;
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace miru {
class BlendExpressions;
class IndicatorAnimation;
class NekoAnimationManager;
}  // namespace miru

namespace app {

/// The parts of her model that her reaction controller drives.
struct MiruModel {
    engine::AnimatorComponent* animator = nullptr;
    engine::Model2DRenderer* renderer = nullptr;
    engine::EyeBlink* blink = nullptr;
    miru::BlendExpressions* blend = nullptr;
};

/// Her model on `model`: the model read from the data folder, her animator,
/// blink, mouth (moved by `voice`, which may be null) and expressions; the end
/// of her entry motion brings `indicators` in (null off a table).
/// Throws engine::DataError when the model or its animator is malformed.
MiruModel addMiruModel(engine::GameObject& model, const GameContext& context, engine::AudioSource* voice,
                       miru::IndicatorAnimation* indicators);

/// Hands the model's parts to her reaction controller.
void wireMiruModel(miru::NekoAnimationManager& neko, engine::GameObject& model, const MiruModel& m);

void buildMiruOnTable(engine::Scene& s, TableParts& parts);

/// Miru's speech balloon under `parent`: it fits its text (wrapped, shrunk to
/// fit) and stands left of `speaker` with its tail at her mouth.
engine::Balloon& speechBalloon(engine::GameObject& parent, const char* name, const engine::Transform& speaker);

}  // namespace app
