/*
 * Draws a frame through GL: meshes, 2D models and particles as the main camera sees them, then the
 * interface on top. initialize() makes the programs, vertex layouts and buffers that render()
 * needs, and release() frees them. In render() the batcher sorts the scene into batches, whose
 * instances are streamed into shared buffers and drawn with one call per batch. The 3D part may go
 * into a smaller picture that is then stretched over the target. GL state carries over from pass
 * to pass, so the order of the passes and the state each one sets belong together.
 */
#include "platform/sdl/GlRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <ctime>

#include "platform/core/Logger.h"
#include "platform/model2d/Model2DRenderer.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/GlApi.h"
#include "platform/sdl/GlProgram.h"
#include "platform/sdl/GlyphAtlas.h"
#include "platform/sdl/Picture.h"
#include "platform/sdl/PrimitiveMesh.h"
#include "platform/sdl/SceneBatcher.h"
#include "platform/sdl/TextureLibrary.h"
#include "platform/sdl/UiMeshBuilder.h"
#include "platform/ui/UISystem.h"

namespace engine {
namespace {

// The locations are a contract with uploadMesh() and pointInstances(): 0 to 2 advance per vertex,
// 3 to 12 per instance. Matrices arrive as columns. The uv transform scales by xy and then shifts
// by zw, so u = 0.25 with scale 2 and shift 0.5 becomes 1.0.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iEmission;
layout(location = 12) in vec4 iUvTransform;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vEmission;
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vUv = aUv * iUvTransform.xy + iUvTransform.zw;
    vColor = iColor;
    vEmission = iEmission;
    gl_Position = uViewProjection * world;
}
)";

// One source, four programs: lit or not, sampling a texture or not. A
// surface without a picture would sample a white texel (exactly 1), and an
// unlit one would skip the lighting: leaving out what does nothing saves a
// software renderer its work per pixel and draws the same pixels.
constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vEmission;
uniform sampler2D uTexture;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
layout(location = 0) out vec4 fragColor;
void main() {
#if TEXTURED
    vec4 base = texture(uTexture, vUv) * vColor;
#else
    vec4 base = vColor;
#endif
    vec3 rgb = base.rgb;
#if LIT
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, uToLight), 0.0);
    float gloss = vEmission.a;
    float specular = 0.0;
    if (gloss > 0.0) {
        vec3 h = normalize(uToLight + normalize(uEye - vWorld));
        specular = pow(max(dot(n, h), 0.0), 8.0 + 120.0 * gloss) * gloss;
    }
    rgb = base.rgb * (uAmbient + uLightColor * diffuse) + uLightColor * specular;
#endif
    fragColor = vec4(rgb + vEmission.rgb, base.a);
}
)";

// Builds a square that faces the camera. With size 2 the corner (0.5, 0.5) lands 1 unit right and
// 1 unit up of the centre, so the size is the full width. Adding 0.5 to a corner gives uv from 0
// to 1.
constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec3 p = iPositionSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iPositionSize.w;
    vUv = aCorner + 0.5;
    vColor = iColor;
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

// Colour leaves here not multiplied by alpha, because the blend functions set in render() do that
// themselves.
constexpr const char* kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// Positions are pixels from the bottom left corner: on a screen 1920 wide, x = 960 becomes 0.5 * 2
// - 1 = 0, the middle, and y = 0 becomes -1, the bottom edge. GL's scissor has the same origin, so
// clip rectangles need no flipping.
constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The glyph atlas has one channel, read as red. With uCoverage set it scales the vertex alpha and
// leaves the colour alone: coverage 0.5 with alpha 0.8 gives 0.4. Otherwise the whole picture is
// multiplied by the vertex colour.
constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uCoverage;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = uCoverage != 0 ? vec4(vColor.rgb, vColor.a * t.r) : t * vColor;
}
)";

// There is no model matrix: positions are already in world space, which is what lets triangles of
// different models share one buffer and one draw call.
constexpr const char* kModelVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = vec2(aUv.x, 1.0 - aUv.y);  // a model's v runs down its picture; textures keep the bottom row first
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// With the white texture bound this gives the plain vertex colour, so models without a picture
// need no program of their own.
constexpr const char* kModelFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// One corner of a 2D model's triangle, in world space.
struct ModelVertex {
    // initialize() describes this layout to GL field by field; a changed type here needs the
    // matching pointer call changed too.
    float x, y, z;
    float u, v;
    uint8_t r, g, b, a;
};

// Consecutive triangles of one texture, drawn by one call.
struct ModelRun {
    // The texture to bind as it is: white has already been put in where a picture was not found.
    GLuint texture;
    // Counted in vertices, as DrawArrays expects, not in triangles or bytes.
    GLint first;
    GLsizei count;
};

// Processor time of the calling thread alone: waiting, and work done by other threads, are not in
// it. Only the difference between two readings on the same thread is useful. 2 s and 500000000 ns
// give 2.5.
double threadProcessorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The clamp comes first because converting a float outside the byte's range is undefined. Adding a
// half rounds to the nearest value: 0.5 gives 128 and 1.0 gives 255.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// GL names of one uploaded shape; 0 stands for none, and GL ignores 0 when deleting.
struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
};

// A round dot that fades to its edge: the particles' picture without a texture.
Picture softDot(int size) {
    Picture p(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measured at the pixel's centre, which keeps the dot symmetrical: at size 64, x = 0
            // gives -0.984 and x = 63 gives 0.984.
            float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
            float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            // Squared below, so the rim fades softly: halfway out a is 0.5 and the stored alpha
            // 63. In the corners the distance exceeds 1 and the clamp keeps alpha at 0.
            float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            uint8_t* px = p.pixel(x, y);
            // White, so the tint comes from the particle's colour alone.
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<uint8_t>(a * a * 255.0f);
        }
    return p;
}

}  // namespace

