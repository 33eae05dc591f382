#include "platform/sdl/SceneBatcher.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <typeinfo>

#include "platform/model2d/Model2DRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/sdl/PrimitiveMesh.h"

namespace engine {
namespace {

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The inverse transpose of the upper 3x3 of `m`, up to a positive factor
// (normals are normalized after it): the cofactor matrix, its sign fixed.
void normalMatrix(const Mat4& m, float out[9]) {
    auto a = [&](int r, int c) { return m.at(r, c); };
    float cof[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cof[r][c] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
        }
    float det = a(0, 0) * cof[0][0] + a(0, 1) * cof[0][1] + a(0, 2) * cof[0][2];
    float sign = det < 0 ? -1.0f : 1.0f;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = cof[r][c] * sign;
}

// A see-through, unlit box flat enough to be a sheet (a contact shadow)
// shows its two broad faces and nothing of its sides: it draws as one quad
// in its middle plane, seen from either side (2 triangles instead of 12, and
// no blended slivers along its edges). The quad's right and up follow one
// broad face's (the one on +x or +y, or the front on -z), so the picture lies
// as it did there. True when `model` was turned into the quad's.
bool flattenSheet(Mat4& model) {
    constexpr float kThin = 0.02f;  // thin side at most this part of the narrower broad side
    float length[3];
    for (int c = 0; c < 3; ++c) {
        const float* col = model.m + c * 4;
        length[c] = std::sqrt(col[0] * col[0] + col[1] * col[1] + col[2] * col[2]);
    }
    int thin = 0;
    for (int c = 1; c < 3; ++c)
        if (length[c] < length[thin]) thin = c;
    const float narrower = std::min(length[(thin + 1) % 3], length[(thin + 2) % 3]);
    if (!(length[thin] < kThin * narrower)) return false;
    // The quad's x, y and z (its normal) from the box's axes: the box's faces
    // on +x, +y and +z have right/up z/y, x/z and x/y (its front on -z is the quad).
    static constexpr int kAxes[3][3] = {{2, 1, 0}, {0, 2, 1}, {0, 1, 2}};
    const Mat4 box = model;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 4; ++r) model.m[c * 4 + r] = box.m[kAxes[thin][c] * 4 + r];
    return true;
}

}  // namespace

float SceneBatcher::pixelsPerUnit(const Camera& camera, int screenHeight) {
    if (camera.orthographic) return 0;
    return static_cast<float>(screenHeight) / (2.0f * std::tan(camera.fieldOfView * kDeg2Rad * 0.5f));
}

void SceneBatcher::collect(const Engine& engine, Vec3 eye, Vec3 forward, float pixelsPerUnit) {
    eye_ = eye;
    forward_ = forward;
    pixelsPerUnit_ = pixelsPerUnit;
    for (MeshBatch& b : meshes_) b.instances.clear();
    for (ParticleBatch& b : particles_) b.particles.clear();
    models_.clear();
    meshInstanceCount_ = particleCount_ = 0;
    ++frame_;
    looksUsed_ = 0;
    for (const auto& scene : engine.scenes())
        for (const auto& root : scene->roots()) visit(*root, nullptr);
    Model2DRenderer::sortForDrawing(models_, eye);
    // Transparent instances blend over what lies behind them: farthest first.
    // Opaque ones go nearest first, so the depth test spares the shading of
    // what they hide (a pile of coins hides most of itself).
    for (MeshBatch& b : meshes_) {
        if (b.transparent)
            std::sort(b.instances.begin(), b.instances.end(),
                      [](const MeshInstance& x, const MeshInstance& y) { return x.depth > y.depth; });
        else
            std::sort(b.instances.begin(), b.instances.end(),
                      [](const MeshInstance& x, const MeshInstance& y) { return x.depth < y.depth; });
    }
    order_.clear();
    first_.clear();
    size_t first = 0;
    for (size_t i = 0; i < meshes_.size(); ++i) {
        first_.push_back(first);
        first += meshes_[i].instances.size();
        if (!meshes_[i].instances.empty()) order_.push_back(i);
    }
    // Opaque batches first, nearest first: their instances are sorted, so the nearest is the first.
    // An insertion sort: stable, a few dozen batches, and std::stable_sort would allocate every frame.
    auto before = [this](size_t x, size_t y) {
        const MeshBatch &a = meshes_[x], &b = meshes_[y];
        if (a.transparent != b.transparent) return b.transparent;
        return !a.transparent && a.instances.front().depth < b.instances.front().depth;
    };
    for (size_t i = 1; i < order_.size(); ++i)
        for (size_t j = i; j > 0 && before(order_[j], order_[j - 1]); --j) std::swap(order_[j], order_[j - 1]);
}

