// Moving between screens: the transition table, the resume path and the Boot state.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "game_fixture.h"
#include "persist/progress_file.h"
#include "play/level_record.h"
#include "play/play_context.h"
#include "play/play_screen.h"
#include "screens/credits_screen.h"
#include "screens/menu_screen.h"
#include "screens/title_screen.h"
#include "shell/screen_machine.h"
#include "shell/walk_to_level.h"

namespace kulibrix {
namespace {

using testing_support::GameTest;
using testing_support::quitIsQueued;
using testing_support::readFile;
using testing_support::writeFile;

// Which screen holds pictures right now; at most one ever does.
ScreenState screenHoldingPictures() {
    // Boot is the answer when no screen holds a picture, so a test that expects Boot also checks
    // that everything was released.
    int holders = 0;
    ScreenState holder = ScreenState::Boot;
    // The comma makes the count and the assignment one statement, so the if governs both. Split at
    // a semicolon, the assignment would run whatever the pointer holds.
    if (title_screen::picture != nullptr) ++holders, holder = ScreenState::Title;
    if (credits_screen::picture != nullptr) ++holders, holder = ScreenState::Credits;
    if (menu_screen::background != nullptr) ++holders, holder = ScreenState::Menu;
    if (play_screen::picturesReady()) ++holders, holder = ScreenState::Play;
    EXPECT_LE(holders, 1) << "pictures of a screen that was left are still held";
    return holder;
}

class ScreenMachineTest : public GameTest {
protected:
    // Walks from Boot to the given state the way the player would.
    void reach(ScreenState state, int levelIndex = 0) {
        if (state == ScreenState::Title) {
            changeScreen(screen, 0);  // Boot -> Title
        } else if (state == ScreenState::Menu) {
            walkToMenu(screen);
        } else if (state == ScreenState::Credits) {
            walkToMenu(screen);
            changeScreen(screen, CreditsChoice);
        } else {
            walkToLevel(screen, levelIndex);
        }
    }
};

// The from state decides what argument means: a menu choice in Menu, a level index or BackToMenu
// in Play. The Title and Credits rows pass odd values to show that these screens ignore it.
struct Transition {
    // Also the suffix of the generated test's name, so it must be unique in its table and made of
    // letters and digits.
    const char* name;
    ScreenState from;
    int argument;
    ScreenState to;
    friend void PrintTo(const Transition& t, std::ostream* out) { *out << t.name; }
};

class TransitionTableTest : public ScreenMachineTest, public ::testing::WithParamInterface<Transition> {};

TEST_P(TransitionTableTest, LeavesTheOldScreenAndEntersTheNew) {
    const Transition& t = GetParam();
    // The fixture starts in Boot and reach() cannot stop there, so this row only checks the
    // starting state.
    if (t.from == ScreenState::Boot) {
        ASSERT_EQ(screenState, ScreenState::Boot);
    } else {
        reach(t.from);
        ASSERT_EQ(screenState, t.from);
    }
    changeScreen(screen, t.argument);
    EXPECT_EQ(screenState, t.to);
    // For MenuExit this expects Boot, meaning that no screen holds a picture any more.
    EXPECT_EQ(screenHoldingPictures(), t.to);
}

INSTANTIATE_TEST_SUITE_P(
    EveryRow, TransitionTableTest,
    ::testing::Values(Transition{"BootToTitle", ScreenState::Boot, 0, ScreenState::Title},
                      Transition{"TitleAnyArgument", ScreenState::Title, 7, ScreenState::Menu},
                      Transition{"TitleMinusOne", ScreenState::Title, -1, ScreenState::Menu},
                      Transition{"CreditsAnyArgument", ScreenState::Credits, 2, ScreenState::Menu},
                      Transition{"MenuStartGame", ScreenState::Menu, StartGameChoice, ScreenState::Play},
                      Transition{"MenuCredits", ScreenState::Menu, CreditsChoice, ScreenState::Credits},
                      Transition{"MenuExit", ScreenState::Menu, ExitChoice, ScreenState::Boot},
                      Transition{"PlayBackToMenu", ScreenState::Play, BackToMenu, ScreenState::Menu},
                      Transition{"PlayAnotherLevel", ScreenState::Play, 17, ScreenState::Play}),
    [](const auto& info) { return std::string(info.param.name); });

// Indices count from 0 and level numbers from 1, so argument 17 gives levelIndex 17 and
// levelNumber 18.
TEST_F(ScreenMachineTest, StartGameEntersTheFirstLevelAndAPlayArgumentEntersThatLevel) {
    reach(ScreenState::Play);
    EXPECT_EQ(play.levelIndex, 0);
    EXPECT_EQ(play.level.levelNumber, 1);
    changeScreen(screen, 17);
    EXPECT_EQ(play.levelIndex, 17);
    EXPECT_EQ(play.level.levelNumber, 18);
}

// The walk the tests, the tools and the benchmarks share reaches the menu and a level
// from every screen, with only the screen reached holding pictures.
TEST_F(ScreenMachineTest, TheWalkReachesTheMenuAndALevelFromEveryScreen) {
    for (const ScreenState from :
         {ScreenState::Boot, ScreenState::Title, ScreenState::Menu, ScreenState::Credits, ScreenState::Play}) {
        SCOPED_TRACE(static_cast<int>(from));
        for (const int levelIndex : {0, 12}) {
            if (from != ScreenState::Boot) reach(from);
            EXPECT_EQ(walkToLevel(screen, levelIndex), -1);
            EXPECT_EQ(screenState, ScreenState::Play);
            EXPECT_EQ(play.levelIndex, levelIndex);
            EXPECT_EQ(play.level.levelNumber, levelIndex + 1);
            EXPECT_EQ(screenHoldingPictures(), ScreenState::Play);
            leaveScreen(screen);
            screenState = ScreenState::Boot;
        }
        if (from != ScreenState::Boot) reach(from);
        EXPECT_EQ(walkToMenu(screen), -1);
        EXPECT_EQ(screenHoldingPictures(), ScreenState::Menu);
        leaveScreen(screen);
        screenState = ScreenState::Boot;
    }
}

TEST_F(ScreenMachineTest, ExitReleasesTheMenuAndQueuesAQuitRequest) {
    reach(ScreenState::Menu);
    // Rules out a quit request left by the walk to the menu, so the one found at the end comes
    // from Exit.
    ASSERT_FALSE(quitIsQueued());
    changeScreen(screen, ExitChoice);
    EXPECT_EQ(screenState, ScreenState::Boot);
    EXPECT_EQ(menu_screen::background, nullptr);
    EXPECT_EQ(menu_screen::highlightSheet, nullptr);
    EXPECT_TRUE(quitIsQueued());
}

TEST_F(ScreenMachineTest, BootIgnoresKeysAndDrawsNothing) {
    paintScreen();
    const Uint32 painted = pixelAt(160, 120);
    for (SDLKey key : {SDLK_SPACE, SDLK_ESCAPE, SDLK_RETURN, SDLK_LCTRL, SDLK_UP}) press(key);
    drawScreen(screen);
    EXPECT_EQ(screenState, ScreenState::Boot);
    EXPECT_EQ(pixelAt(160, 120), painted);
    // The corner is compared with the colour read at the centre, which relies on paintScreen()
    // giving both the same colour.
    EXPECT_EQ(pixelAt(0, 0), painted);
}

TEST_F(ScreenMachineTest, AnExtraLeaveFreesNothing) {
    reach(ScreenState::Menu);
    leaveScreen(screen);
    leaveScreen(screen);  // would free twice if leave did not mark its pictures absent
    EXPECT_EQ(menu_screen::background, nullptr);
}

// ---- Resume: the Menu's second entry, decided again from the Play state.

struct ResumeCase {
    // bytes counts only when fileExists is true, and expectedLevel only when expected is Play;
    // other rows fill them with "" and 0.
    const char* name;
    bool fileExists;
    std::string bytes;
    ScreenState expected;
    int expectedLevel;
    friend void PrintTo(const ResumeCase& c, std::ostream* out) { *out << c.name; }
};

class ResumeTest : public ScreenMachineTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumeTest, EntersTheStoredLevelOrReturnsToAFreshMenu) {
    const ResumeCase& c = GetParam();
    // The file must be in place before openProgressFile(), which creates one for level 0 if there
    // is none. That is why CreatedAtThisStart resumes at level 0 while EmptyFile, with no byte to
    // read, goes back to the menu.
    if (c.fileExists) writeFile("data/password.ini", c.bytes);
    openProgressFile();
    reach(ScreenState::Menu);
    // Moves the highlight off entry 0, so that finding 0 after a refused resume proves the menu
    // was entered anew.
    menu_screen::menuSelection = ResumeChoice;
    SDL_Surface* oldBackground = menu_screen::background;
    ASSERT_NE(oldBackground, nullptr);