// Holds the GL names and the CPU buffers that are reused between frames. The helpers need a
// current context and leave their own bindings behind, so a caller binds what it needs after
// calling them.
struct GlRenderer::Impl {
    // Kept by reference, so the loaded table has to outlive the renderer.
    const GlApi& gl;
    FontLibrary* fonts;
    TextureLibrary textures;
    // Null when there is no font library. It has to stay declared before ui: members are
    // constructed in this order, and ui receives its address.
    std::unique_ptr<GlyphAtlas> atlas;
    UiMeshBuilder ui;
    SceneBatcher batcher;

    // The mesh programs by kind of batch: [lit][textured].
    struct MeshProgram {
        GlProgram program;
        // A location stays -1 where a variant does not use the uniform, such as the light in an
        // unlit program. GL ignores values set at -1, so render() can set all of them on all four
        // programs.
        GLint viewProjection = -1, texture = -1, toLight = -1, lightColor = -1, ambient = -1, eye = -1;
    };
    MeshProgram meshPrograms[2][2];
    GlProgram particleProgram, uiProgram, modelProgram;
    GLint particleViewProjection = -1, particleTexture = -1, particleRight = -1, particleUp = -1;
    GLint uiScreen = -1, uiTexture = -1, uiCoverage = -1;
    GLint modelViewProjection = -1, modelTexture = -1;

    // Indexed by the value of PrimitiveShape, so the four shapes have to be numbered 0 to 3.
    GpuMesh meshes[4];
    GLuint instanceBuffer = 0;
    // Bytes reserved by the last stream() call; it grows with need and does not shrink. The other
    // capacities work the same way.
    GLsizeiptr instanceCapacity = 0;
    GLuint particleVao = 0, particleCorners = 0, particleBuffer = 0;
    GLsizeiptr particleCapacity = 0;
    GLuint uiVao = 0, uiBuffer = 0;
    GLsizeiptr uiCapacity = 0;
    GLuint modelVao = 0, modelBuffer = 0;
    GLsizeiptr modelCapacity = 0;
    // Kept from frame to frame: a steady frame of models allocates nothing.
    std::vector<Model2DTriangle> modelTriangles;
    std::vector<ModelVertex> modelVertices;
    std::vector<ModelRun> modelRuns;
    std::vector<const Model2DData*> modelsSeen;  // whose pictures were added
    // Stays 0 without an atlas, and render() tests it to choose between coverage and white.
    GLuint atlasTexture = 0;
    // Looked up in textures, where the dot is stored by name, so release() does not delete it
    // separately.
    GLuint dotTexture = 0;
    // Framebuffer 0 is the context's default one, so without an offscreen target the same bind
    // calls draw to the window.
    GLuint framebuffer = 0, colorBuffer = 0, depthBuffer = 0;
    int targetWidth = 0, targetHeight = 0;
    // The 3D pass's own picture when it draws at a lower resolution.
    GLuint sceneFramebuffer = 0, sceneColor = 0, sceneDepth = 0;
    int sceneWidth = 0, sceneHeight = 0;
    // Remembers the last size that failed, so that it is not tried again on every frame. render()
    // asks for sizes of at least 1, which the initial 0 cannot match.
    int sceneFailedWidth = 0, sceneFailedHeight = 0;
    // Set as the last step of a successful initialize(); render() and readPixels() return early
    // without it.
    bool ready = false;

    Impl(const GlApi& api, FontLibrary* f)
        : gl(api), fonts(f), textures(api),
          atlas(f ? std::make_unique<GlyphAtlas>(*f) : nullptr), ui(f, atlas.get()) {}

