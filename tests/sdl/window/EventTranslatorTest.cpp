/*
 * Feeds made-up SDL events to an EventTranslator and checks what reaches the engine's Input: a
 * single pointer in pixels, the back key and the request to quit. Each table case has its own
 * translator and Input. Its events are handled in order, then one frame is begun and its pointer
 * events are compared with the expected list. An empty list means that the events must leave no
 * trace on the pointer.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "frontends/sdl/window/EventTranslator.h"

using namespace cake;

namespace {

// Positions are in window points. The defaults describe the left button of a real mouse;
// SDL_TOUCH_MOUSEID as `which` marks a mouse event that SDL made from a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
    return e;
}
SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}
// SDL gives finger positions as fractions of the window, 0 to 1, unlike the points of the mouse,
// so the two need different scaling.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}
// Only the keycode is filled in; the scancode stays zero, so the cases depend on the keycode
// alone.
SDL_Event key(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
}

// One pointer event as the engine should see it, already in pixels.
struct Expected {
    Input::Phase phase;
    float x, y;
};

// `back` is false unless a case says otherwise, so the pointer cases also check that no back key
// is reported.
struct TranslationCase {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<Expected> pointer;
    bool back = false;
};

}  // namespace

class EventTranslation : public ::testing::TestWithParam<TranslationCase> {};

// The window is 640x360 points drawn at 1280x720 pixels: pointer positions come out in pixels.
TEST_P(EventTranslation, GivesTheEngineOnePointerAndTheBackKey) {
    const TranslationCase& c = GetParam();
    Input input;
    EventTranslator translator(input);
    // Sets the scale for both kinds of input. A mouse at (10, 20) doubles to (20, 40), while a
    // finger at (0.5, 0.25) is multiplied by 1280 and 720 to give (640, 180).
    translator.setScreen(640, 360, 1280, 720);
    for (const SDL_Event& e : c.events) translator.handle(e);
    // The events are handled before the frame begins, and the pointer list and back key are read
    // after it.
    input.beginFrame();
    const auto& got = input.frameEvents();
    // Ends the test on a wrong count, since the loop below indexes both lists with the same i.
    ASSERT_EQ(got.size(), c.pointer.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].phase, c.pointer[i].phase) << "event " << i;
        EXPECT_FLOAT_EQ(got[i].screen.x, c.pointer[i].x) << "event " << i;
        EXPECT_FLOAT_EQ(got[i].screen.y, c.pointer[i].y) << "event " << i;
    }
    EXPECT_EQ(input.backReleased(), c.back);
}

using P = Input::Phase;
// A release forced by the window uses the last known position, and the real release after it adds
// nothing. In the focus case the finger had moved to 0.25, so Up comes at 320, and the later lift
// at 0.3, which would be 384, is dropped. In the leave case Up stays at (200, 200), although the
// button is let go at x 700, outside the 640-point window. While finger 7 is down, finger 8 and
// the mouse are ignored. The back key counts on release, so a press followed by another key's
// release gives false.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventTranslation,
    ::testing::Values(
        TranslationCase{
            "MouseTap",
            {mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), mouseButton(SDL_MOUSEBUTTONUP, 12, 22)},
            {{P::Down, 20, 40}, {P::Up, 24, 44}}},
        TranslationCase{"OtherMouseButtonsAreNotThePointer",
                        {mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT),
                         mouseButton(SDL_MOUSEBUTTONUP, 10, 20, SDL_BUTTON_RIGHT)},
                        {}},
        TranslationCase{
            "MouseEventsMadeFromTouchesAreDropped",
            {mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
             mouseMotion(11, 21, SDL_TOUCH_MOUSEID),
             mouseButton(SDL_MOUSEBUTTONUP, 10, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
            {}},
        TranslationCase{
            "FirstFingerOnly",
            {finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f),
             finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f), finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f),
             finger(SDL_FINGERUP, 8, 0.2f, 0.2f), finger(SDL_FINGERUP, 7, 0.75f, 0.5f)},
            {{P::Down, 640, 180}, {P::Move, 960, 360}, {P::Up, 960, 360}}},
        TranslationCase{
            "AMouseClickDuringATouchIsIgnored",
            {finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1),
             mouseMotion(2, 2), finger(SDL_FINGERUP, 7, 0.5f, 0.5f)},
            {{P::Down, 640, 360}, {P::Up, 640, 360}}},
        TranslationCase{
            "LosingTheWindowReleasesWhereThePointerWas",
            {finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f),
             window(SDL_WINDOWEVENT_FOCUS_LOST), finger(SDL_FINGERUP, 7, 0.3f, 0.5f)},
            {{P::Down, 640, 360}, {P::Move, 320, 360}, {P::Up, 320, 360}}},
        TranslationCase{"LeavingTheWindowReleasesTheMouse",
                        {mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100), window(SDL_WINDOWEVENT_LEAVE),
                         mouseButton(SDL_MOUSEBUTTONUP, 700, 100)},
                        {{P::Down, 200, 200}, {P::Up, 200, 200}}},
        TranslationCase{"EscapeIsTheBackKey",
                        {key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYUP, SDLK_ESCAPE)},
                        {},
                        true},
        TranslationCase{"ThePhonesBackKey", {key(SDL_KEYUP, SDLK_AC_BACK)}, {}, true},
        TranslationCase{"BackCountsOnRelease",
                        {key(SDL_KEYDOWN, SDLK_AC_BACK), key(SDL_KEYUP, SDLK_SPACE)},
                        {},
                        false}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(EventTranslation, ClosingTheWindowAsksToQuit) {
    Input input;
    EventTranslator translator(input);
    // Checked before the event as well, so the final check shows that SDL_QUIT caused the request.
    EXPECT_FALSE(translator.quitRequested());
    SDL_Event e{};
    e.type = SDL_QUIT;
    translator.handle(e);
    EXPECT_TRUE(translator.quitRequested());
}
