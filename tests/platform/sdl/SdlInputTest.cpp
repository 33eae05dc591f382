/*
 * Feeds hand-made SDL events to SdlInput, with no real window, and checks what reaches the engine.
 * Pointer and key tests send events, run a frame and then read the engine's input, because presses
 * and releases are reported for a single frame. Window events are checked through a listening
 * component and through SdlInput's own state, which respond without a frame in between.
 */
#include "platform/sdl/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

using engine::Vec2;

namespace {

// Records what the application events told the components.
class Listener : public engine::Component {
public:
    // Kept in order of arrival, so a test can check both the sequence and that nothing came twice.
    std::vector<std::string> heard;
    void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { heard.push_back(focused ? "focus" : "blur"); }
};

// Positions are in window points counted from the top left, as SDL gives them. The which field
// tells a real mouse from SDL_TOUCH_MOUSEID, the mark of a mouse event made from a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Finger positions are fractions of the window from 0 to 1, with y growing downwards, unlike the
// mouse's points.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

// A HiDPI window: 360 x 640 points drawn as 720 x 1280 pixels.
class SdlInputTest : public ::testing::Test {
protected:
    // The scene is loaded and run for one frame before any event is sent, so the listener is
    // already in place. The window size gives points first and pixels second, a scale of 2 both
    // ways.
    void SetUp() override {
        engine.registerScene("S", [this](engine::Scene& s) { listener = &s.createObject("L").addComponent<Listener>(); });
        engine.loadSceneNow("S");
        engine.frame(1.0 / 60);
        input.setWindowSize(360, 640, 720, 1280);
    }
    void send(const SDL_Event& e) { input.handle(e, engine); }
    void frame() { engine.frame(1.0 / 60); }

    engine::Engine engine;
    engine::SdlInput input;
    // Owned by the scene's object, so it is valid just while that scene is loaded.
    Listener* listener = nullptr;
};

}  // namespace

TEST_F(SdlInputTest, MouseBecomesThePointerInPixelsFromTheBottomLeft) {
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
    frame();
    EXPECT_TRUE(engine.input().pointerDown());
    // The point (10, 20) doubles to (20, 40), and y is then counted from the bottom: 1280 - 40 =
    // 1240.
    EXPECT_EQ(engine.input().pointerPosition(), (Vec2{20, 1240}));
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 180;
    move.motion.y = 320;
    send(move);
    frame();
    EXPECT_TRUE(engine.input().pointerHeld());
    EXPECT_EQ(engine.input().pointerPosition(), (Vec2{360, 640}));
    send(mouseButton(SDL_MOUSEBUTTONUP, 360, 640));
    frame();
    EXPECT_TRUE(engine.input().pointerUp());
    EXPECT_EQ(engine.input().pointerPosition(), (Vec2{720, 0}));
}

// SDL also turns touches into mouse events: counting both would tap twice.
TEST_F(SdlInputTest, TheFirstFingerIsThePointerAndMouseEventsMadeFromTouchesAreIgnored) {
    send(finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f));
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 90, 480, SDL_TOUCH_MOUSEID));
    send(finger(SDL_FINGERDOWN, 8, 0.9f, 0.1f));  // a second finger changes nothing
    frame();
    EXPECT_TRUE(engine.input().pointerDown());
    // Finger 7 is at 0.25 x 720 = 180 across and (1 - 0.75) x 1280 = 320 up.
    EXPECT_EQ(engine.input().pointerPosition(), (Vec2{180, 320}));
    // Lifting the second finger must not end the press, which belongs to finger 7.
    send(finger(SDL_FINGERUP, 8, 0.9f, 0.1f));
    frame();
    EXPECT_TRUE(engine.input().pointerHeld());
    // The release carries its own position, and the pointer moves there: half of 720 x 1280 is
    // (360, 640).
    send(finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    send(mouseButton(SDL_MOUSEBUTTONUP, 180, 320, SDL_TOUCH_MOUSEID));
    frame();
    EXPECT_TRUE(engine.input().pointerUp());
    EXPECT_FALSE(engine.input().pointerHeld());
    EXPECT_EQ(engine.input().pointerPosition(), (Vec2{360, 640}));
}

TEST_F(SdlInputTest, SpaceAndEscapeBecomeKeyPressesOncePerPress) {
    struct Case {
        SDL_Keycode sym;
        const char* name;  // what the game sees; empty: nothing
    } cases[] = {{SDLK_SPACE, "space"}, {SDLK_ESCAPE, "escape"}, {SDLK_AC_BACK, "escape"}, {SDLK_a, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        send(key(SDL_KEYDOWN, c.sym));
        frame();
        // Checks both names for each key, so a key that also triggered the other action would
        // fail. An empty name equals neither, so SDLK_a must press nothing.
        for (const char* k : {"space", "escape"}) EXPECT_EQ(engine.input().keyDown(k), std::string(k) == c.name) << k;
        send(key(SDL_KEYDOWN, c.sym, true));  // the key repeating is not a new press
        frame();
        for (const char* k : {"space", "escape"}) EXPECT_FALSE(engine.input().keyDown(k)) << k;
        send(key(SDL_KEYUP, c.sym));
        frame();
        for (const char* k : {"space", "escape"}) EXPECT_FALSE(engine.input().keyHeld(k)) << k;
    }
}

TEST_F(SdlInputTest, FocusAndMinimisingReachTheComponentsOnceEachAndLosingFocusEndsAPress) {
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    frame();
    // Sent twice on purpose: the list below must hold a single blur.
    send(window(SDL_WINDOWEVENT_FOCUS_LOST));
    send(window(SDL_WINDOWEVENT_FOCUS_LOST));
    frame();
    // No button release was sent; losing the focus alone ended the press.
    EXPECT_TRUE(engine.input().pointerUp());
    send(window(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(input.minimized());
    send(window(SDL_WINDOWEVENT_RESTORED));
    // Both this and the restore before it show the window again, yet just one resume may be heard.
    send(window(SDL_WINDOWEVENT_SHOWN));
    send(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(input.minimized());
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_FALSE(engine.quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    send(quit);
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(SdlInputTest, AResizedWindowIsReportedOnce) {
    EXPECT_FALSE(input.takeResized());
    send(window(SDL_WINDOWEVENT_SIZE_CHANGED));
    // Taking the flag also clears it, which is why the same call gives false next.
    EXPECT_TRUE(input.takeResized());
    EXPECT_FALSE(input.takeResized());
}