    // Records a shape's vertex layout and index buffer in one vertex array. The instance inputs
    // are only switched on here: pointInstances() has to give them addresses before a draw.
    void uploadMesh(GpuMesh& out, const PrimitiveMesh& mesh) {
        gl.GenVertexArrays(1, &out.vao);
        gl.BindVertexArray(out.vao);
        gl.GenBuffers(1, &out.vertices);
        gl.BindBuffer(GL_ARRAY_BUFFER, out.vertices);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                      mesh.vertices.data(), GL_STATIC_DRAW);
        const GLsizei stride = sizeof(MeshVertex);
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        gl.EnableVertexAttribArray(1);
        gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        gl.EnableVertexAttribArray(2);
        gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        gl.GenBuffers(1, &out.indices);
        // This binding is stored in the bound vertex array, so a later draw gets its indices by
        // binding the vertex array alone.
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, out.indices);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint16_t)),
                      mesh.indices.data(), GL_STATIC_DRAW);
        out.indexCount = static_cast<GLsizei>(mesh.indices.size());
        // The shader's instance inputs, locations 3 to 12. A divisor of 1 advances them once per
        // instance instead of once per vertex.
        for (GLuint a = 3; a <= 12; ++a) {
            gl.EnableVertexAttribArray(a);
            gl.VertexAttribDivisor(a, 1);
        }
        // Unbound so that a later element buffer bind cannot replace the one stored in this vertex
        // array.
        gl.BindVertexArray(0);
    }

    // Points the instance attributes of the bound VAO at `first` in the instance buffer.
    void pointInstances(size_t first) {
        const GLsizei stride = sizeof(MeshInstance);
        // The draw calls used here start at instance 0, so a batch's start is moved into the
        // addresses: first = 5 shifts each of them by 5 instances. The instance buffer has to be
        // bound to GL_ARRAY_BUFFER already, because each pointer call records the buffer bound at
        // that moment.
        const size_t base = first * sizeof(MeshInstance);
        auto at = [&](size_t offset) { return reinterpret_cast<void*>(base + offset); };
        // One column of four floats, 16 bytes, per location: column 2 goes to location 5 at 32
        // bytes into the matrix. The normal matrix below has columns of three floats, hence its
        // steps of 12 bytes.
        for (GLuint c = 0; c < 4; ++c)
            gl.VertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, model) + c * 16));
        for (GLuint c = 0; c < 3; ++c)
            gl.VertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, normal) + c * 12));
        gl.VertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, color)));
        // The fourth float is not light but gloss: at 0 the lit shader skips the highlight, and at
        // 0.5 it uses the exponent 8 + 120 * 0.5 = 68 and halves the result.
        gl.VertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, emission)));
        gl.VertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, uvTransform)));
    }

    // Grows a streaming buffer to hold `bytes`, orphaning last frame's storage.
    void stream(GLenum target, GLuint buffer, GLsizeiptr& capacity, GLsizeiptr bytes) {
        gl.BindBuffer(target, buffer);
        // Growing at least twofold keeps a slowly rising need from changing the size each frame:
        // from 1000 bytes, a need of 1200 reserves 2000 and a need of 5000 reserves 5000.
        if (bytes > capacity) capacity = std::max<GLsizeiptr>(bytes, capacity * 2);
        // Done even when the size already fits: with fresh storage the driver need not wait for
        // draws that still read the old one. The contents are undefined afterwards, so call this
        // once per frame and buffer, before the uploads. The buffer stays bound for them.
        gl.BufferData(target, capacity, nullptr, GL_STREAM_DRAW);
    }

    // Every model's triangles into one vertex buffer, in runs of one texture
    // (one draw call each, across models), drawn over the opaque scene with
    // blending, depth-tested and not depth-written.
    void drawModels(const Mat4& viewProjection, FrameStats& stats) {
        modelVertices.clear();
        modelRuns.clear();
        std::string_view runName;
        for (const Model2DRenderer* r : batcher.models()) {
            // Comes before the triangles are split into runs, since the texture lookup there
            // should already find these pictures.
            if (const Model2D* model = r->model()) addModelPictures(model->data());
            modelTriangles.clear();
            r->worldTriangles(modelTriangles);
            for (const Model2DTriangle& t : modelTriangles) {
                // Comparing names first limits the lookup to places where the name changes. The
                // test for an empty list is needed for the first triangle: its name may be empty,
                // like the initial runName, and it still has to open a run.
                if (modelRuns.empty() || t.texture != runName) {
                    const GLuint tex = t.texture.empty() ? 0 : textures.find(t.texture);
                    const GLuint use = tex ? tex : textures.white();
                    runName = t.texture;
                    // A new name need not open a new run: two names without a picture both resolve
                    // to white and continue the same one.
                    if (modelRuns.empty() || modelRuns.back().texture != use)
                        modelRuns.push_back({use, static_cast<GLint>(modelVertices.size()), 0});
                }
                for (int k = 0; k < 3; ++k) {
                    const Color& c = t.color[k];
                    modelVertices.push_back({t.position[k].x, t.position[k].y, t.position[k].z, t.uv[k].x, t.uv[k].y,
                                             toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)});
                }
                // Three vertices per triangle: a run of 10 triangles that follows 4 others has
                // first = 12 and count = 30.
                modelRuns.back().count += 3;
            }
            // Adds 1 for a model that gave triangles and 0 for one that gave none.
            stats.models += !modelTriangles.empty();
        }
        // GL state then stays as the mesh pass left it, so the particle pass cannot count on the
        // settings below.
        if (modelVertices.empty()) return;
        const GLsizeiptr bytes = static_cast<GLsizeiptr>(modelVertices.size() * sizeof(ModelVertex));
        stream(GL_ARRAY_BUFFER, modelBuffer, modelCapacity, bytes);
        gl.BufferSubData(GL_ARRAY_BUFFER, 0, bytes, modelVertices.data());
        gl.UseProgram(modelProgram.id());
        gl.UniformMatrix4fv(modelViewProjection, 1, GL_FALSE, viewProjection.m);
        gl.Uniform1i(modelTexture, 0);
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthFunc(GL_LEQUAL);
        // With depth writes off, model triangles cannot reject one another; they cover each other
        // in the order they were collected.
        gl.DepthMask(GL_FALSE);
        gl.Disable(GL_CULL_FACE);  // a model may be mirrored, and its triangles wind either way
        gl.Enable(GL_BLEND);
        // Alpha has its own factors so that an opaque target stays opaque: alpha 0.5 over 1 gives
        // 0.5 + 1 * 0.5 = 1, where the colour's factors would give 0.75.
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl.BindVertexArray(modelVao);
        for (const ModelRun& run : modelRuns) {
            gl.BindTexture(GL_TEXTURE_2D, run.texture);
            gl.DrawArrays(GL_TRIANGLES, run.first, run.count);
            ++stats.drawCalls;
        }
        stats.modelTriangles = static_cast<int>(modelVertices.size() / 3);
    }

    // A model's pictures, read from the bytes its description carries, the
    // first time the model is drawn; a name the program already gave a
    // picture keeps it (a costume may replace a texture).
    void addModelPictures(const Model2DData& data) {
        // Known by address: a description freed and another made at the same
        // place would be taken for it (its names would still find pictures
        // added by then, only new ones would be missed).
        if (std::find(modelsSeen.begin(), modelsSeen.end(), &data) != modelsSeen.end()) return;
        // Noted before decoding, so a picture that cannot be read is reported once and not on each
        // frame.
        modelsSeen.push_back(&data);
        for (const Model2DTexture& t : data.textures) {
            if (t.bytes.empty() || textures.contains(t.id)) continue;
            Picture p;
            std::string error;
            // A failed picture is not added; drawModels() uses white wherever the lookup gives 0.
            if (Picture::decode(t.bytes, t.file, p, error)) textures.add(t.id, p);
            else LOG_WARN("model texture '", t.id, "': ", error, "; drawn plain");
        }
    }

    void releaseTarget() {
        if (framebuffer) gl.DeleteFramebuffers(1, &framebuffer);
        if (colorBuffer) gl.DeleteRenderbuffers(1, &colorBuffer);
        if (depthBuffer) gl.DeleteRenderbuffers(1, &depthBuffer);
        // Zeroed names make a second call do nothing and send later binds of the target to the
        // default framebuffer.
        framebuffer = colorBuffer = depthBuffer = 0;
        targetWidth = targetHeight = 0;
    }

    void releaseSceneTarget() {
        if (sceneFramebuffer) gl.DeleteFramebuffers(1, &sceneFramebuffer);
        if (sceneColor) gl.DeleteRenderbuffers(1, &sceneColor);
        if (sceneDepth) gl.DeleteRenderbuffers(1, &sceneDepth);
        // sceneTarget() tests this name, so a released picture cannot be taken for one that still
        // fits.
        sceneFramebuffer = sceneColor = sceneDepth = 0;
        sceneWidth = sceneHeight = 0;
    }

    /// Stretches a tiny picture into a corner of the target the way a scaled
    /// 3D pass is stretched, so the driver prepares that work at start-up and
    /// not on the frame where the scale first drops. The corner is cleared by
    /// the next frame.
    void warmStretch() {
        GLuint source = 0, color = 0;
        gl.GenFramebuffers(1, &source);
        gl.BindFramebuffer(GL_FRAMEBUFFER, source);
        gl.GenRenderbuffers(1, &color);
        gl.BindRenderbuffer(GL_RENDERBUFFER, color);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 2, 2);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            gl.ClearColor(0, 0, 0, 1);
            gl.Clear(GL_COLOR_BUFFER_BIT);
            gl.BindFramebuffer(GL_READ_FRAMEBUFFER, source);
            gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
            // The two sizes differ on purpose: a blit between equal sizes would not scale
            // anything.
            gl.BlitFramebuffer(0, 0, 2, 2, 0, 0, 3, 3, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        }
        // Leaves the real target bound, and takes the temporary one out of use before it is
        // deleted.
        gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.DeleteRenderbuffers(1, &color);
        gl.DeleteFramebuffers(1, &source);
    }

    /// The 3D pass's picture at `width` x `height`, made or resized; false
    /// (logged once per size) when the context cannot make it.
    bool sceneTarget(int width, int height) {
        if (sceneFramebuffer && width == sceneWidth && height == sceneHeight) return true;
        // Tested before anything is released or made, so a size known to fail costs nothing.
        if (width == sceneFailedWidth && height == sceneFailedHeight) return false;
        releaseSceneTarget();
        gl.GenFramebuffers(1, &sceneFramebuffer);
        gl.BindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
        gl.GenRenderbuffers(1, &sceneColor);
        gl.BindRenderbuffer(GL_RENDERBUFFER, sceneColor);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
        gl.GenRenderbuffers(1, &sceneDepth);
        gl.BindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        // The smaller picture needs a depth buffer of its own, because meshes, models and
        // particles are all tested inside it; only its colour is copied out later.
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            LOG_WARN("the 3D pass cannot draw at ", width, "x", height, ": drawn at full resolution");
            // Drops the half-made target. On false, render() draws this frame straight into the
            // full target.
            releaseSceneTarget();
            sceneFailedWidth = width;
            sceneFailedHeight = height;
            return false;
        }
        sceneWidth = width;
        sceneHeight = height;
        LOG_DEBUG("the 3D pass draws at ", width, "x", height);
        return true;
    }
};

