#pragma once
// Gathers what a frame draws of the 3D scene: every enabled MeshRenderer of
// an active object, grouped into batches of one shape and one kind of
// material (lit or unlit, opaque or transparent, one texture), each drawn by
// one instanced call; and the living particles of every particle system,
// grouped by texture and blending. Per instance go the transform, the
// colour, the emission (with the "_EMISSION" keyword), the glossiness and
// the texture's scale and offset, so materials that differ only in those
// share a batch. A see-through unlit box flat as a sheet (a contact shadow)
// is gathered as a quad in its middle plane, drawn from both sides. Within a batch, opaque instances come nearest first and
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
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

namespace engine {

class Engine;
class GameObject;
class Model2DRenderer;
class ParticleSystem;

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
    void collect(const Engine& engine, Vec3 eye, Vec3 forward);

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
    void visit(const GameObject& object);
    void addMesh(const MeshRenderer& renderer);
    void addParticles(const ParticleSystem& system);

    std::vector<MeshBatch> meshes_;
    std::vector<ParticleBatch> particles_;
    std::vector<const Model2DRenderer*> models_;
    std::vector<size_t> order_, first_;
    Vec3 eye_, forward_;
    size_t meshInstanceCount_ = 0, particleCount_ = 0;
};

}  // namespace engine