const Mat4& SceneBatcher::WorldOf::get() const {
    if (!known) {
        const Mat4 local = Mat4::trs(transform->localPosition(), transform->localRotation(), transform->localScale());
        // As Transform::localToWorldMatrix(): the parent's matrix times the local one.
        world = parent ? parent->get() * local : local;
        known = true;
    }
    return world;
}

SceneBatcher::Kind SceneBatcher::kindOf(const Component& c) {
    const std::type_info* type = &typeid(c);
    if (auto it = kinds_.find(type); it != kinds_.end()) return it->second;
    Kind kind = Kind::Other;
    if (dynamic_cast<const MeshRenderer*>(&c)) kind = Kind::Mesh;
    else if (dynamic_cast<const ParticleSystem*>(&c)) kind = Kind::Particles;
    else if (dynamic_cast<const Model2DRenderer*>(&c)) kind = Kind::Model;
    kinds_.emplace(type, kind);
    return kind;
}

const SceneBatcher::MaterialLook& SceneBatcher::lookOf(const Material* material) {
    // An open-addressed table by address, kept from frame to frame; an entry
    // of an earlier frame is stale (the material may have changed since).
    if (looks_.empty()) looks_.resize(64);
    size_t mask = looks_.size() - 1;
    size_t i = std::hash<const Material*>{}(material) & mask;
    while (looks_[i].frame == frame_ && looks_[i].material != material) i = (i + 1) & mask;
    MaterialLook& look = looks_[i];
    if (look.frame == frame_) return look;
    if (++looksUsed_ * 2 > looks_.size()) {
        // Grows before it is half full; only while a scene meets new materials.
        std::vector<MaterialLook> old(looks_.size() * 2);
        old.swap(looks_);
        looksUsed_ = 0;
        for (const MaterialLook& o : old)
            if (o.frame == frame_) {
                size_t j = std::hash<const Material*>{}(o.material) & (looks_.size() - 1);
                while (looks_[j].frame == frame_) j = (j + 1) & (looks_.size() - 1);
                looks_[j] = o;
                ++looksUsed_;
            }
        return lookOf(material);
    }
    static const std::string kNone;
    look.material = material;
    look.frame = frame_;
    look.texture = material ? &material->mainTexture() : &kNone;
    look.lit = !(material && contains(material->shader(), "Unlit"));
    look.transparentShader = material && (contains(material->shader(), "Transparent") || contains(material->shader(), "Fade"));
    look.emission = material && material->IsKeywordEnabled("_EMISSION") ? material->emissionColor() : Color::black();
    look.gloss = material ? std::clamp(material->GetFloat("_Glossiness"), 0.0f, 1.0f) : 0.0f;
    look.scale = material ? material->GetTextureScale("_MainTex") : Vec2{1, 1};
    look.offset = material ? material->GetTextureOffset("_MainTex") : Vec2{0, 0};
    return look;
}

void SceneBatcher::visit(const GameObject& object, const WorldOf* parent) {
    if (!object.activeInHierarchy()) return;
    const WorldOf world{parent, &object.transform(), Mat4{}, false};
    for (const auto& c : object.components()) {
        if (c->destroyed() || !c->enabled()) continue;
        switch (kindOf(*c)) {
            case Kind::Mesh: addMesh(static_cast<const MeshRenderer&>(*c), world.get()); break;
            case Kind::Particles: addParticles(static_cast<const ParticleSystem&>(*c)); break;
            case Kind::Model: models_.push_back(static_cast<const Model2DRenderer*>(c.get())); break;
            case Kind::Other: break;
        }
    }
    for (const auto& child : object.children()) visit(*child, &world);
}