GlRenderer::GlRenderer(const GlApi& gl, FontLibrary* fonts) : impl_(std::make_unique<Impl>(gl, fonts)) {}

// Defined here because destroying Impl needs its full definition. It does not call release(); the
// owner does that while the context is still current.
GlRenderer::~GlRenderer() = default;

TextureLibrary& GlRenderer::textures() { return impl_->textures; }

void GlRenderer::addPicture(const std::string& name, const Picture& picture) { impl_->textures.add(name, picture); }

void GlRenderer::setPictureProvider(std::function<bool(std::string_view name, Picture& out)> provider) {
    impl_->textures.setProvider(std::move(provider));
}

bool GlRenderer::initialize(std::string& error) {
    Impl& m = *impl_;
    const GlApi& gl = m.gl;
    for (int lit = 0; lit < 2; ++lit)
        for (int textured = 0; textured < 2; ++textured) {
            Impl::MeshProgram& p = m.meshPrograms[lit][textured];
            // The switches go in front of the source but end up behind the version line that
            // GlProgram adds, which has to come first. For lit = 1 and textured = 0 this gives
            // "#define LIT 1" and "#define TEXTURED 0".
            const std::string fragment = std::string("#define LIT ") + (lit ? "1" : "0") + "\n#define TEXTURED " +
                                         (textured ? "1" : "0") + "\n" + kMeshFragment;
            if (!p.program.build(gl, "mesh", kMeshVertex, fragment, error)) return false;
            const GLuint id = p.program.id();
            p.viewProjection = gl.GetUniformLocation(id, "uViewProjection");
            p.texture = gl.GetUniformLocation(id, "uTexture");
            p.toLight = gl.GetUniformLocation(id, "uToLight");
            p.lightColor = gl.GetUniformLocation(id, "uLightColor");
            p.ambient = gl.GetUniformLocation(id, "uAmbient");
            p.eye = gl.GetUniformLocation(id, "uEye");
        }
    // The chain stops at the first program that fails, so error describes that one.
    if (!m.particleProgram.build(gl, "particles", kParticleVertex, kParticleFragment, error) ||
        !m.uiProgram.build(gl, "interface", kUiVertex, kUiFragment, error) ||
        !m.modelProgram.build(gl, "models", kModelVertex, kModelFragment, error))
        return false;
    GLuint pp = m.particleProgram.id();
    m.particleViewProjection = gl.GetUniformLocation(pp, "uViewProjection");
    m.particleTexture = gl.GetUniformLocation(pp, "uTexture");
    m.particleRight = gl.GetUniformLocation(pp, "uRight");
    m.particleUp = gl.GetUniformLocation(pp, "uUp");
    GLuint up = m.uiProgram.id();
    m.uiScreen = gl.GetUniformLocation(up, "uScreen");
    m.uiTexture = gl.GetUniformLocation(up, "uTexture");
    m.uiCoverage = gl.GetUniformLocation(up, "uCoverage");
    GLuint mo = m.modelProgram.id();
    m.modelViewProjection = gl.GetUniformLocation(mo, "uViewProjection");
    m.modelTexture = gl.GetUniformLocation(mo, "uTexture");

    for (PrimitiveShape s : {PrimitiveShape::Box, PrimitiveShape::Cylinder, PrimitiveShape::Sphere, PrimitiveShape::Quad})
        m.uploadMesh(m.meshes[static_cast<int>(s)], PrimitiveMesh::build(s));
    gl.GenBuffers(1, &m.instanceBuffer);

    // Particles: six corners of a square, then the per-particle attributes.
    static const float corners[12] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    gl.GenVertexArrays(1, &m.particleVao);
    gl.BindVertexArray(m.particleVao);
    gl.GenBuffers(1, &m.particleCorners);
    gl.BindBuffer(GL_ARRAY_BUFFER, m.particleCorners);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    gl.EnableVertexAttribArray(0);
    // Stride 0 means tightly packed pairs. This input keeps its divisor of 0, so the six corners
    // are run through again for each particle.
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl.GenBuffers(1, &m.particleBuffer);
    gl.BindBuffer(GL_ARRAY_BUFFER, m.particleBuffer);
    gl.EnableVertexAttribArray(1);
    // Reads four floats starting at position, and the shader takes the fourth as the size, so the
    // size has to follow position directly in ParticleInstance. render() replaces the offset for
    // each batch.
    gl.VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), reinterpret_cast<void*>(offsetof(ParticleInstance, position)));
    gl.VertexAttribDivisor(1, 1);
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), reinterpret_cast<void*>(offsetof(ParticleInstance, color)));
    gl.VertexAttribDivisor(2, 1);

    gl.GenVertexArrays(1, &m.uiVao);
    gl.BindVertexArray(m.uiVao);
    gl.GenBuffers(1, &m.uiBuffer);
    gl.BindBuffer(GL_ARRAY_BUFFER, m.uiBuffer);
    gl.EnableVertexAttribArray(0);
    // Set once and for all: interface vertices start at offset 0 in each frame, and stream() gives
    // the buffer new storage under the same name, so the recorded pointers stay good. The model
    // buffer below relies on the same.
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, x)));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, u)));
    gl.EnableVertexAttribArray(2);
    // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0.
    gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, r)));

    gl.GenVertexArrays(1, &m.modelVao);
    gl.BindVertexArray(m.modelVao);
    gl.GenBuffers(1, &m.modelBuffer);
    gl.BindBuffer(GL_ARRAY_BUFFER, m.modelBuffer);
    const GLsizei modelStride = sizeof(ModelVertex);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, modelStride, reinterpret_cast<void*>(offsetof(ModelVertex, x)));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, modelStride, reinterpret_cast<void*>(offsetof(ModelVertex, u)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, modelStride, reinterpret_cast<void*>(offsetof(ModelVertex, r)));
    gl.BindVertexArray(0);

    if (m.atlas) {
        gl.GenTextures(1, &m.atlasTexture);
        gl.BindTexture(GL_TEXTURE_2D, m.atlasTexture);
        // Atlas rows are one byte per pixel without padding. The default alignment of 4 would
        // misread them at any width that is not a multiple of 4.
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, m.atlas->size(), m.atlas->size(), 0, GL_RED, GL_UNSIGNED_BYTE,
                      m.atlas->pixels().data());
        // The whole atlas has just been sent, so render() has to send only the rows that change
        // from here on.
        m.atlas->markUploaded();
        // There are no mipmaps, and the default minifying filter needs them: without this the
        // texture would count as incomplete and glyphs would not show.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Stands in for particle batches whose texture has no name or is not found.
    m.textures.add("__particle_dot", softDot(64));
    m.dotTexture = m.textures.find("__particle_dot");

    // GL holds an error until it is read, so this one check covers the calls above.
    if (GLenum e = gl.GetError(); e != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(e) + " while setting up the renderer";
        return false;
    }
    // Uses the target set so far; useOffscreenTarget() repeats it when it is called after this
    // point.
    m.warmStretch();
    m.ready = true;
    LOG_INFO("renderer ready: ", gl.description());
    return true;
}

