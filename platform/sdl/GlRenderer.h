#pragma once
// Draws the engine's frame with OpenGL, from the components of the loaded
// scenes and nothing else: no scene is known to it.
//
// Order of a frame (the engine calls render after LateUpdate):
//   1. Clear to the main camera's background colour (black without a camera).
//   2. Through the main camera (the active one tagged "MainCamera"): the
//      opaque mesh batches, then the transparent ones back to front, then the
//      2D models (Model2DRenderer) in their drawing order, blended, depth-
//      tested and not depth-written, then the particles (camera-facing
//      squares, depth-tested, not depth-written).
//      Meshes are lit by one directional light and an ambient term unless
//      their material's shader is an "Unlit" one.
//      At a render scale below 1 (see RenderScaler) steps 1 and 2 draw into a
//      smaller picture of their own, which is then stretched over the target.
//   3. The interface on top, at the target's full resolution, canvas by canvas as the UISystem orders them;
//      what lies under a RectMask is cut to the mask's rectangle by the
//      scissor test.
//
// Pictures are found by name in the TextureLibrary: ones the program adds
// (addPicture) or makes on demand (setPictureProvider), a 2D model's own (read from its description's bytes the first
// time it is drawn, unless the name already has a picture), else files.
//
// The viewport is the engine's screen size: the front end keeps it equal to
// the pixels drawn (the window's drawable size, or an offscreen picture's).
// One instanced draw call per batch (see SceneBatcher), one per particle
// batch and one per run of the interface (see UiMeshBuilder).
//
// The renderer holds GL objects of the window's context: release() them
// before the context goes; afterwards render() does nothing.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/scene/Subsystem.h"
#include "platform/sdl/RenderScaler.h"

namespace engine {

struct GlApi;
struct Picture;
class FontLibrary;
class TextureLibrary;
class GlyphAtlas;

class GlRenderer : public Subsystem {
public:
    struct Lighting {
        Vec3 toLight = Vec3{0.3f, 1.0f, 0.55f}.normalized();  ///< towards the light
        Color light{0.88f, 0.85f, 0.8f, 1};
        Color ambient{0.36f, 0.36f, 0.4f, 1};
    };

    struct FrameStats {
        int drawCalls = 0;
        int meshBatches = 0;
        int meshInstances = 0;
        int particles = 0;
        int models = 0;  ///< 2D models with something to draw
        int modelTriangles = 0;
        int interfaceRuns = 0;
        int glyphQuads = 0;
        double seconds = 0;  ///< wall-clock time of render(), the GPU's included when finishing each frame
        /// The calling thread's processor time in render(): with Mesa's LP_NUM_THREADS=0 the software
        /// renderer draws on it, and this is then the whole cost, little disturbed by other work on the machine.
        double threadSeconds = 0;
        /// Seconds of each pass, measured only while timing passes: the 3D meshes (with the clear), the
        /// 2D models, the particles (with the stretch of a smaller 3D picture), the interface.
        double meshSeconds = 0, modelSeconds = 0, particleSeconds = 0, interfaceSeconds = 0;
        float sceneScale = 1;  ///< the 3D pass's share of the resolution
    };

    /// `fonts` may be null or closed: text is then left out.
    GlRenderer(const GlApi& gl, FontLibrary* fonts);
    ~GlRenderer() override;

    /// Builds the programs and meshes; false (with the reason) when the
    /// context cannot run them.
    bool initialize(std::string& error);
    /// Frees the GL objects; call while the context is current.
    void release();

    void render(Engine& engine) override;

    TextureLibrary& textures();
    /// Adds, or replaces, the picture of a name: materials' main textures,
    /// interface images' sprites and models' textures find it by that name.
    /// Call after initialize, with the context current.
    void addPicture(const std::string& name, const Picture& picture);
    /// Makes pictures of names not added when they are first drawn (a family
    /// of names, say); false from it leaves the name to the picture files.
    void setPictureProvider(std::function<bool(std::string_view name, Picture& out)> provider);
    Lighting lighting;

    /// Frames are still run but not drawn while false (a screenshot draws its last frame only).
    void setDrawing(bool drawing) { drawing_ = drawing; }
    bool drawing() const { return drawing_; }
    /// Waits for the GPU at the end of each frame, so a frame's cost is measured whole.
    void setFinishEachFrame(bool finish) { finish_ = finish; }
    /// Waits for the GPU after each pass too and times the passes (FrameStats); the waits cost time of their own.
    void setTimePasses(bool time) { timePasses_ = time; }

    /// Draws into an offscreen picture of this size instead of the window.
    bool useOffscreenTarget(int width, int height, std::string& error);
    /// The pixels of the target just drawn (before the window swaps), top row first.
    bool readPixels(int width, int height, Picture& out);

    const FrameStats& lastFrame() const { return stats_; }
    /// The 3D pass's resolution: fixed by a setting, or following the frame times the caller reports.
    RenderScaler& scaler() { return scaler_; }
    /// Frames actually drawn so far.
    unsigned long framesDrawn() const { return framesDrawn_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool drawing_ = true;
    bool finish_ = false;
    bool timePasses_ = false;
    FrameStats stats_;
    RenderScaler scaler_;
    unsigned long framesDrawn_ = 0;
};

}  // namespace engine
