#pragma once
// A particle emitter and its particles. While it plays it emits at a rate over
// time and in bursts at set times of each cycle of `duration` seconds; every
// particle moves with its start velocity under gravity and dies at the end of
// its lifetime. Stop() ends the emission and lets the living particles play
// out; the system counts as playing until the last of them has died.
//
// Particles live in storage sized once by `setMaxParticles`; emission beyond
// the cap is dropped, so a frame allocates nothing. Random start values are
// drawn from engine::Random, and only for values given as a range, so a
// constant setting consumes no draws.
//
// The particles advance in the system's Update, on scaled time unless
// `useUnscaledTime` is set (an effect on a paused screen).

#include <memory>
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/MaterialSlot.h"
#include "platform/scene/Component.h"

namespace engine {

/// A start value: a constant, or a uniform draw between two bounds.
struct MinMaxFloat {
    float min = 0, max = 0;
    constexpr MinMaxFloat() = default;
    constexpr MinMaxFloat(float constant) : min(constant), max(constant) {}  // a constant converts implicitly
    constexpr MinMaxFloat(float lo, float hi) : min(lo), max(hi) {}
    bool isConstant() const { return min == max; }
    float draw() const;
};

/// A start colour: a constant, or a uniform blend between two colours.
struct MinMaxColor {
    Color min = Color::white(), max = Color::white();
    constexpr MinMaxColor() = default;
    constexpr MinMaxColor(Color constant) : min(constant), max(constant) {}  // a constant converts implicitly
    constexpr MinMaxColor(Color a, Color b) : min(a), max(b) {}
    bool isConstant() const { return min == max; }
    Color draw() const;
};

/// `count` particles emitted when the cycle reaches `time` seconds.
struct ParticleBurst {
    float time = 0;
    int count = 0;
};

enum class ParticleShape {
    Point,   ///< from the origin along the object's forward (+z)
    Sphere,  ///< from inside (or the surface of) a sphere, outwards
    Cone,    ///< from a disc of `shapeRadius`, spreading up to `coneAngle` around +z
};

enum class ParticleSpace {
    Local,  ///< particles move with the object
    World,  ///< particles stay where they were emitted
};

struct Particle {
    Vec3 position;  ///< in the simulation space
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float startSize = 1;
    Color startColor;
};

class ParticleSystem : public Cloneable<ParticleSystem> {
public:
    ParticleSystem();
    ParticleSystem(const ParticleSystem&) = default;
    ~ParticleSystem() override;

    // Main settings.
    float duration = 5.0f;  ///< length of one emission cycle, seconds
    bool looping = true;
    /// Plays when the object becomes active (not for a system that only
    /// emits when another one triggers it).
    bool playOnAwake = true;
    MinMaxFloat startLifetime = 5.0f;
    MinMaxFloat startSpeed = 5.0f;
    MinMaxFloat startSize = 1.0f;
    MinMaxColor startColor = Color::white();
    /// Multiple of the standard gravity (9.81 along world -y).
    float gravityModifier = 0.0f;
    ParticleSpace simulationSpace = ParticleSpace::Local;
    bool useUnscaledTime = false;

    // Emission.
    float rateOverTime = 10.0f;  ///< particles per second while emitting
    std::vector<ParticleBurst> bursts;

    // Shape.
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 1.0f;
    float coneAngle = 25.0f;  ///< degrees
    bool emitFromShell = false;

    // Over the lifetime: linear from start to end, multiplied into the start values.
    Color colorOverLifetimeStart = Color::white();
    Color colorOverLifetimeEnd = Color::white();
    float sizeOverLifetimeStart = 1.0f;
    float sizeOverLifetimeEnd = 1.0f;

    /// Storage for this many particles, reserved now.
    void setMaxParticles(int count);
    int maxParticles() const { return maxParticles_; }

    /// Makes `child` emit `count` particles where each particle of this system
    /// dies (a firework's burst). The child then only emits when triggered:
    /// it does not play on awake nor with its parent.
    void addSubEmitterOnDeath(ParticleSystem& child, int count);

    // Control. `withChildren` reaches the particle systems below this object,
    // except those that only emit when triggered.
    /// Starts a cycle from time 0; nothing when it is already emitting.
    void Play(bool withChildren = true);
    /// Ends the emission; living particles play out.
    void Stop(bool withChildren = true);
    /// Removes every particle at once.
    void Clear(bool withChildren = true);
    /// Emits `count` particles now from the shape, playing or not.
    void Emit(int count);
    /// Emits `count` particles from the shape placed at a world point.
    void EmitAt(Vec3 worldPosition, int count);

    /// Emitting, or particles are still alive after the emission ended.
    bool isPlaying() const { return playing_.value; }
    bool isEmitting() const { return emitting_.value; }
    /// Seconds into the current cycle.
    float time() const { return time_.value; }

    size_t particleCount() const { return particles_.items.size(); }
    std::span<const Particle> particles() const { return particles_.items; }
    const Particle& particle(size_t index) const { return particles_.items[index]; }
    Vec3 particleWorldPosition(size_t index) const;
    /// The colour and size a particle is drawn with at its age.
    Color particleColor(const Particle& p) const;
    float particleSize(const Particle& p) const;

    /// Advances the particles by `dt` seconds and emits what falls in that
    /// time; Update calls it with the frame's time.
    void simulate(float dt);

    // Drawing.
    const std::shared_ptr<Material>& sharedMaterial() const { return material_.shared(); }
    void setSharedMaterial(std::shared_ptr<Material> m) { material_.setShared(std::move(m)); }
    Material& material() { return material_.instance(); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void remapReferences(const std::function<GameObject*(GameObject*)>& map) override;

private:
    struct SubEmitter {
        ParticleSystem* system;
        int count;
    };
    // Runtime state is not carried into a copy made by Instantiate.
    template <typename T>
    struct Fresh {
        T value{};
        Fresh() = default;
        explicit Fresh(T v) : value(v) {}
        Fresh(const Fresh&) : value{} {}
        Fresh& operator=(const Fresh&) {
            value = T{};
            return *this;
        }
    };
    // A copy reserves the same room but holds no particles.
    struct Buffer {
        std::vector<Particle> items;
        Buffer() = default;
        Buffer(const Buffer& o) { items.reserve(o.items.capacity()); }
        Buffer& operator=(const Buffer&) = delete;
    };

    void emitWindow(float from, float to);
    void emitOne(bool atPoint, Vec3 worldPoint);
    void killAt(size_t index);
    template <typename F>
    void forEachChild(const GameObject& o, F&& f);

    int maxParticles_ = 1000;
    bool triggeredOnly_ = false;
    std::vector<SubEmitter> subEmitters_;
    Fresh<std::vector<ParticleSystem*>> triggers_;  // the systems that have this one as a sub-emitter
    MaterialSlot material_;
    Buffer particles_;
    Fresh<bool> playing_, emitting_;
    Fresh<bool> cycleStartPending_;
    Fresh<float> time_;
    Fresh<float> rateAccumulator_;
};

}  // namespace engine