void GlRenderer::release() {
    Impl& m = *impl_;
    // Makes a second call do nothing.
    if (!m.ready) return;
    const GlApi& gl = m.gl;
    for (auto& row : m.meshPrograms)
        for (Impl::MeshProgram& p : row) p.program.destroy(gl);
    m.particleProgram.destroy(gl);
    m.uiProgram.destroy(gl);
    m.modelProgram.destroy(gl);
    for (GpuMesh& g : m.meshes) {
        gl.DeleteVertexArrays(1, &g.vao);
        gl.DeleteBuffers(1, &g.vertices);
        gl.DeleteBuffers(1, &g.indices);
        g = {};
    }
    GLuint buffers[] = {m.instanceBuffer, m.particleCorners, m.particleBuffer, m.uiBuffer, m.modelBuffer};
    // The count has to follow the array above when a buffer is added.
    gl.DeleteBuffers(5, buffers);
    gl.DeleteVertexArrays(1, &m.particleVao);
    gl.DeleteVertexArrays(1, &m.uiVao);
    gl.DeleteVertexArrays(1, &m.modelVao);
    if (m.atlasTexture) gl.DeleteTextures(1, &m.atlasTexture);
    m.textures.release();
    // The pictures were released with the library, so models have to be able to add theirs again
    // after a new initialize().
    m.modelsSeen.clear();
    m.releaseTarget();
    m.releaseSceneTarget();
    m.ready = false;
}