void SceneBatcher::addMesh(const MeshRenderer& renderer, const Mat4& world) {
    const MaterialLook& look = lookOf(renderer.sharedMaterial().get());
    const Color color = renderer.color();
    const std::string& texture = *look.texture;
    const bool lit = look.lit;
    const bool transparent = color.a < 0.999f || look.transparentShader;

    Mat4 model = world;
    const bool sheet = renderer.shape == PrimitiveShape::Box && transparent && !lit && flattenSheet(model);
    const PrimitiveShape shape = sheet ? PrimitiveShape::Quad : renderer.shape;
    const float depth = dot(Vec3{model.m[12], model.m[13], model.m[14]} - eye_, forward_);
    bool coarse = false;
    if (pixelsPerUnit_ > 0 && depth > 0 && PrimitiveMesh::hasCoarse(shape)) {
        // The radius of its round outline: across x and z for a cylinder (its axis is y), the largest for a sphere.
        float radius = 0;
        for (int c = 0; c < 3; ++c) {
            if (c == 1 && shape == PrimitiveShape::Cylinder) continue;
            const float* col = model.m + c * 4;
            radius = std::max(radius, 0.5f * std::sqrt(col[0] * col[0] + col[1] * col[1] + col[2] * col[2]));
        }
        coarse = radius * pixelsPerUnit_ / depth <= PrimitiveMesh::kCoarseUpToRadius;
    }

    MeshBatch* batch = nullptr;
    for (MeshBatch& b : meshes_)
        if (b.shape == shape && b.twoSided == sheet && b.coarse == coarse && b.lit == lit &&
            b.transparent == transparent && b.texture == texture) {
            batch = &b;
            break;
        }
    if (!batch) {
        meshes_.push_back(MeshBatch{shape, lit, transparent, sheet, coarse, texture, {}});
        batch = &meshes_.back();
        batch->instances.reserve(64);
    }

    MeshInstance& in = batch->instances.emplace_back();
    std::copy(std::begin(model.m), std::end(model.m), in.model);
    if (lit) normalMatrix(model, in.normal);  // an unlit surface turns no normals
    in.color[0] = color.r, in.color[1] = color.g, in.color[2] = color.b, in.color[3] = color.a;
    const Color e = look.emission;
    in.emission[0] = e.r, in.emission[1] = e.g, in.emission[2] = e.b;
    in.emission[3] = look.gloss;
    const Vec2 scale = look.scale, offset = look.offset;
    in.uvTransform[0] = scale.x, in.uvTransform[1] = scale.y, in.uvTransform[2] = offset.x, in.uvTransform[3] = offset.y;
    in.depth = depth;
    ++meshInstanceCount_;
}

void SceneBatcher::addParticles(const ParticleSystem& system) {
    if (system.particleCount() == 0) return;
    static const std::string kNone;
    const Material* material = system.sharedMaterial().get();
    const std::string& texture = material ? material->mainTexture() : kNone;
    const bool additive = material && contains(material->shader(), "Additive");
    const Color tint = material ? material->color() : Color::white();

    ParticleBatch* batch = nullptr;
    for (ParticleBatch& b : particles_)
        if (b.additive == additive && b.texture == texture) {
            batch = &b;
            break;
        }
    if (!batch) {
        particles_.push_back(ParticleBatch{texture, additive, {}});
        batch = &particles_.back();
        batch->particles.reserve(static_cast<size_t>(std::max(system.maxParticles(), 64)));
    }
    for (size_t i = 0; i < system.particleCount(); ++i) {
        const Particle& p = system.particle(i);
        Vec3 pos = system.particleWorldPosition(i);
        Color c = system.particleColor(p);
        ParticleInstance& out = batch->particles.emplace_back();
        out.position[0] = pos.x, out.position[1] = pos.y, out.position[2] = pos.z;
        out.size = system.particleSize(p);
        out.color[0] = c.r * tint.r, out.color[1] = c.g * tint.g, out.color[2] = c.b * tint.b, out.color[3] = c.a * tint.a;
        ++particleCount_;
    }
}

}  // namespace engine
