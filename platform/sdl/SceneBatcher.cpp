#include "platform/sdl/SceneBatcher.h"

#include <algorithm>
#include <cmath>

#include "platform/model2d/Model2DRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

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

void SceneBatcher::collect(const Engine& engine, Vec3 eye, Vec3 forward) {
    eye_ = eye;
    forward_ = forward;
    for (MeshBatch& b : meshes_) b.instances.clear();
    for (ParticleBatch& b : particles_) b.particles.clear();
    models_.clear();
    meshInstanceCount_ = particleCount_ = 0;
    for (const auto& scene : engine.scenes())
        for (const auto& root : scene->roots()) visit(*root);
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

void SceneBatcher::visit(const GameObject& object) {
    if (!object.activeInHierarchy()) return;
    for (const auto& c : object.components()) {
        if (c->destroyed() || !c->enabled()) continue;
        if (auto* mesh = dynamic_cast<const MeshRenderer*>(c.get())) addMesh(*mesh);
        else if (auto* ps = dynamic_cast<const ParticleSystem*>(c.get())) addParticles(*ps);
        else if (auto* model = dynamic_cast<const Model2DRenderer*>(c.get())) models_.push_back(model);
    }
    for (const auto& child : object.children()) visit(*child);
}

void SceneBatcher::addMesh(const MeshRenderer& renderer) {
    static const std::string kNone;
    const Material* material = renderer.sharedMaterial().get();
    const Color color = renderer.color();
    const std::string& texture = material ? material->mainTexture() : kNone;
    const bool lit = !(material && contains(material->shader(), "Unlit"));
    const bool transparent = color.a < 0.999f ||
                             (material && (contains(material->shader(), "Transparent") || contains(material->shader(), "Fade")));

    Mat4 model = renderer.transform().localToWorldMatrix();
    const bool sheet = renderer.shape == PrimitiveShape::Box && transparent && !lit && flattenSheet(model);
    const PrimitiveShape shape = sheet ? PrimitiveShape::Quad : renderer.shape;

    MeshBatch* batch = nullptr;
    for (MeshBatch& b : meshes_)
        if (b.shape == shape && b.twoSided == sheet && b.lit == lit && b.transparent == transparent &&
            b.texture == texture) {
            batch = &b;
            break;
        }
    if (!batch) {
        meshes_.push_back(MeshBatch{shape, lit, transparent, sheet, texture, {}});
        batch = &meshes_.back();
        batch->instances.reserve(64);
    }

    MeshInstance& in = batch->instances.emplace_back();
    std::copy(std::begin(model.m), std::end(model.m), in.model);
    normalMatrix(model, in.normal);
    in.color[0] = color.r, in.color[1] = color.g, in.color[2] = color.b, in.color[3] = color.a;
    Color e = material && material->IsKeywordEnabled("_EMISSION") ? material->emissionColor() : Color::black();
    in.emission[0] = e.r, in.emission[1] = e.g, in.emission[2] = e.b;
    in.emission[3] = material ? std::clamp(material->GetFloat("_Glossiness"), 0.0f, 1.0f) : 0.0f;
    Vec2 scale = material ? material->GetTextureScale("_MainTex") : Vec2{1, 1};
    Vec2 offset = material ? material->GetTextureOffset("_MainTex") : Vec2{0, 0};
    in.uvTransform[0] = scale.x, in.uvTransform[1] = scale.y, in.uvTransform[2] = offset.x, in.uvTransform[3] = offset.y;
    in.depth = dot(Vec3{model.m[12], model.m[13], model.m[14]} - eye_, forward_);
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