bool GlRenderer::useOffscreenTarget(int width, int height, std::string& error) {
    Impl& m = *impl_;
    const GlApi& gl = m.gl;
    // The old target goes first, so calling again changes the size. If the new one then fails, the
    // old one is not restored and drawing goes to the default framebuffer.
    m.releaseTarget();
    gl.GenFramebuffers(1, &m.framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, m.framebuffer);
    gl.GenRenderbuffers(1, &m.colorBuffer);
    gl.BindRenderbuffer(GL_RENDERBUFFER, m.colorBuffer);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m.colorBuffer);
    gl.GenRenderbuffers(1, &m.depthBuffer);
    gl.BindRenderbuffer(GL_RENDERBUFFER, m.depthBuffer);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m.depthBuffer);
    GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "offscreen picture of " + std::to_string(width) + "x" + std::to_string(height) +
                " not available (framebuffer status " + std::to_string(status) + ")";
        m.releaseTarget();
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    m.targetWidth = width;
    m.targetHeight = height;
    if (m.ready) m.warmStretch();  // its own target may want the stretch prepared anew
    return true;
}

bool GlRenderer::readPixels(int width, int height, Picture& out) {
    Impl& m = *impl_;
    if (!m.ready || width <= 0 || height <= 0) return false;
    // Reads from the full target, offscreen or default; the smaller scene picture is never read
    // here.
    m.gl.BindFramebuffer(GL_FRAMEBUFFER, m.framebuffer);
    out = Picture(width, height);
    // Rows are written without padding, one straight after another, as the picture's buffer
    // expects.
    m.gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    // Waits until the drawing already sent is finished, so it is costly in the middle of a run of
    // frames.
    m.gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    out.flipVertically();  // GL's rows run from the bottom
    // GL errors stay until read, so one left by an earlier call also makes this false, and out has
    // been overwritten by then.
    return m.gl.GetError() == GL_NO_ERROR;
}

