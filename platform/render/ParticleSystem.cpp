/*
 * Simulates particles in a flat array that is reserved up front and kept unordered. Each
 * simulate() step first ages, moves and retires the living particles, then walks the emission
 * clock through the step, so a newborn particle is not moved until the next step. Timed emission
 * and direct calls both end in emitOne(), which applies the cap and draws the random start values.
 * Sub-emitter links are stored on both sides, subEmitters_ in the parent and triggers_ in the
 * child, and have to be changed together.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;

Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

float MinMaxFloat::draw() const { return isConstant() ? min : Random::Range(min, max); }

Color MinMaxColor::draw() const { return isConstant() ? min : lerp(min, max, Random::value()); }

ParticleSystem::ParticleSystem() { particles_.items.reserve(static_cast<size_t>(maxParticles_)); }

void ParticleSystem::setMaxParticles(int count) {
    maxParticles_ = std::max(0, count);
    const size_t cap = static_cast<size_t>(maxParticles_);
    if (particles_.items.size() > cap) particles_.items.resize(cap);
    particles_.items.reserve(cap);
}

void ParticleSystem::addSubEmitterOnDeath(ParticleSystem& child, int count) {
    if (&child == this) return;
    child.triggeredOnly_ = true;
    child.playOnAwake = false;
    subEmitters_.push_back({&child, count});
    child.triggers_.value.push_back(this);
}

template <typename F>
void ParticleSystem::forEachChild(const GameObject& o, F&& f) {
    for (auto& ch : o.children()) {
        // A triggered-only system is skipped, but the walk still goes on below it. The callbacks
        // pass false because this recursion already reaches the deeper levels.
        if (ParticleSystem* ps = ch->getComponent<ParticleSystem>(); ps && !ps->triggeredOnly_) f(*ps);
        forEachChild(*ch, f);
    }
}

void ParticleSystem::Play(bool withChildren) {
    // Starting only when not yet emitting keeps a repeated call from resetting the clock and
    // firing the bursts at time 0 again.
    if (!emitting_.value) {
        emitting_.value = true;
        playing_.value = true;
        time_.value = 0;
        rateAccumulator_.value = 0;
        cycleStartPending_.value = true;
    }
    if (withChildren) forEachChild(gameObject(), [](ParticleSystem& ps) { ps.Play(false); });
}

void ParticleSystem::Stop(bool withChildren) {
    emitting_.value = false;
    playing_.value = !particles_.items.empty();
    if (withChildren) forEachChild(gameObject(), [](ParticleSystem& ps) { ps.Stop(false); });
}

void ParticleSystem::Clear(bool withChildren) {
    particles_.items.clear();
    playing_.value = emitting_.value;
    if (withChildren) forEachChild(gameObject(), [](ParticleSystem& ps) { ps.Clear(false); });
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) emitOne(false, {});
}

void ParticleSystem::EmitAt(Vec3 worldPosition, int count) {
    for (int i = 0; i < count; ++i) emitOne(true, worldPosition);
}

void ParticleSystem::emitOne(bool atPoint, Vec3 worldPoint) {
    if (particles_.items.size() >= static_cast<size_t>(maxParticles_)) return;
    Particle p;
    // The order of the draws is part of what a seeded run replays.
    p.lifetime = std::max(1e-4f, startLifetime.draw());
    float speed = startSpeed.draw();
    p.startSize = startSize.draw();
    p.startColor = startColor.draw();

    Vec3 origin{}, dir{0, 0, 1};
    switch (shape) {
        case ParticleShape::Point: break;
        case ParticleShape::Sphere: {
            // A uniform z with a uniform angle spreads directions evenly over the sphere; drawing
            // two uniform angles would crowd the poles.
            float z = Random::Range(-1.0f, 1.0f);
            float phi = Random::Range(0.0f, 2.0f * kPi);
            float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
            dir = {r * std::cos(phi), r * std::sin(phi), z};
            // Volume grows with the cube of the radius, so the cube root fills the ball evenly: a
            // draw of 0.125 gives d = 0.5.
            float d = emitFromShell ? 1.0f : std::cbrt(Random::value());
            origin = dir * (shapeRadius * d);
            break;
        }
        case ParticleShape::Cone: {
            float phi = Random::Range(0.0f, 2.0f * kPi);
            // Area grows with the square of the radius, hence the square root: a draw of 0.25
            // gives d = 0.5.
            float d = emitFromShell ? 1.0f : std::sqrt(Random::value());
            Vec3 radial{std::cos(phi), std::sin(phi), 0};
            origin = radial * (shapeRadius * d);
            // Particles spread outwards the further from the centre they start.
            float tilt = coneAngle * kDeg2Rad * (shapeRadius > 0 ? d : Random::value());
            // With coneAngle 25, a positive radius and d = 0.5 the tilt from +z is 12.5 degrees;
            // dir keeps unit length, so the speed is not altered.
            dir = {std::sin(tilt) * radial.x, std::sin(tilt) * radial.y, std::cos(tilt)};
            break;
        }
    }

    const Transform& t = transform();
    if (simulationSpace == ParticleSpace::World) {
        Quat rot = t.rotation();
        p.position = atPoint ? worldPoint + rot.rotate(origin) : t.transformPoint(origin);
        p.velocity = rot.rotate(dir) * speed;
    } else {
        p.position = atPoint ? t.inverseTransformPoint(worldPoint) + origin : origin;
        p.velocity = dir * speed;
    }
    particles_.items.push_back(p);
}

void ParticleSystem::killAt(size_t index) {
    auto& items = particles_.items;
    if (!subEmitters_.empty()) {
        // The position has to be read before the swap below puts another particle at this index.
        Vec3 where = particleWorldPosition(index);
        for (const SubEmitter& s : subEmitters_)
            s.system->EmitAt(where, s.count);
    }
    // Order does not matter to the particles: fill the hole with the last one.
    items[index] = items.back();
    items.pop_back();
}

void ParticleSystem::emitWindow(float from, float to) {
    // The fraction carries over between steps: at rate 10 and steps of 0.04 s the sum runs 0.4,
    // 0.8, 1.2, then one particle is emitted and 0.2 stays.
    rateAccumulator_.value += rateOverTime * std::max(0.0f, to - from);
    int n = static_cast<int>(rateAccumulator_.value);
    if (n > 0) {
        rateAccumulator_.value -= static_cast<float>(n);
        Emit(n);
    }
    // A burst belongs to (from, to]; the start of a cycle also takes time 0.
    bool start = cycleStartPending_.value;
    for (const ParticleBurst& b : bursts)
        if ((b.time > from || (start && b.time >= from)) && b.time <= to) Emit(b.count);
    // Cleared after the first window, so that another step from time 0, as after a step of zero
    // length, does not fire the same bursts twice.
    cycleStartPending_.value = false;
}

void ParticleSystem::simulate(float dt) {
    if (dt < 0) dt = 0;
    auto& items = particles_.items;

    // 1. Age, move and retire the living particles.
    if (!items.empty() && dt > 0) {
        Vec3 g{0, -kGravity * gravityModifier, 0};
        // Local particles are stored in the object's axes, so world-down gravity is turned by the
        // inverse rotation.
        if (simulationSpace == ParticleSpace::Local) g = transform().rotation().conjugate().rotate(g);
        for (size_t i = 0; i < items.size();) {
            Particle& p = items[i];
            p.age += dt;
            if (p.age >= p.lifetime) {
                killAt(i);  // the last particle moved into i: look at i again
                continue;
            }
            p.velocity += g * dt;
            p.position += p.velocity * dt;
            ++i;
        }
    }

    // 2. Emit what falls into this step, cycle by cycle.
    float remaining = dt;
    // With duration 5, time 4.9 and a step of 0.2, a looping system emits for 4.9 to 5, wraps, and
    // emits for 0 to 0.1. A duration of zero or less never wraps, since remaining would not shrink
    // and the loop would not end.
    while (emitting_.value) {
        float from = time_.value, to = from + remaining;
        if (to < duration || duration <= 0) {
            emitWindow(from, to);
            time_.value = to;
            break;
        }
        emitWindow(from, duration);
        remaining = to - duration;
        if (!looping) {
            time_.value = duration;
            emitting_.value = false;
            break;
        }
        time_.value = 0;
        cycleStartPending_.value = true;
        // When a step ends exactly on the cycle's end, bursts at time 0 wait for the next step.
        if (remaining <= 0) break;
    }

    playing_.value = emitting_.value || !items.empty();
}

void ParticleSystem::Update() {
    const Time& t = engine().time();
    // Unscaled time is capped here, so a long stall does not become one huge step.
    double dt = useUnscaledTime ? std::min(t.unscaledDeltaTime, t.maximumDeltaTime) : t.deltaTime;
    simulate(static_cast<float>(dt));
}

void ParticleSystem::OnEnable() {
    if (playOnAwake && !triggeredOnly_) Play(false);
}

void ParticleSystem::OnDisable() {
    Stop(false);
    Clear(false);
}

Vec3 ParticleSystem::particleWorldPosition(size_t index) const {
    const Vec3 p = particles_.items[index].position;
    return simulationSpace == ParticleSpace::World ? p : transform().transformPoint(p);
}

Color ParticleSystem::particleColor(const Particle& p) const {
    // The lifetime is at least 1e-4 for particles from emitOne(), so this division is defined.
    float f = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return multiply(p.startColor, lerp(colorOverLifetimeStart, colorOverLifetimeEnd, f));
}

float ParticleSystem::particleSize(const Particle& p) const {
    float f = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return p.startSize * lerp(sizeOverLifetimeStart, sizeOverLifetimeEnd, f);
}

ParticleSystem::~ParticleSystem() {
    // Unlink both ways, so that neither side keeps a pointer to a freed system
    // (whichever of the two is freed first).
    for (SubEmitter& s : subEmitters_) std::erase(s.system->triggers_.value, this);
    subEmitters_.clear();
    for (ParticleSystem* t : triggers_.value)
        std::erase_if(t->subEmitters_, [this](const SubEmitter& s) { return s.system == this; });
    triggers_.value.clear();
}

void ParticleSystem::remapReferences(const std::function<GameObject*(GameObject*)>& map) {
    // The copy's sub-emitters are the copies of the template's (or the same
    // system when it lies outside the copied hierarchy).
    std::erase_if(subEmitters_, [&](SubEmitter& s) {
        GameObject* copy = map(&s.system->gameObject());
        ParticleSystem* target = copy ? copy->getComponent<ParticleSystem>() : nullptr;
        if (!target || target == this) return true;
        s.system = target;
        // A copy starts with an empty triggers_ list, so the back link is added here; the target's
        // destructor needs it to remove its entry from this system.
        target->triggers_.value.push_back(this);
        return false;
    });
}

}  // namespace engine
