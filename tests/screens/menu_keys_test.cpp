// The main menu's keys: UP and DOWN move the highlight with the menu sound, left CTRL
// and left ALT confirm, ESC exits, RETURN switches the tune, releases do nothing, and
// every way back into the menu highlights Start Game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "assets/pictures.h"
#include "assets/sounds.h"
#include "expected_frame.h"
#include "persist/progress_file.h"
#include "play/play_context.h"
#include "play/play_screen.h"
#include "screen_walk.h"
#include "screens/credits_screen.h"
#include "screens/menu_screen.h"

namespace kulibrix {
namespace {

using testing_support::frameMatches;
using testing_support::frameOfPicture;
using testing_support::keyName;
using testing_support::overlayPicture;
using testing_support::quitIsQueued;
using testing_support::ScreenWalkTest;
using testing_support::writeFile;

// Every test here starts with recording audio, because requestsOf is what tells a key that plays
// the menu sound from one that must stay silent.
class MenuTest : public ScreenWalkTest {
protected:
    void SetUp() override {
        ScreenWalkTest::SetUp();
        openRecordingAudio();
    }

    // A menu with the given entry highlighted, reached by DOWN presses; the sounds of
    // those presses have to end before the test counts its own.
    void reachMenuAt(int entry) {
        reachMenu();
        // The highlight starts at 0 on entering the menu, so the number of presses equals the
        // entry wanted.
        for (int i = 0; i < entry; ++i) press(SDLK_DOWN);
        ASSERT_EQ(menu_screen::menuSelection, entry);
        // Channel -1 stands for all mixer channels. The confirm tests expect no menu sound at all
        // after this helper, although it may just have pressed DOWN three times.
        Mix_HaltChannel(-1);
    }
};

// ---- UP and DOWN

struct Move {
    int from;
    SDLKey key;
    int to;
    // GoogleTest finds this function through the argument type and uses it to describe a failing
    // case in words instead of raw bytes.
    friend void PrintTo(const Move& m, std::ostream* out) {
        *out << (m.key == SDLK_UP ? "UP" : "DOWN") << " from " << m.from << " to " << m.to;
    }
};

class MenuMoveTest : public MenuTest, public ::testing::WithParamInterface<Move> {};

TEST_P(MenuMoveTest, MovesTheHighlightWithOneMenuSoundAndStays) {
    const Move& move = GetParam();
    reachMenuAt(move.from);
    // The pointer is compared again at the end. A different surface would mean that the menu had
    // been left and set up anew instead of staying open.
    SDL_Surface* background = menu_screen::background;

    press(move.key);
    EXPECT_EQ(menu_screen::menuSelection, move.to);
    EXPECT_EQ(requestsOf(MenuSelectSound), 1);

    release(move.key);
    EXPECT_EQ(menu_screen::menuSelection, move.to) << "the release moved the highlight again";
    EXPECT_EQ(requestsOf(MenuSelectSound), 1) << "the release played the sound again";
    EXPECT_EQ(screenState, ScreenState::Menu);
    EXPECT_EQ(menu_screen::background, background);
}

INSTANTIATE_TEST_SUITE_P(EveryEntry, MenuMoveTest,
                         ::testing::Values(Move{0, SDLK_UP, 3}, Move{1, SDLK_UP, 0}, Move{2, SDLK_UP, 1},
                                           Move{3, SDLK_UP, 2}, Move{0, SDLK_DOWN, 1}, Move{1, SDLK_DOWN, 2},
                                           Move{2, SDLK_DOWN, 3}, Move{3, SDLK_DOWN, 0}),
                         [](const auto& info) {
                             return std::string(info.param.key == SDLK_UP ? "Up" : "Down") + "From" +
                                    std::to_string(info.param.from);
                         });

TEST_F(MenuTest, EveryPressPlaysTheMenuSoundOnce) {
    reachMenu();
    constexpr SDLKey Presses[] = {SDLK_DOWN, SDLK_DOWN, SDLK_UP, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN};
    int expectedSelection = 0;
    int expectedSounds = 0;
    for (SDLKey key : Presses) {
        press(key);
        release(key);
        // Going up adds 3 instead of subtracting 1, which keeps the value from turning negative
        // before the remainder is taken. The six presses lead to 1, 2, 1, 2, 3 and 0.
        expectedSelection = (expectedSelection + (key == SDLK_UP ? 3 : 1)) % 4;
        ++expectedSounds;
        ASSERT_EQ(menu_screen::menuSelection, expectedSelection);
        // The sounds are not halted between presses, so the count grows by one each time and ends
        // at 6.
        ASSERT_EQ(requestsOf(MenuSelectSound), expectedSounds);
    }
}

// ---- Confirm and exit

enum class Confirm { LeftCtrl, LeftAlt, Escape };

struct ConfirmCase {
    int entry;
    Confirm key;
    friend void PrintTo(const ConfirmCase& c, std::ostream* out) {
        *out << "key " << static_cast<int>(c.key) << " on entry " << c.entry;
    }
};

SDLKey keyOf(Confirm key) {
    return key == Confirm::LeftCtrl ? SDLK_LCTRL : key == Confirm::LeftAlt ? SDLK_LALT : SDLK_ESCAPE;
}

// A level index counted from 0, and different from the 0 that Start Game gives, so the two choices
// cannot be confused.
constexpr int StoredLevel = 7;

class MenuConfirmTest : public MenuTest, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(MenuConfirmTest, ActsOnTheHighlightedEntryWithoutTheMenuSound) {
    const ConfirmCase& c = GetParam();
    // The file holds one raw byte of value 7, not the digit '7'. It is written before
    // openProgressFile so that the stored level is there to be read.
    writeFile("data/password.ini", std::string(1, static_cast<char>(StoredLevel)));
    openProgressFile();
    reachMenuAt(c.entry);