void GlRenderer::render(Engine& engine) {
    Impl& m = *impl_;
    // Returns before stats_ is reset, so a skipped frame leaves the figures of the last one drawn.
    if (!m.ready || !drawing_) return;
    const GlApi& gl = m.gl;
    const auto started = std::chrono::steady_clock::now();
    const double threadStarted = threadProcessorSeconds();
    stats_ = {};
    // Timing the passes waits for the GPU after each, so each pass's share is its own.
    auto lap = started;
    auto endPass = [&](double& seconds) {
        // Without timing, the per-pass figures stay as the reset above left them.
        if (!timePasses_) return;
        gl.Finish();
        const auto now = std::chrono::steady_clock::now();
        seconds = std::chrono::duration<double>(now - lap).count();
        lap = now;
    };
    // At least 1, so the aspect ratio and the interface shader cannot divide by zero.
    const int width = std::max(1, engine.screenWidth()), height = std::max(1, engine.screenHeight());

    // May be null: then the frame is cleared to black and only the interface is drawn.
    const Camera* camera = Camera::main(engine);
    // A lower scale draws the 3D pass into its own smaller picture.
    const float scale = scaler_.scale();
    // Rounded to the nearest pixel and kept at 1 or more: 1280 x 720 at scale 0.75 gives 960 x
    // 540.
    const int sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    const int sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    // Tested from left to right, so the smaller picture is made only when there is a camera and
    // the size really differs. If it cannot be made, the frame is drawn at full size.
    const bool scaled =
        camera && (sceneWidth != width || sceneHeight != height) && m.sceneTarget(sceneWidth, sceneHeight);
    stats_.sceneScale = scaled ? scale : 1.0f;

    // Has to come after sceneTarget(), which binds its own framebuffer while making it.
    gl.BindFramebuffer(GL_FRAMEBUFFER, scaled ? m.sceneFramebuffer : m.framebuffer);
    gl.Viewport(0, 0, scaled ? sceneWidth : width, scaled ? sceneHeight : height);
    // Clearing obeys the depth mask: with writes off, the depth of the last frame would survive
    // the clear below.
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
    const Color bg = camera ? camera->backgroundColor : Color::black();
    gl.ClearColor(bg.r, bg.g, bg.b, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The samplers of all programs are set to unit 0, so the texture binds below have to act on
    // it.
    gl.ActiveTexture(GL_TEXTURE0);

    if (camera) {
        const Transform& ct = camera->transform();
        const Vec3 eye = ct.position(), forward = ct.forward();
        // Takes the aspect from the full target and not from the rounded scene size, so the
        // proportions are right once the picture is stretched.
        const Mat4 viewProjection =
            camera->projectionMatrix(static_cast<float>(width) / static_cast<float>(height)) * camera->viewMatrix();
        // Fills the mesh, model and particle lists, so it comes before all three passes.
        m.batcher.collect(engine, eye, forward);

        // Every batch's instances go into one buffer, each batch at its own offset.
        size_t total = 0;
        for (const MeshBatch& b : m.batcher.meshBatches()) total += b.instances.size();
        if (total > 0) {
            m.stream(GL_ARRAY_BUFFER, m.instanceBuffer, m.instanceCapacity,
                     static_cast<GLsizeiptr>(total * sizeof(MeshInstance)));
            // Batches are packed in list order: with 3, 0 and 5 instances, the third starts at 3.
            // The draw loop visits them in another order and asks firstInstance() for the start,
            // which has to agree with this layout.
            size_t at = 0;
            for (const MeshBatch& b : m.batcher.meshBatches()) {
                if (b.instances.empty()) continue;
                gl.BufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at * sizeof(MeshInstance)),
                                 static_cast<GLsizeiptr>(b.instances.size() * sizeof(MeshInstance)), b.instances.data());
                at += b.instances.size();
            }

            // Unit length, because the shader uses its dot product with the normal as the cosine.
            const Vec3 l = lighting.toLight.normalized();
            for (auto& row : m.meshPrograms)
                for (Impl::MeshProgram& p : row) {
                    // Uniform values belong to a program, not to the context, so each program gets
                    // the frame's values once and the draw loop only has to switch.
                    gl.UseProgram(p.program.id());
                    gl.UniformMatrix4fv(p.viewProjection, 1, GL_FALSE, viewProjection.m);
                    gl.Uniform1i(p.texture, 0);
                    gl.Uniform3f(p.toLight, l.x, l.y, l.z);
                    gl.Uniform3f(p.lightColor, lighting.light.r, lighting.light.g, lighting.light.b);
                    gl.Uniform3f(p.ambient, lighting.ambient.r, lighting.ambient.g, lighting.ambient.b);
                    gl.Uniform3f(p.eye, eye.x, eye.y, eye.z);
                }
            // No program has the id 0, so the first batch drawn always selects its own.
            GLuint program = 0;
            // Mirrors GL's culling state, switched on just below, and is carried from the first
            // pass into the second; the two have to change together.
            bool bothSides = false;
            gl.Enable(GL_DEPTH_TEST);
            gl.DepthFunc(GL_LEQUAL);
            gl.Enable(GL_CULL_FACE);
            gl.CullFace(GL_BACK);
            gl.FrontFace(GL_CCW);
            // Opaque batches first, with depth writes, then the see-through ones, which need the
            // finished background to blend with.
            for (int pass = 0; pass < 2; ++pass) {
                const bool transparent = pass == 1;
                if (transparent) {
                    gl.Enable(GL_BLEND);
                    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                    // See-through surfaces are still tested against the opaque depth, but do not
                    // write their own and so cannot cut out others drawn after them.
                    gl.DepthMask(GL_FALSE);
                }
                // The opaque scene goes to the rasterizer now; a software one shades it while
                // the see-through meshes, the models and the interface are still being sent.
                if (transparent) gl.Flush();
                for (const size_t i : m.batcher.drawOrder()) {
                    const MeshBatch& b = m.batcher.meshBatches()[i];
                    const size_t count = b.instances.size();
                    if (b.transparent == transparent) {
                        // Without a name or a picture this is 0, which picks the program that does
                        // not sample, so no texture has to be bound.
                        const GLuint tex = b.texture.empty() ? 0 : m.textures.find(b.texture);
                        const GLuint use = m.meshPrograms[b.lit ? 1 : 0][tex ? 1 : 0].program.id();
                        if (use != program) gl.UseProgram(program = use);
                        if (tex) gl.BindTexture(GL_TEXTURE_2D, tex);
                        if (b.twoSided != bothSides) {
                            // A sheet shows from both sides; everything else only from the front.
                            bothSides = b.twoSided;
                            if (bothSides) gl.Disable(GL_CULL_FACE);
                            else gl.Enable(GL_CULL_FACE);
                        }
                        const GpuMesh& mesh = m.meshes[static_cast<int>(b.shape)];
                        gl.BindVertexArray(mesh.vao);
                        gl.BindBuffer(GL_ARRAY_BUFFER, m.instanceBuffer);
                        // Repeated for each batch because all batches of a shape share one vertex
                        // array, which still holds the addresses of the previous one.
                        m.pointInstances(m.batcher.firstInstance(i));
                        // The null pointer means offset 0 in the vertex array's index buffer; the
                        // index type has to match the uint16_t data sent by uploadMesh().
                        gl.DrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                                 static_cast<GLsizei>(count));
                        ++stats_.drawCalls;
                        ++stats_.meshBatches;
                    }
                }
            }
            stats_.meshInstances = static_cast<int>(total);
        }
        // Also holds the time for collecting the scene and clearing, since lap started with the
        // frame.
        endPass(stats_.meshSeconds);

        // 2D models: over the opaque meshes, under the particles.
        m.drawModels(viewProjection, stats_);
        endPass(stats_.modelSeconds);

        // Particles: over the meshes, tested against their depth, not written to it.
        size_t particles = m.batcher.particleCount();
        if (particles > 0) {
            m.stream(GL_ARRAY_BUFFER, m.particleBuffer, m.particleCapacity,
                     static_cast<GLsizeiptr>(particles * sizeof(ParticleInstance)));
            gl.UseProgram(m.particleProgram.id());
            gl.UniformMatrix4fv(m.particleViewProjection, 1, GL_FALSE, viewProjection.m);
            gl.Uniform1i(m.particleTexture, 0);
            // The camera's axes in world space, shared by all particles, turn the squares towards
            // the viewer.
            const Vec3 right = ct.right(), up = ct.up();
            gl.Uniform3f(m.particleRight, right.x, right.y, right.z);
            gl.Uniform3f(m.particleUp, up.x, up.y, up.z);
            // Set here again because the mesh and model passes may both have had nothing to draw.
            gl.Enable(GL_DEPTH_TEST);
            gl.DepthMask(GL_FALSE);
            gl.Disable(GL_CULL_FACE);
            gl.Enable(GL_BLEND);
            gl.BindVertexArray(m.particleVao);
            size_t at = 0;
            for (const ParticleBatch& b : m.batcher.particleBatches()) {
                if (b.particles.empty()) continue;
                gl.BindBuffer(GL_ARRAY_BUFFER, m.particleBuffer);
                gl.BufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at * sizeof(ParticleInstance)),
                                 static_cast<GLsizeiptr>(b.particles.size() * sizeof(ParticleInstance)), b.particles.data());
                const size_t base = at * sizeof(ParticleInstance);
                // Moves the two instance inputs to this batch's part of the buffer, as
                // pointInstances() does for meshes.
                gl.VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                                       reinterpret_cast<void*>(base + offsetof(ParticleInstance, position)));
                gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                                       reinterpret_cast<void*>(base + offsetof(ParticleInstance, color)));
                // Additive light is added without dimming what is behind: red 0.8 at alpha 0.5
                // over 0.3 gives 0.4 + 0.3 = 0.7, against 0.55 with normal blending. The target's
                // alpha is left as it was.
                if (b.additive) gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                else gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                GLuint tex = b.texture.empty() ? 0 : m.textures.find(b.texture);
                gl.BindTexture(GL_TEXTURE_2D, tex ? tex : m.dotTexture);
                gl.DrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(b.particles.size()));
                ++stats_.drawCalls;
                at += b.particles.size();
            }
            stats_.particles = static_cast<int>(particles);
        }
    }
    if (scaled) {
        // Stretched over the whole target, smoothly; the interface then draws over it at full resolution.
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m.sceneFramebuffer);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m.framebuffer);
        // Copies colour only: GL does not allow the linear filter for depth, and the interface
        // does not test depth.
        gl.BlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        gl.BindFramebuffer(GL_FRAMEBUFFER, m.framebuffer);
        gl.Viewport(0, 0, width, height);
    }
    // Includes the stretch. Without a camera it also holds all the time since the frame began.
    endPass(stats_.particleSeconds);

    // The interface, on top of everything.
    if (const UISystem* ui = engine.subsystem<UISystem>()) {
        // Comes before build(), which may put new glyphs into the atlas. Their rows then have to
        // be uploaded before the draws below sample them.
        if (m.atlas) m.atlas->beginFrame();
        m.ui.build(*ui, m.textures);
        const auto& vertices = m.ui.vertices();
        if (!vertices.empty()) {
            // An empty range means nothing changed. In a frame without vertices the changed rows
            // stay marked and are sent later.
            if (m.atlas && m.atlas->dirtyBottom() > m.atlas->dirtyTop()) {
                const int top = m.atlas->dirtyTop(), rows = m.atlas->dirtyBottom() - top;
                gl.BindTexture(GL_TEXTURE_2D, m.atlasTexture);
                gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
                // Sends whole rows: with an atlas 1024 wide and rows 100 to 139 changed, it starts
                // at byte 102400 and sends 40 rows.
                gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, top, m.atlas->size(), rows, GL_RED, GL_UNSIGNED_BYTE,
                                 m.atlas->pixels().data() + static_cast<size_t>(top) * m.atlas->size());
                m.atlas->markUploaded();
            }
            m.stream(GL_ARRAY_BUFFER, m.uiBuffer, m.uiCapacity, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)));
            gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)), vertices.data());
            gl.UseProgram(m.uiProgram.id());
            // The full target's size even when the scene was scaled, because interface positions
            // are in full pixels.
            gl.Uniform2f(m.uiScreen, static_cast<float>(width), static_cast<float>(height));
            gl.Uniform1i(m.uiTexture, 0);
            // Depth plays no part here: runs cover one another in the order they were built.
            gl.Disable(GL_DEPTH_TEST);
            gl.Disable(GL_CULL_FACE);
            gl.DepthMask(GL_FALSE);
            gl.Enable(GL_BLEND);
            gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            gl.BindVertexArray(m.uiVao);
            for (const UiDrawRun& run : m.ui.runs()) {
                // Without fonts there is no atlas: plain rectangles then use the white texture.
                const bool coverage = run.texture == 0 && m.atlasTexture != 0;
                const GLuint tex = run.texture != 0 ? run.texture : coverage ? m.atlasTexture : m.textures.white();
                gl.BindTexture(GL_TEXTURE_2D, tex);
                gl.Uniform1i(m.uiCoverage, coverage ? 1 : 0);
                if (run.clipped) {
                    // Whole pixels whose centres lie inside the mask's rectangle.
                    const long x0 = std::lround(run.clip.xMin()), y0 = std::lround(run.clip.yMin());
                    const long x1 = std::lround(run.clip.xMax()), y1 = std::lround(run.clip.yMax());
                    gl.Enable(GL_SCISSOR_TEST);
                    // GL refuses a negative size and would keep the previous scissor; 0 makes an
                    // empty mask draw nothing.
                    gl.Scissor(static_cast<GLint>(x0), static_cast<GLint>(y0), static_cast<GLsizei>(std::max(0L, x1 - x0)),
                               static_cast<GLsizei>(std::max(0L, y1 - y0)));
                } else {
                    gl.Disable(GL_SCISSOR_TEST);
                }
                gl.DrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
                ++stats_.drawCalls;
            }
            // Clears and blits obey the scissor too, so the last mask would otherwise confine the
            // next frame.
            gl.Disable(GL_SCISSOR_TEST);
            stats_.interfaceRuns = static_cast<int>(m.ui.runs().size());
            stats_.glyphQuads = m.ui.glyphQuads();
        }
    }
    gl.BindVertexArray(0);
    gl.DepthMask(GL_TRUE);
    endPass(stats_.interfaceSeconds);
    // When set, the time below includes the GPU's work; otherwise it may end before the GPU does.
    if (finish_) gl.Finish();
    stats_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Well below seconds when the thread spent much of the frame waiting.
    stats_.threadSeconds = threadProcessorSeconds() - threadStarted;
    if (framesDrawn_ == 0)
        LOG_DEBUG("first frame drawn in ", stats_.seconds, " s: ", m.textures.made(), " pictures made in ",
                  m.textures.makingSeconds(), " s; the rest is mostly the driver's first use of each state");
    // Raised only for frames really drawn, so the message above appears for the first of them.
    ++framesDrawn_;
}

}  // namespace engine