    changeScreen(screen, ResumeChoice);

    EXPECT_EQ(screenState, c.expected);
    EXPECT_EQ(screenHoldingPictures(), c.expected);
    if (c.expected == ScreenState::Play) {
        EXPECT_EQ(play.levelIndex, c.expectedLevel);
        EXPECT_EQ(play.level.levelNumber, c.expectedLevel + 1);
    } else {
        EXPECT_EQ(menu_screen::menuSelection, 0) << "a fresh menu highlights Start Game";
        EXPECT_NE(menu_screen::background, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    StoredBytes, ResumeTest,
    ::testing::Values(ResumeCase{"CreatedAtThisStart", false, "", ScreenState::Play, 0},
                      ResumeCase{"EmptyFile", true, "", ScreenState::Menu, 0},
                      ResumeCase{"FirstLevel", true, std::string(1, '\0'), ScreenState::Play, 0},
                      ResumeCase{"Twelve", true, "\x0C", ScreenState::Play, 12},
                      ResumeCase{"FinalLevel", true, std::string(1, static_cast<char>(LevelCount - 1)),
                                 ScreenState::Play, LevelCount - 1},
                      ResumeCase{"OnlyTheFirstByteCounts", true, "\x05\x10\x11", ScreenState::Play, 5},
                      ResumeCase{"OnePastTheFinalIsNoLevel", true, std::string(1, static_cast<char>(LevelCount)),
                                 ScreenState::Menu, 0},
                      ResumeCase{"HighByte", true, "\xFF", ScreenState::Menu, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Resume where the player may not write: the stored level is read all the same

class ReadOnlyResumeTest : public ScreenMachineTest {
protected:
    // The player's directory "player", holding the level 12, made read-only: for root
    // (whom permissions do not stop) by a read-only bind mount onto itself.
    void SetUp() override {
        ScreenMachineTest::SetUp();
        std::filesystem::create_directories("player/data");
        writeFile("player/data/password.ini", "\x0C");
        if (geteuid() == 0) {
            if (mount("player", "player", nullptr, MS_BIND, nullptr) != 0) {
                GTEST_SKIP() << "a bind mount cannot be made here: " << std::strerror(errno);
            }
            // Set before the remount is tried: if that fails, the test is skipped but TearDown
            // still runs and must undo the first mount.
            mounted_ = true;
            // Linux ignores MS_RDONLY on the call that makes a bind mount, hence this second one.
            // MS_BIND beside MS_REMOUNT limits the change to this mount point instead of the whole
            // file system.
            if (mount(nullptr, "player", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
                GTEST_SKIP() << "the bind mount cannot be made read-only here: " << std::strerror(errno);
            }
        } else {
            chmod("player/data/password.ini", 0444);
            // The directory needs this as well as the file, since replacing a file by rename asks
            // for write permission on its directory only.
            chmod("player/data", 0555);
        }
        // Entered only after mounting: a working directory chosen earlier would stay in the
        // writable directory beneath the mount.
        ASSERT_EQ(chdir("player"), 0);
    }

    // The order matters. The process first steps out of the mount, then detaches it, and only then
    // restores the mode, which a read-only mount would refuse. Without write permission on
    // player/data an ordinary user could not delete the files in it.
    void TearDown() override {
        ScreenMachineTest::TearDown();
        std::filesystem::current_path(workingDirectory.path());
        if (mounted_) umount2("player", MNT_DETACH);
        chmod("player/data", 0755);
    }

    // True once the bind mount exists; it also tells the test which refusal to expect.
    bool mounted_ = false;
};

TEST_F(ReadOnlyResumeTest, EntersTheStoredLevelAndNamesACompletionItCannotStore) {
    ::testing::internal::CaptureStderr();
    openProgressFile();
    // Opening a file that can only be read must print nothing. The text is fetched before the next
    // capture starts because GoogleTest allows one stderr capture at a time.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    reach(ScreenState::Menu);
    menu_screen::menuSelection = ResumeChoice;
    changeScreen(screen, ResumeChoice);
    EXPECT_EQ(screenState, ScreenState::Play);
    EXPECT_EQ(play.levelIndex, 12);

    ::testing::internal::CaptureStderr();
    writeProgress(12);
    const std::string said = ::testing::internal::GetCapturedStderr();
    // A read-only mount fails with EROFS, missing permission bits with EACCES, and the message
    // carries the system's text for either.
    const char* refusal = mounted_ ? "Read-only file system" : "Permission denied";
    EXPECT_EQ(said, std::string("Kulibrix: cannot store the progress in data/password.ini: ") + refusal + "\n");
    EXPECT_EQ(readProgress(), 12);
    EXPECT_EQ(readFile("data/password.ini"), "\x0C");
}

}  // namespace
}  // namespace kulibrix