    press(keyOf(c.key));

    EXPECT_EQ(requestsOf(MenuSelectSound), 0);
    // Leaving the menu sets its picture pointers to null. This holds for every choice, whichever
    // screen follows.
    EXPECT_EQ(menu_screen::background, nullptr) << "the menu was not left";
    EXPECT_EQ(menu_screen::highlightSheet, nullptr);
    // ESC acts as Exit on any entry, while the two confirm keys act on the highlighted one. ESC on
    // entry 0 must therefore quit and not start a game.
    const int acted = c.key == Confirm::Escape ? ExitChoice : c.entry;
    switch (acted) {
        case StartGameChoice:
        case ResumeChoice:
            ASSERT_EQ(screenState, ScreenState::Play);
            EXPECT_TRUE(play_screen::picturesReady());
            // Start Game begins at index 0 whatever the file holds; Resume takes the stored 7.
            EXPECT_EQ(play.levelIndex, acted == StartGameChoice ? 0 : StoredLevel);
            EXPECT_FALSE(quitIsQueued());
            break;
        case CreditsChoice:
            EXPECT_EQ(screenState, ScreenState::Credits);
            EXPECT_NE(credits_screen::picture, nullptr);
            EXPECT_FALSE(quitIsQueued());
            break;
        // Exit leaves no screen open: the state goes back to Boot and a quit event waits in the
        // queue.
        default:
            EXPECT_EQ(screenState, ScreenState::Boot);
            EXPECT_TRUE(quitIsQueued());
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEntry, MenuConfirmTest,
                         ::testing::Values(ConfirmCase{0, Confirm::LeftCtrl}, ConfirmCase{1, Confirm::LeftCtrl},
                                           ConfirmCase{2, Confirm::LeftCtrl}, ConfirmCase{3, Confirm::LeftCtrl},
                                           ConfirmCase{0, Confirm::LeftAlt}, ConfirmCase{1, Confirm::LeftAlt},
                                           ConfirmCase{2, Confirm::LeftAlt}, ConfirmCase{3, Confirm::LeftAlt},
                                           ConfirmCase{0, Confirm::Escape}, ConfirmCase{1, Confirm::Escape},
                                           ConfirmCase{2, Confirm::Escape}, ConfirmCase{3, Confirm::Escape}),
                         [](const auto& info) {
                             const char* key = info.param.key == Confirm::LeftCtrl  ? "LeftCtrl"
                                               : info.param.key == Confirm::LeftAlt ? "LeftAlt"
                                                                                    : "Escape";
                             return std::string(key) + "OnEntry" + std::to_string(info.param.entry);
                         });

// ---- RETURN and releases

TEST_F(MenuTest, ReturnSwitchesTheTuneAndChangesNothingElse) {
    const auto tune = std::filesystem::path(KULIBRIX_SOURCE_DIR) / "data" / "game.mod";
    // The tune is read from the source tree. Without the file the test is skipped instead of
    // failing.
    if (!std::filesystem::exists(tune)) GTEST_SKIP() << "no tune yet at " << tune;
    GameMusic = Mix_LoadMUS(tune.c_str());
    ASSERT_NE(GameMusic, nullptr) << Mix_GetError();
    reachMenuAt(2);
    SDL_Surface* background = menu_screen::background;
    // The sequence below begins with 1, so it only makes sense if nothing is playing yet.
    ASSERT_EQ(Mix_PlayingMusic(), 0);

    // Starts the tune, stops it and starts it again, which shows that RETURN works both ways more
    // than once.
    for (int expectedPlaying : {1, 0, 1}) {
        press(SDLK_RETURN);
        EXPECT_EQ(Mix_PlayingMusic(), expectedPlaying);
        release(SDLK_RETURN);
        EXPECT_EQ(Mix_PlayingMusic(), expectedPlaying) << "the release switched the tune";
        EXPECT_EQ(screenState, ScreenState::Menu);
        EXPECT_EQ(menu_screen::menuSelection, 2);
        EXPECT_EQ(menu_screen::background, background);
        EXPECT_EQ(requestsOf(MenuSelectSound), 0);
    }
    EXPECT_FALSE(quitIsQueued());

    // The third press leaves the tune playing. It is halted and freed, and the global pointer is
    // cleared so that later code does not find a freed tune.
    Mix_HaltMusic();
    Mix_FreeMusic(GameMusic);
    GameMusic = nullptr;
}

TEST_F(MenuTest, ReleasesAndOtherKeysChangeNothing) {
    reachMenuAt(2);
    SDL_Surface* background = menu_screen::background;
    constexpr SDLKey Released[] = {SDLK_UP,     SDLK_DOWN,   SDLK_LCTRL, SDLK_LALT,
                                   SDLK_ESCAPE, SDLK_RETURN, SDLK_SPACE};
    for (SDLKey key : Released) release(key);
    constexpr SDLKey Pressed[] = {SDLK_LEFT, SDLK_RIGHT, SDLK_SPACE, SDLK_RCTRL,     SDLK_RALT, SDLK_KP_ENTER,
                                  SDLK_F1,   SDLK_a,     SDLK_TAB,   SDLK_BACKSPACE, SDLK_F4};
    for (SDLKey key : Pressed) {
        press(key);
        ASSERT_EQ(screenState, ScreenState::Menu) << keyName(key);
        ASSERT_EQ(menu_screen::menuSelection, 2) << keyName(key);
    }
    EXPECT_EQ(menu_screen::background, background);
    EXPECT_EQ(requestsOf(MenuSelectSound), 0);
    EXPECT_FALSE(quitIsQueued());
}

// ---- Every way into the menu highlights Start Game

enum class WayIn { FromTitle, FromCredits, FromPlayByEscape, FromResumeWithAnEmptyProgressFile };

class MenuEntryTest : public MenuTest, public ::testing::WithParamInterface<WayIn> {
protected:
    // Ends with the menu entered afresh, after it was last left on another entry.
    void walkIn(WayIn way) {
        switch (way) {
            case WayIn::FromTitle:
                // This way does not pass through an earlier menu, so the selection is set by hand.
                // Otherwise a highlight that was not reset could still be 0 by chance.
                menu_screen::menuSelection = ExitChoice;  // as if left on Exit before
                reachTitle();
                press(SDLK_SPACE);
                return;
            case WayIn::FromCredits:
                // Both the confirm key and the way back are real key presses, so the menu is left
                // on Credits before it is entered again.
                reachMenuAt(CreditsChoice);
                press(SDLK_LCTRL);
                ASSERT_EQ(screenState, ScreenState::Credits);
                press(SDLK_ESCAPE);
                return;
            case WayIn::FromPlayByEscape:
                // One raw byte, level index 4, so that Resume has a level to open and play can be
                // left with ESC.
                writeFile("data/password.ini", "\x04");
                openProgressFile();
                reachMenuAt(ResumeChoice);
                press(SDLK_LALT);
                ASSERT_EQ(screenState, ScreenState::Play);
                press(SDLK_ESCAPE);
                return;
            case WayIn::FromResumeWithAnEmptyProgressFile:
                // With no byte to read, Resume ends in the menu again. The highlight was on Resume
                // when the key was pressed, so finding it at 0 shows that the menu was entered
                // afresh.
                writeFile("data/password.ini", "");
                openProgressFile();
                reachMenuAt(ResumeChoice);
                press(SDLK_LCTRL);
                return;
        }
    }
};

TEST_P(MenuEntryTest, HighlightsStartGame) {
    walkIn(GetParam());
    // Checked here for all four ways, since walkIn itself asserts only the stops in between.
    ASSERT_EQ(screenState, ScreenState::Menu);
    EXPECT_EQ(menu_screen::menuSelection, 0);

    paintScreen();
    drawScreen(screen);
    auto expected = frameOfPicture(screen, xpm::MenuBackground);
    // The top 195 by 30 pixels of the sheet go to (65, 90), over the background. Comparing the
    // whole frame also catches a highlight left on another entry, which the selection number alone
    // would not show.
    overlayPicture(expected, screen, xpm::MenuHighlightSheet, {0, 0, 195, 30}, 65, 90);
    EXPECT_TRUE(frameMatches(screen, expected));
}

std::string wayName(WayIn way) {
    switch (way) {
        case WayIn::FromTitle:
            return "FromTitle";
        case WayIn::FromCredits:
            return "FromCredits";
        case WayIn::FromPlayByEscape:
            return "FromPlayByEscape";
        case WayIn::FromResumeWithAnEmptyProgressFile:
            return "FromResumeWithAnEmptyProgressFile";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(EveryWay, MenuEntryTest,
                         ::testing::Values(WayIn::FromTitle, WayIn::FromCredits, WayIn::FromPlayByEscape,
                                           WayIn::FromResumeWithAnEmptyProgressFile),
                         [](const auto& info) { return wayName(info.param); });

}  // namespace
}  // namespace kulibrix
