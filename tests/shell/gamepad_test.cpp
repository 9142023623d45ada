// The gamepad: each pad event stands for the press or release of a key, by both
// layouts, and reaches the game the way that key does. The events are pushed onto the
// queue of the SDL 1.2 in use and read back, so each case runs as that library hands
// its events over; these tests run on every SDL 1.2 implementation.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "persist/master_volume.h"
#include "play/play_context.h"
#include "play_fixture.h"
#include "screens/menu_screen.h"
#include "shell/app.h"
#include "shell/gamepad.h"
#include "shell/screen_machine.h"

namespace kulibrix {
namespace {

using gamepad::Layout;
using testing_support::fakeTicks;
using testing_support::GameTest;
using testing_support::PlayTest;

// ---- Pad events as the library delivers them

SDL_Event button(int number, bool down, int which = 0) {
    SDL_Event event{};
    // SDL_Event is a union whose members all begin with the type, so this and the next line write
    // the same byte.
    event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.type = event.type;
    event.jbutton.which = static_cast<Uint8>(which);
    event.jbutton.button = static_cast<Uint8>(number);
    event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return event;
}
SDL_Event hat(int number, Uint8 value) {
    SDL_Event event{};
    event.type = SDL_JOYHATMOTION;
    event.jhat.type = event.type;
    event.jhat.hat = static_cast<Uint8>(number);
    // The value is a set of direction bits: a diagonal has two of them, and SDL_HAT_CENTERED is 0.
    event.jhat.value = value;
    return event;
}
SDL_Event axis(int number, int value) {
    SDL_Event event{};
    event.type = SDL_JOYAXISMOTION;
    event.jaxis.type = event.type;
    event.jaxis.axis = static_cast<Uint8>(number);
    event.jaxis.value = static_cast<Sint16>(value);
    return event;
}

// The event pushed and taken back off the queue, past what the window queues of its
// own (sdl12-compat announces its focus and appearance).
SDL_Event throughTheQueue(SDL_Event event) {
    EXPECT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
    SDL_Event delivered{};
    // Only the type is compared, so an older event of the same type left in the queue would be
    // returned in place of the pushed one.
    while (SDL_PollEvent(&delivered) == 1) {
        if (delivered.type == event.type) return delivered;
        EXPECT_EQ(delivered.type, SDL_ACTIVEEVENT) << "only the window's own events come before";
    }
    ADD_FAILURE() << "the pushed event did not come back";
    // The failure is already recorded; handing back the original event lets the calling test run
    // on to its own checks.
    return event;
}

void queue(const std::vector<SDL_Event>& events) {
    // SDL_PushEvent takes a pointer to a non-const event, hence the copy. A failed ASSERT leaves
    // only this function, so the calling test goes on.
    for (SDL_Event event : events) ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
}

// Turning keys into words makes a failed comparison print key names rather than raw bytes. SDL has
// to be up by then, as it fills its key names on start.
std::string describe(const gamepad::KeyEvent& key) {
    return std::string(key.state == SDL_PRESSED ? "press " : "release ") + SDL_GetKeyName(key.symbol);
}

// ---- Each event of each layout, and the keys it stands for

constexpr gamepad::KeyEvent press(SDLKey key) { return {SDL_PRESSED, key}; }
constexpr gamepad::KeyEvent lift(SDLKey key) { return {SDL_RELEASED, key}; }

// The keys are the whole sequence that all the events give together, in order. An empty list
// therefore states that the events must produce nothing.
struct MappingCase {
    const char* name;
    Layout layout;
    std::vector<SDL_Event> events;
    std::vector<gamepad::KeyEvent> keys;
};

std::vector<MappingCase> mappingCases() {
    const auto tap = [](int number) {
        return std::vector<SDL_Event>{button(number, true), button(number, false)};
    };
    constexpr Layout C = Layout::Controller;
    constexpr Layout R = Layout::Raw;
    return {
        {"A", C, tap(0), {press(SDLK_LCTRL), lift(SDLK_LCTRL)}},
        {"B", C, tap(1), {press(SDLK_ESCAPE), lift(SDLK_ESCAPE)}},
        {"X", C, tap(2), {press(SDLK_SPACE), lift(SDLK_SPACE)}},
        {"Y", C, tap(3), {press(SDLK_RETURN), lift(SDLK_RETURN)}},
        {"BACK", C, tap(4), {press(SDLK_ESCAPE), lift(SDLK_ESCAPE)}},
        {"GUIDE", C, tap(5), {}},
        {"START", C, tap(6), {press(SDLK_LALT), lift(SDLK_LALT)}},
        {"stick clicks", C, {button(7, true), button(8, true), button(7, false), button(8, false)}, {}},
        {"left shoulder", C, tap(9), {press(SDLK_TAB), lift(SDLK_TAB)}},
        {"right shoulder", C, tap(10), {press(SDLK_BACKSPACE), lift(SDLK_BACKSPACE)}},
        {"d-pad up", C, tap(11), {press(SDLK_UP), lift(SDLK_UP)}},
        {"d-pad down", C, tap(12), {press(SDLK_DOWN), lift(SDLK_DOWN)}},
        {"d-pad left", C, tap(13), {press(SDLK_LEFT), lift(SDLK_LEFT)}},
        {"d-pad right", C, tap(14), {press(SDLK_RIGHT), lift(SDLK_RIGHT)}},
        {"buttons past the d-pad", C, {button(15, true), button(20, true), button(21, true)}, {}},
        {"left stick right and back", C, {axis(0, 20000), axis(0, 0)}, {press(SDLK_RIGHT), lift(SDLK_RIGHT)}},
        {"left stick up and back", C, {axis(1, -20000), axis(1, 0)}, {press(SDLK_UP), lift(SDLK_UP)}},
        {"left stick down-left", C, {axis(1, 32767), axis(0, -32768)}, {press(SDLK_DOWN), press(SDLK_LEFT)}},
        {"right stick", C, {axis(2, 32767), axis(3, -32768)}, {}},
        {"triggers", C, {axis(4, 32767), axis(5, 32767)}, {}},
        {"a hat is not part of the layout", C, {hat(0, SDL_HAT_UP)}, {}},
        {"d-pad and stick hold one arrow",
         C,
         {button(14, true), axis(0, 30000), button(14, false), axis(0, 0)},
         {press(SDLK_RIGHT), lift(SDLK_RIGHT)}},
        {"another joystick's buttons", C, {button(0, true, 1), button(0, false, 1)}, {}},
        {"a press reported twice is one press",
         C,
         {button(3, true), button(3, true), button(3, false), button(3, false)},
         {press(SDLK_RETURN), lift(SDLK_RETURN)}},

        {"raw button 0", R, tap(0), {press(SDLK_LCTRL), lift(SDLK_LCTRL)}},
        {"raw button 1", R, tap(1), {press(SDLK_ESCAPE), lift(SDLK_ESCAPE)}},
        {"raw buttons 2 to 14",
         R,
         {button(2, true), button(3, true), button(6, true), button(9, true), button(11, true), button(14, true)},
         {}},
        {"raw hat up and back",
         R,
         {hat(0, SDL_HAT_UP), hat(0, SDL_HAT_CENTERED)},
         {press(SDLK_UP), lift(SDLK_UP)}},
        {"raw hat left to right",
         R,
         {hat(0, SDL_HAT_LEFT), hat(0, SDL_HAT_RIGHT)},
         {press(SDLK_LEFT), lift(SDLK_LEFT), press(SDLK_RIGHT)}},
        {"raw hat diagonal",
         R,
         {hat(0, SDL_HAT_RIGHTDOWN), hat(0, SDL_HAT_LEFTUP)},
         {press(SDLK_DOWN), press(SDLK_RIGHT), press(SDLK_UP), lift(SDLK_DOWN), press(SDLK_LEFT),
          lift(SDLK_RIGHT)}},
        {"raw hat 1", R, {hat(1, SDL_HAT_UP)}, {}},
        {"raw axes 0 and 1",
         R,
         {axis(0, -20000), axis(1, 20000), axis(0, 0), axis(1, 0)},
         {press(SDLK_LEFT), press(SDLK_DOWN), lift(SDLK_LEFT), lift(SDLK_DOWN)}},
        {"raw axis 2", R, {axis(2, 32767)}, {}},
    };
}

// The pad state is a global that remembers held keys, so it is replaced after each test; a key
// left held would swallow the first press of a later one.
class GamepadTest : public GameTest {
protected:
    void TearDown() override {
        gamepad::pad = gamepad::Gamepad{};
        GameTest::TearDown();
    }
};

TEST_F(GamepadTest, EachPadEventStandsForItsKeyInBothLayouts) {
    for (const MappingCase& c : mappingCases()) {
        SCOPED_TRACE(c.name);
        gamepad::pad = gamepad::Gamepad{};
        gamepad::pad.layout = c.layout;
        std::vector<std::string> seen;
        for (const SDL_Event& event : c.events) {
            for (const gamepad::KeyEvent& key : gamepad::keysOf(throughTheQueue(event)))
                seen.push_back(describe(key));
        }
        std::vector<std::string> expected;
        for (const gamepad::KeyEvent& key : c.keys) expected.push_back(describe(key));
        EXPECT_EQ(seen, expected);
    }
}

TEST_F(GamepadTest, TheStickPressesFarOutAndReleasesNearTheMiddle) {
    struct Step {
        int value;
        SDLKey held;  // SDLK_UNKNOWN: neither arrow of the axis
    };
    const Step steps[] = {
        {16383, SDLK_UNKNOWN}, {16384, SDLK_RIGHT},    {8192, SDLK_RIGHT},  {8191, SDLK_UNKNOWN},
        {16000, SDLK_UNKNOWN}, {-16383, SDLK_UNKNOWN}, {-16384, SDLK_LEFT}, {-8192, SDLK_LEFT},
        {-8191, SDLK_UNKNOWN}, {32767, SDLK_RIGHT},    {-32768, SDLK_LEFT}, {0, SDLK_UNKNOWN},
    };
    gamepad::pad.layout = Layout::Controller;
    for (const Step& step : steps) {
        SCOPED_TRACE("axis 0 at " + std::to_string(step.value));
        gamepad::keysOf(throughTheQueue(axis(0, step.value)));
        EXPECT_EQ(gamepad::holds(SDLK_RIGHT), step.held == SDLK_RIGHT);
        EXPECT_EQ(gamepad::holds(SDLK_LEFT), step.held == SDLK_LEFT);
        EXPECT_FALSE(gamepad::holds(SDLK_UP) || gamepad::holds(SDLK_DOWN)) << "one direction per axis";
    }
}

// A reading of the pad's state can find every button and direction changed at once:
// each key is pressed once, a second reading of the same state repeats nothing, and
// letting go of everything releases each key once.
TEST_F(GamepadTest, AReadingThatFindsEverythingChangedPressesEachKeyOnce) {
    gamepad::PadState everything;
    for (bool& button : everything.buttons) button = true;
    everything.stickX = -32768;
    everything.stickY = -32768;
    gamepad::PadState rawEverything = everything;
    rawEverything.hasHat = true;
    rawEverything.hat = SDL_HAT_DOWN | SDL_HAT_LEFT;
    rawEverything.stickX = 32767;  // right on the stick, left on the hat
    const struct {
        Layout layout;
        gamepad::PadState state;
        std::multiset<SDLKey> keys;
    } cases[] = {
        {Layout::Controller,
         everything,
         {SDLK_LCTRL, SDLK_ESCAPE, SDLK_SPACE, SDLK_RETURN, SDLK_ESCAPE, SDLK_LALT, SDLK_TAB, SDLK_BACKSPACE,
          SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT}},
        {Layout::Raw, rawEverything, {SDLK_LCTRL, SDLK_ESCAPE, SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout == Layout::Controller ? "game-controller layout" : "raw joystick");
        gamepad::pad = gamepad::Gamepad{};
        gamepad::pad.layout = c.layout;
        const auto keysIn = [](const gamepad::KeyEvents& events, Uint8 state) {
            std::multiset<SDLKey> keys;
            for (const gamepad::KeyEvent& event : events) {
                EXPECT_EQ(event.state, state) << "key " << event.symbol;
                keys.insert(event.symbol);
            }
            return keys;
        };
        EXPECT_EQ(keysIn(gamepad::keysOfState(c.state), SDL_PRESSED), c.keys);
        EXPECT_EQ(gamepad::keysOfState(c.state).count, 0);
        gamepad::PadState released;
        released.hasHat = c.state.hasHat;
        EXPECT_EQ(keysIn(gamepad::keysOfState(released), SDL_RELEASED), c.keys);
    }
}

// The pad's keys go through the main loop as the keys do: the global volume keys, then
// the active screen.
TEST_F(GamepadTest, PadPressesReachTheGlobalKeysAndTheScreens) {
    initMasterVolume();  // 70
    for (const Layout layout : {Layout::Controller, Layout::Raw}) {
        SCOPED_TRACE(layout == Layout::Controller ? "controller layout" : "raw layout");
        gamepad::pad = gamepad::Gamepad{};
        gamepad::pad.layout = layout;
        screenState = ScreenState::Boot;
        changeScreen(screen, 0);  // Title

        queue({button(0, true), button(0, false)});  // A: left CTRL leaves the title
        ASSERT_TRUE(runMainLoopPass(screen));
        EXPECT_EQ(screenState, ScreenState::Menu);

        if (layout == Layout::Controller) {
            queue({button(12, true), button(12, false), button(12, true)});                 // d-pad down twice
            queue({button(9, true), button(9, false), button(9, true), button(10, true)});  // TAB twice, BACKSPACE
            ASSERT_TRUE(runMainLoopPass(screen));
            EXPECT_EQ(menu_screen::menuSelection, 2);
            EXPECT_EQ(MasterVolume, 68);
            queue({button(12, false), button(11, true), button(11, false), button(11, true), button(6, true)});
            ASSERT_TRUE(runMainLoopPass(screen));  // up twice to Start Game, START chooses it
            EXPECT_EQ(screenState, ScreenState::Play);
        } else {
            queue({hat(0, SDL_HAT_DOWN), hat(0, SDL_HAT_CENTERED), hat(0, SDL_HAT_DOWN), hat(0, SDL_HAT_CENTERED),
                   hat(0, SDL_HAT_UP), axis(1, 32767)});  // down, down, up, then the stick down: entry 2
            ASSERT_TRUE(runMainLoopPass(screen));
            EXPECT_EQ(menu_screen::menuSelection, 2);
            queue({axis(1, 0), hat(0, SDL_HAT_CENTERED), axis(1, -32767), axis(1, 0), axis(1, -32767), axis(1, 0),
                   button(0, true)});  // the stick up twice, then CTRL
            ASSERT_TRUE(runMainLoopPass(screen));
            EXPECT_EQ(screenState, ScreenState::Play);
        }

        queue({button(1, true), button(1, false)});  // B: ESC, back to the menu
        ASSERT_TRUE(runMainLoopPass(screen));
        EXPECT_EQ(screenState, ScreenState::Menu);
        queue({button(1, true)});  // ESC in the menu: the game ends
        EXPECT_FALSE(runMainLoopPass(screen));
        EXPECT_EQ(screenState, ScreenState::Boot);
    }
}

// ---- A held direction walks the robot in play

class GamepadPlayTest : public PlayTest {
protected:
    void TearDown() override {
        gamepad::pad = gamepad::Gamepad{};
        PlayTest::TearDown();
    }
};

TEST_F(GamepadPlayTest, AHeldDirectionWalksStepAfterStepAndTheReleaseStopsIt) {
    // One event starts the walk and one ends it. For the left stick the end is 3000 rather than 0,
    // which is inside the release limit of 8192 and so must be enough.
    struct Way {
        const char* name;
        Layout layout;
        SDL_Event hold;
        SDL_Event letGo;
    };
    const Way ways[] = {
        {"d-pad", Layout::Controller, button(14, true), button(14, false)},
        {"left stick", Layout::Controller, axis(0, 24000), axis(0, 3000)},
        {"raw hat", Layout::Raw, hat(0, SDL_HAT_RIGHT), hat(0, SDL_HAT_CENTERED)},
        {"raw stick", Layout::Raw, axis(0, 32767), axis(0, 0)},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        gamepad::pad = gamepad::Gamepad{};
        gamepad::pad.layout = way.layout;
        // The round before ended in play, so that screen is left properly before the state is set
        // back and the level started again.
        leaveScreen(screen);
        screenState = ScreenState::Boot;
        startLevel(0);  // the robot at (10, 8) with free cells to its right up to 16
        ASSERT_EQ(play.level.playerX, 10);
        // The fake clock runs on from round to round, so times are measured from here.
        const Uint32 start = fakeTicks;

        // The hold is queued once and never repeated, so the second and third steps can come only
        // from the pad's remembered state.
        queue({way.hold});
        // The limit of 2000 ticks ends the loop after at most 200 passes if the robot does not
        // move; the check after the loop then reports it.
        while (play.level.playerX < 13 && fakeTicks - start < 2000) {
            fakeTicks += 10;
            ASSERT_TRUE(runMainLoopPass(screen));
        }
        ASSERT_EQ(play.level.playerX, 13) << "three steps while the direction is held";
        // Three steps have two full step times between their starts, so at least 602 ticks must
        // have passed on reaching column 13.
        EXPECT_GE(fakeTicks - start, 2 * 301u) << "each step takes its time";

        queue({way.letGo});
        // A hundred passes of 10 ticks make 1000, more than three step times, so a further step
        // would have shown itself by the end.
        for (int frame = 0; frame < 100; ++frame) {
            fakeTicks += 10;
            ASSERT_TRUE(runMainLoopPass(screen));
        }
        EXPECT_EQ(play.level.playerX, 13) << "the step under way ends, no other starts";
        EXPECT_EQ(play.stepTick, 0u);
    }
}

// ---- The switch

class GamepadSwitchTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The variable belongs to the process, so a value left set would reach the start-up of
        // later tests.
        unsetenv(gamepad::SwitchVariable);
        gamepad::pad = gamepad::Gamepad{};
    }
    testing_support::ScopedWorkingDirectory workingDirectory;
};

// Without a pad, the switch on or off, the game starts and plays by the keyboard;
// with it off, pushed pad events change nothing.
TEST_F(GamepadSwitchTest, WithoutAPadOrWithTheSwitchOffTheKeyboardAloneActs) {
    // The cast gives the list a single element type, which a bare nullptr beside string literals
    // would not. Null stands for an unset variable, a different case from one set to the empty
    // string.
    for (const char* value : {static_cast<const char*>(nullptr), "1", "0", "yes", ""}) {
        SCOPED_TRACE(value == nullptr ? "unset" : std::string("KULIBRIX_GAMEPAD=") + value);
        if (value == nullptr) {
            unsetenv(gamepad::SwitchVariable);
        } else {
            setenv(gamepad::SwitchVariable, value, 1);
        }
        SDL_Surface* screen = startUp();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(gamepad::pad.joystick, nullptr);
        EXPECT_EQ(gamepad::pad.layout, Layout::None);

        // Each event would leave a trace if it were taken: button 0 would leave the title, button
        // 9 would change the volume and the axis would hold RIGHT. The checks after the pass look
        // for these.
        queue({button(0, true), button(1, true), hat(0, SDL_HAT_UP), axis(0, 32767), button(9, true)});
        const int volume = MasterVolume;
        ASSERT_TRUE(runMainLoopPass(screen));
        EXPECT_EQ(screenState, ScreenState::Title);
        EXPECT_EQ(MasterVolume, volume);
        EXPECT_FALSE(gamepad::holds(SDLK_RIGHT));

        // An ordinary key press goes through the same queue and loop, so the unchanged state above
        // cannot come from a loop that handles no input at all.
        SDL_Event space{};
        space.type = SDL_KEYDOWN;
        space.key.type = SDL_KEYDOWN;
        space.key.state = SDL_PRESSED;
        space.key.keysym.sym = SDLK_SPACE;
        queue({space});
        ASSERT_TRUE(runMainLoopPass(screen));
        EXPECT_EQ(screenState, ScreenState::Menu);
        shutDown(screen);
        // Every round expects startUp to arrive at the title, so the state is put back to Boot
        // before the next one.
        screenState = ScreenState::Boot;
    }
}

// The list of one reading's keys is fixed: a push beyond it is refused and the events
// already in it stay as they were.
TEST(PadKeyEventsTest, AFullListRefusesThePushAndKeepsItsEvents) {
    gamepad::KeyEvents keys;
    for (int i = 0; i < gamepad::KeyEvents::Capacity; ++i) ASSERT_EQ(keys.push(SDL_PRESSED, SDLK_TAB), -1);
    EXPECT_EQ(keys.push(SDL_RELEASED, SDLK_ESCAPE), 0);
    EXPECT_EQ(keys.count, gamepad::KeyEvents::Capacity);
    for (const gamepad::KeyEvent& event : keys) EXPECT_EQ(event.symbol, SDLK_TAB);
}

TEST(PadLayoutTest, NoHatAndFifteenButtonsIsTheControllerLayout) {
    // The controller layout has its d-pad on buttons 11 to 14, so it needs at least 15 buttons:
    // with 14 the last number is 13 and RIGHT would be missing. Any hat means the raw layout,
    // however many buttons there are.
    EXPECT_EQ(gamepad::layoutOf(0, 22), Layout::Controller);  // as sdl12-compat shows a game controller
    EXPECT_EQ(gamepad::layoutOf(0, 15), Layout::Controller);
    EXPECT_EQ(gamepad::layoutOf(0, 14), Layout::Raw);
    EXPECT_EQ(gamepad::layoutOf(1, 22), Layout::Raw);  // a d-pad reported as a hat
    EXPECT_EQ(gamepad::layoutOf(0, 0), Layout::Raw);
}

}  // namespace
}  // namespace kulibrix
