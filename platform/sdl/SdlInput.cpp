/*
 * Drains SDL's event queue and passes each event to handle(), which turns it into calls on the
 * engine, its Input or the UI's focused field. One pointer is followed at a time: mouseDown_ and
 * fingerDown_ are never both set, and a press by one shuts out the other until it ends. Focus and
 * pause are remembered, so the engine hears of changes and not of repeats. Positions depend on the
 * sizes given to setWindowSize(), which start at 1 by 1.
 */
#include "platform/sdl/SdlInput.h"

#include <SDL.h>

#include "platform/scene/Engine.h"
#include "platform/ui/UISystem.h"

namespace engine {
namespace {

const std::string kSpace = "space";
const std::string kEscape = "escape";

// Null means the engine isn't told about the key, so both callers test the result. The pointers
// lead to constants that live as long as the program.
const std::string* keyName(SDL_Keycode key) {
    switch (key) {
        case SDLK_SPACE: return &kSpace;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return &kEscape;
        default: return nullptr;
    }
}

}  // namespace

void SdlInput::setWindowSize(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    // Sizes below 1 become 1, which keeps toScreen() from dividing by zero.
    windowWidth_ = static_cast<float>(windowWidth > 0 ? windowWidth : 1);
    windowHeight_ = static_cast<float>(windowHeight > 0 ? windowHeight : 1);
    drawableWidth_ = static_cast<float>(drawableWidth > 0 ? drawableWidth : 1);
    drawableHeight_ = static_cast<float>(drawableHeight > 0 ? drawableHeight : 1);
}

Vec2 SdlInput::toScreen(float windowX, float windowY) const {
    // In a 400x300 window with an 800x600 drawable, the point (100, 50) becomes (200, 600 - 100) =
    // (200, 500).
    return {windowX * drawableWidth_ / windowWidth_, drawableHeight_ - windowY * drawableHeight_ / windowHeight_};
}

void SdlInput::pollEvents(Engine& engine) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, engine);
}

void SdlInput::waitForEvents(Engine& engine, double seconds) {
    SDL_Event e;
    // The wait takes its event off the queue, so that one is handled before pollEvents() goes on
    // to those behind it. Parts of a millisecond are cut off: 0.25 s waits up to 250 ms, 0.0005 s
    // not at all.
    if (SDL_WaitEventTimeout(&e, static_cast<int>(seconds * 1000))) handle(e, engine);
    pollEvents(engine);
}

bool SdlInput::takeResized() {
    bool r = resized_;
    resized_ = false;
    return r;
}

void SdlInput::pause(Engine& engine, bool paused) {
    // Being minimised and going to the background can both ask for a pause; the engine gets one
    // call for the two.
    if (paused == paused_) return;
    paused_ = paused;
    engine.applicationPause(paused);
}

void SdlInput::handle(const SDL_Event& e, Engine& engine) {
    Input& in = engine.input();
    UISystem* ui = engine.subsystem<UISystem>();
    const bool editing = ui && ui->focusedInputField();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerDown_) break;
            mouseDown_ = true;
            in.pointerPress(toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            // Moves are passed on with no button held too, so the pointer's position stays current
            // between presses.
            if (e.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) break;
            in.pointerMove(toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            // Without mouseDown_ the press was turned away or has already been ended by a loss of
            // focus, so its release must not reach the engine.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            in.pointerRelease(toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_FINGERDOWN:
            if (fingerDown_ || mouseDown_) break;  // only the first finger is the pointer
            fingerDown_ = true;
            // The id ties later moves and the lift to this finger; those of other fingers are
            // dropped.
            finger_ = static_cast<long long>(e.tfinger.fingerId);
            // SDL gives touch positions as fractions of the window, so 0.5 in a window 400 wide is
            // 200 before toScreen() scales it.
            in.pointerPress(toScreen(e.tfinger.x * windowWidth_, e.tfinger.y * windowHeight_));
            break;
        case SDL_FINGERMOTION:
            if (fingerDown_ && static_cast<long long>(e.tfinger.fingerId) == finger_)
                in.pointerMove(toScreen(e.tfinger.x * windowWidth_, e.tfinger.y * windowHeight_));
            break;
        case SDL_FINGERUP:
            if (fingerDown_ && static_cast<long long>(e.tfinger.fingerId) == finger_) {
                fingerDown_ = false;
                in.pointerRelease(toScreen(e.tfinger.x * windowWidth_, e.tfinger.y * windowHeight_));
            }
            break;
        case SDL_KEYDOWN:
            // Printable characters arrive as SDL_TEXTINPUT, but Backspace and Return don't, so
            // they are sent as control characters. Repeats are let through here, so holding
            // Backspace goes on deleting.
            if (editing) {
                if (e.key.keysym.sym == SDLK_BACKSPACE) ui->typeText("\b");
                else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) ui->typeText("\n");
                break;
            }
            if (e.key.repeat) break;
            if (const std::string* k = keyName(e.key.keysym.sym)) in.keyPress(*k);
            break;
        // Releases are passed on even during editing, so a key held when the field took the focus
        // doesn't stay down.
        case SDL_KEYUP:
            if (const std::string* k = keyName(e.key.keysym.sym)) in.keyRelease(*k);
            break;
        case SDL_TEXTINPUT:
            if (editing) ui->typeText(e.text.text);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (!focused_) {
                        focused_ = true;
                        engine.applicationFocus(true);
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (focused_) {
                        focused_ = false;
                        // The release may happen elsewhere: end the press here.
                        if (mouseDown_ || fingerDown_) in.pointerRelease();
                        // Clearing both flags makes handle() ignore the real release if it still
                        // arrives. The press ends before the engine hears that the focus is gone.
                        mouseDown_ = fingerDown_ = false;
                        engine.applicationFocus(false);
                    }
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimized_ = true;
                    pause(engine, true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    // A window can be shown or maximised without having been minimised; such an
                    // event must not end a pause that going to the background began.
                    if (minimized_) {
                        minimized_ = false;
                        pause(engine, false);
                    }
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    // SDL can send both events for one resize; the flag merges them until
                    // takeResized() reads it.
                    resized_ = true;
                    break;
                default: break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            pause(engine, true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            // A window still minimised stays paused here, and its restore event resumes it.
            if (!minimized_) pause(engine, false);
            break;
        case SDL_QUIT:
            engine.quit();
            break;
        default: break;
    }
}

}  // namespace engine
