#pragma once
// Gathers what a frame draws of the 3D scene: every enabled MeshRenderer of
// an active object, grouped into batches of one shape and one kind of
// material (lit or unlit, opaque or transparent, one texture), each drawn by
// one instanced call; and the living particles of every particle system,
// grouped by texture and blending. Per instance go the transform, the
// colour, the emission (with the "_EMISSION" keyword), the glossiness and
// the texture's scale and offset, so materials that differ only in those
// share a batch. A see-through unlit box flat as a sheet (a contact shadow)
// is gathered as a quad in its middle plane, drawn from both sides. A
// cylinder or sphere small on the screen goes to a batch of its own drawn
// with the shape's coarse mesh. Within a batch, opaque instances come nearest first and
// transparent ones farthest first. The opaque batches are drawn nearest
// first too (by their nearest instance), so a pile of coins hides the
// playfield under it before the playfield is shaded; the transparent ones
// follow in first-met order. Every enabled Model2DRenderer of an active
// object is gathered too, in drawing order (Model2DRenderer::sortForDrawing).
//
// The storage of batches and instances is kept from frame to frame: once a
// scene has been drawn, gathering it again allocates nothing.

#include <cstdint>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

namespace engine {

class Camera;
class Component;
class Engine;
class GameObject;
class Material;
class Model2DRenderer;
class ParticleSystem;
class Transform;

/// Laid out as the vertex shader reads it.
struct MeshInstance {
    float model[16];     ///< column-major
    float normal[9];     ///< column-major 3x3, for normals (the inverse transpose)
    float color[4];
    float emission[4];   ///< rgb, and the glossiness in a
    float uvTransform[4];///< scale x, y, offset x, y of the main texture
    float depth;         ///< distance ahead of the camera (sorting only)
};

struct MeshBatch {
    PrimitiveShape shape = PrimitiveShape::Box;
    bool lit = true;
    bool transparent = false;
    bool twoSided = false;  ///< drawn with both faces: a flat see-through box drawn as its middle quad
    bool coarse = false;    ///< a round shape drawn small, with its coarse mesh (PrimitiveMesh::kCoarseUpToRadius)
    std::string texture;  ///< empty: plain colour
    std::vector<MeshInstance> instances;
};

struct ParticleInstance {
    float position[3];
    float size;
    float color[4];
};

struct ParticleBatch {
    std::string texture;  ///< empty: the renderer's round soft dot
    bool additive = false;
    std::vector<ParticleInstance> particles;
};

class SceneBatcher {
public:
    /// Gathers the engine's loaded scenes; `eye` and `forward` are the
    /// camera's, for the back-to-front order of transparent instances.
    /// `pixelsPerUnit`: the screen's pixels per world unit one unit ahead of a
    /// perspective camera, by which round shapes drawn small are found; 0
    /// draws every one with its fine mesh.
    void collect(const Engine& engine, Vec3 eye, Vec3 forward, float pixelsPerUnit = 0);
    /// The pixels per unit one unit ahead of `camera` on a screen `screenHeight` pixels high; 0 for an orthographic one.
    static float pixelsPerUnit(const Camera& camera, int screenHeight);

    /// Batches in first-met order; some may be empty this frame.
    const std::vector<MeshBatch>& meshBatches() const { return meshes_; }
    const std::vector<ParticleBatch>& particleBatches() const { return particles_; }
    /// The batches with instances this frame, as they are drawn: the opaque
    /// ones by their nearest instance, nearest first (ties keep first-met
    /// order), then the transparent ones in first-met order. Indexes of meshBatches().
    const std::vector<size_t>& drawOrder() const { return order_; }
    /// Where a batch's instances start when every batch's instances are laid
    /// one after the other in meshBatches() order.
    size_t firstInstance(size_t batch) const { return first_[batch]; }
    size_t meshInstanceCount() const { return meshInstanceCount_; }
    size_t particleCount() const { return particleCount_; }
    /// The 2D models, in the order they are drawn.
    const std::vector<const Model2DRenderer*>& models() const { return models_; }

private:
    /// An object's world matrix, worked out when one of its renderers first
    /// asks, from its parent's (itself worked out once): a walk down the tree
    /// multiplies each matrix once, where localToWorldMatrix() would climb to the root for every renderer.
    struct WorldOf {
        const WorldOf* parent;
        const Transform* transform;
        mutable Mat4 world;
        mutable bool known = false;
        const Mat4& get() const;
    };
    /// What the batcher does with a component, found once per dynamic type.
    enum class Kind : uint8_t { Other, Mesh, Particles, Model };
    /// A material's part of a mesh instance, read once a frame per material.
    struct MaterialLook {
        const Material* material = nullptr;
        uint64_t frame = 0;  ///< the collect() it was read in; 0: never
        const std::string* texture = nullptr;
        bool lit = true, transparentShader = false;
        Color emission;
        float gloss = 0;
        Vec2 scale, offset;
    };

    void visit(const GameObject& object, const WorldOf* parent);
    void addMesh(const MeshRenderer& renderer, const Mat4& world);
    void addParticles(const ParticleSystem& system);
    Kind kindOf(const Component& c);
    const MaterialLook& lookOf(const Material* material);

    std::vector<MeshBatch> meshes_;
    std::vector<ParticleBatch> particles_;
    std::vector<const Model2DRenderer*> models_;
    std::vector<size_t> order_, first_;
    Vec3 eye_, forward_;
    float pixelsPerUnit_ = 0;
    size_t meshInstanceCount_ = 0, particleCount_ = 0;
    std::unordered_map<const std::type_info*, Kind> kinds_;
    std::vector<MaterialLook> looks_;  ///< a power of two long
    size_t looksUsed_ = 0;
    uint64_t frame_ = 0;
};

}  // namespace engine
