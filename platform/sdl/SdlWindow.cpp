/*
 * Opens a window with a current OpenGL context by trying combinations of video driver and OpenGL
 * kind until one works. startVideo() settles the driver, and createWindowAndContext() makes a
 * single attempt, removing its own window when it fails so that the next starts from nothing.
 * open() sets the order of the attempts and collects their errors. Teardown runs backwards:
 * context, window, then SDL's video. The calls in gl_ need the context that open() leaves current.
 */
#include "platform/sdl/SdlWindow.h"

#include <SDL.h>

#if defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/Logger.h"
#include "platform/sdl/GlApi.h"

namespace engine {
namespace {

// Keeps the libraries the GL driver loaded (the driver itself, its compiler)
// in memory after the context goes. Unloading them gains nothing, since the
// next context loads them again, and it would hide their still-referenced
// allocations from the leak checker of the sanitizer builds, which then
// reports them as leaks.
void pinLoadedLibraries() {
#if defined(__linux__)
    // RTLD_NOLOAD restricts dlopen to libraries already in memory, and RTLD_NODELETE marks them to
    // stay there. The main program is listed with an empty name and is passed over; returning 0
    // continues the walk.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

}  // namespace

// GlApi is only declared in the header, and unique_ptr needs the full type to create and delete
// it, so constructor and destructor are defined here.
SdlWindow::SdlWindow() : gl_(std::make_unique<GlApi>()) {}

SdlWindow::~SdlWindow() { close(); }

bool SdlWindow::driverFromEnvironment() {
    const char* env = std::getenv("SDL_VIDEODRIVER");
    // A variable that is set but empty counts as not set.
    return env && *env;
}

bool SdlWindow::showsWindows() const { return driver_ != "offscreen" && driver_ != "dummy" && driver_ != "evdev"; }

bool SdlWindow::startVideo(const char* driver, std::string& error) {
    // Resetting the hint drops an "offscreen" left by an earlier attempt, so the environment or
    // SDL's own choice decides again.
    if (driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    else SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL could not start its video") + (driver ? std::string(" (") + driver + ")" : "") +
                ": " + SDL_GetError();
        return false;
    }
    videoStarted_ = true;
    const char* name = SDL_GetCurrentVideoDriver();
    driver_ = name ? name : "";
    return true;
}

bool SdlWindow::createWindowAndContext(const Options& o, int width, int height, bool es, std::string& error) {
    // SDL keeps these attributes from one window to the next, so the last attempt's are cleared.
    // They must be set before SDL_CreateWindow, which already uses them to choose the pixel
    // format.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= o.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        error = std::string("SDL could not open a window: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("no ") + (es ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context: " + SDL_GetError();
        destroyWindow();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    std::string missing;
    // Runs after the context is made current, because on some platforms the function addresses
    // belong to the current context.
    if (!gl_->load(SDL_GL_GetProcAddress, es, missing)) {
        error = "the OpenGL driver lacks " + missing;
        destroyWindow();
        return false;
    }
    // By now the context exists and its functions are loaded, so the driver's libraries are in
    // memory to be pinned.
    pinLoadedLibraries();
    return true;
}

void SdlWindow::destroyWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    // With both pointers null, another call does nothing and isOpen() is false.
    context_ = nullptr;
    window_ = nullptr;
}

bool SdlWindow::open(const Options& o, std::string& error) {
    close();
    const bool offscreenFirst = o.preferOffscreen && !driverFromEnvironment();
    if (!startVideo(offscreenFirst ? "offscreen" : nullptr, error)) {
        // A failed offscreen start falls back to the default driver; a failed default start has
        // nothing to fall back to.
        if (!offscreenFirst || !startVideo(nullptr, error)) return false;
    }

    int width = o.width, height = o.height;
    if (o.visible) {
        // Keep the proportions, and leave room for the desktop's panels.
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            // The 1.0 means a window is never enlarged. For 720x1280 in a usable area of 1920x1040
            // the height decides: 0.92 * 1040 / 1280 = 0.7475, which gives 538x957.
            float fit = std::min({1.0f, 0.92f * static_cast<float>(usable.w) / static_cast<float>(o.width),
                                  0.92f * static_cast<float>(usable.h) / static_cast<float>(o.height)});
            width = std::max(1, static_cast<int>(std::lround(static_cast<float>(o.width) * fit)));
            height = std::max(1, static_cast<int>(std::lround(static_cast<float>(o.height) * fit)));
        }
    }

    const char* esFirstVar = std::getenv("MIRU_OPENGL_ES");
    const bool esFirst = esFirstVar && std::string(esFirstVar) == "1";
    std::string coreError, esError;
    // The second kind is tried only if the first fails. Each kind has its own error string, so the
    // second failure doesn't overwrite the first.
    auto create = [&] {
        if (esFirst)
            return createWindowAndContext(o, width, height, true, esError) ||
                   createWindowAndContext(o, width, height, false, coreError);
        return createWindowAndContext(o, width, height, false, coreError) ||
               createWindowAndContext(o, width, height, true, esError);
    };
    bool ok = create();
    if (!ok && offscreenFirst && driver_ == "offscreen") {
        // The offscreen driver needs EGL; a display may still serve a hidden window.
        LOG_INFO("offscreen drawing unavailable (", coreError, "); trying the default video driver");
        // SDL must leave the offscreen driver before it can start another. The flag is cleared
        // with it, so that close() doesn't quit the video twice if the new start fails.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted_ = false;
        if (startVideo(nullptr, error)) ok = create();
    }
    if (!ok) {
        error = coreError + "; " + esError;
        close();
        return false;
    }
    // The swap interval belongs to the current context, so it is set once one has been made.
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    LOG_INFO("window on '", driver_, "': ", gl_->description());
    return true;
}

void SdlWindow::close() {
    destroyWindow();
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The last SDL user out shuts SDL down whole.
        if (SDL_WasInit(0) == 0) SDL_Quit();
    }
    videoStarted_ = false;
}

void SdlWindow::drawableSize(int& width, int& height) const {
    // Without a window both sizes are 0.
    width = height = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
}

void SdlWindow::windowSize(int& width, int& height) const {
    width = height = 0;
    if (window_) SDL_GetWindowSize(window_, &width, &height);
}

std::string SdlWindow::glDescription() const { return gl_->description(); }

void SdlWindow::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void SdlWindow::showPlainFrame(float r, float g, float b) {
    if (!window_) return;
    int width = 0, height = 0;
    drawableSize(width, height);
    // Framebuffer 0 is the window itself. The viewport takes drawable pixels, which can outnumber
    // the window's points on a HiDPI screen.
    gl_->BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_->Viewport(0, 0, width, height);
    gl_->ClearColor(r, g, b, 1.0f);
    gl_->Clear(GL_COLOR_BUFFER_BIT);
    swap();
}

}  // namespace engine
