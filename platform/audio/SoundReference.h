#pragma once
// The sound sources and clips a component plays are references like any
// other when the engine has sound: a scene built with an audio system sets
// every one, and a clip named wrongly is a wiring fault. A scene built
// without one (a headless run, most tests) is silent on purpose and makes
// no sources, so the component's own null checks on its sounds stay.

#include "platform/audio/AudioSystem.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"

namespace engine {

/// Whether the engine of `c` plays sound, so that its sounds must be wired.
inline bool soundExpected(const Component& c) { return c.engine().subsystem<AudioSystem>() != nullptr; }

}  // namespace engine

/// One entry of requiredReferences() for a sound source or clip: unset only
/// counts where the engine has sound, and never stops the component, which
/// plays nothing without it.
#define REQUIRED_SOUND(field) \
    ::engine::Component::RequiredReference{#field, (field) != nullptr || !::engine::soundExpected(*this), false}
