#pragma once
// The window and its OpenGL context, through SDL2: OpenGL 3.3 core where the
// driver has it, else OpenGL ES 3.0. A visible window keeps the logical
// size's proportions and is scaled down to fit the screen; it is resizable
// and HiDPI aware (the drawable may have more pixels than the window has
// points). A hidden window serves offscreen drawing; with `preferOffscreen`
// it is made on SDL's "offscreen" video driver, which needs no display, and
// on the default driver when that one fails. SDL_VIDEODRIVER, when set,
// decides the driver in every case; MIRU_OPENGL_ES=1 asks for OpenGL ES
// first (for drivers whose desktop OpenGL is broken).

#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

struct GlApi;

class SdlWindow {
public:
    struct Options {
        std::string title = "miru";
        int width = 720, height = 1280;  ///< logical size in points
        bool visible = true;
        bool resizable = true;
        bool preferOffscreen = false;
        bool vsync = false;
    };

    SdlWindow();
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// Starts SDL's video, opens the window and makes its context current.
    bool open(const Options& options, std::string& error);
    void close();
    bool isOpen() const { return window_ != nullptr; }

    /// "x11", "wayland", "offscreen", ...
    const std::string& videoDriver() const { return driver_; }
    /// Whether the driver shows windows to someone (the offscreen and dummy ones do not).
    bool showsWindows() const;
    /// The driver was chosen through SDL_VIDEODRIVER.
    static bool driverFromEnvironment();

    const GlApi& gl() const { return *gl_; }
    /// "renderer | version" of the context.
    std::string glDescription() const;
    /// Pixels drawn, and the window's size in its own coordinates.
    void drawableSize(int& width, int& height) const;
    void windowSize(int& width, int& height) const;
    void swap();
    /// Shows the window filled with one colour: a frame that costs the
    /// driver nothing to draw, for the moment before the first real one.
    void showPlainFrame(float r, float g, float b);
    SDL_Window* handle() const { return window_; }

private:
    bool startVideo(const char* driver, std::string& error);
    bool createWindowAndContext(const Options& options, int width, int height, bool es, std::string& error);
    void destroyWindow();

    std::unique_ptr<GlApi> gl_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoStarted_ = false;
    std::string driver_;
};

}  // namespace engine
