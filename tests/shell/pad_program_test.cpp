// The real program on sdl12-compat with an SDL 2 virtual game controller in its
// process (tests/pad_player): with the switch on it plays from the title through the
// menu to a cleared level 1 and back out without a key; with it off the controller is
// never opened and its presses change nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "subprocess.h"
#include "temp_dir.h"

namespace kulibrix {
namespace {

using namespace std::chrono_literals;
using testing_support::readFile;
using testing_support::ScopedWorkingDirectory;

// Level 1's committed solution, as d-pad letters.
std::string levelOneMoves() {
    std::ifstream solutions(std::string(KULIBRIX_SOURCE_DIR) + "/tools/solver/solutions.txt");
    for (std::string line; std::getline(solutions, line);) {
        if (line.rfind("0 ", 0) == 0) return line.substr(2);
    }
    return "";
}

struct GameRun {
    int status;
    std::string errors;
};

GameRun playWithController(const std::string& script, bool switchOn, const std::string& giveUp) {
    ScopedWorkingDirectory directory;
    std::vector<std::string> environment = {
        "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "SDL12COMPAT_USE_GAME_CONTROLLERS=1",
        "SDL_GAMECONTROLLER_USE_BUTTON_LABELS=0",
        // The dummy driver's window never has the keyboard focus, without which SDL 2
        // drops pad input.
        "SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1", std::string("LD_PRELOAD=") + KULIBRIX_PAD_PLAYER,
        "PAD_PLAYER_SCRIPT=" + script, "PAD_PLAYER_GIVE_UP=" + giveUp};
    if (switchOn) environment.push_back("KULIBRIX_GAMEPAD=1");
    // The player is not sanitized and comes before the sanitizers' runtime.
    for (std::string& setting : testing_support::sanitizerEnvironment("verify_asan_link_order=0")) {
        environment.push_back(std::move(setting));
    }
    auto game = testing_support::startGame(directory.path(), environment, true);
    EXPECT_GT(game.pid, 0);
    EXPECT_EQ(testing_support::readAll(game), "");
    GameRun run{0, testing_support::readAllErrors(game)};
    run.status = testing_support::waitForExit(game, 200s);
    EXPECT_EQ(readFile(directory.path() / "data/password.ini"), std::string(1, switchOn ? '\1' : '\0'))
        << run.errors;
    return run;
}

TEST(PadProgramTest, AControllerPlaysFromTheTitleToAClearedLevelAndBackOut) {
    const std::string moves = levelOneMoves();
    ASSERT_FALSE(moves.empty()) << "tools/solver/solutions.txt has no line for level 1";
    // A leaves the title, A starts the game, the solution on the d-pad, a rest while
    // the completion banner gives way to level 2, B back to the menu, B out of the game.
    const std::string script = "AA" + moves + ".BB";
    const int presses = static_cast<int>(moves.size()) + 4;

    const GameRun run = playWithController(script, true, "10000");
    EXPECT_EQ(run.status, 0) << run.errors;
    // The last B ends the program, so no frame shows it.
    EXPECT_NE(run.errors.find("SDL_JoystickOpen called 1 times; " + std::to_string(presses - 1) + " of " +
                              std::to_string(presses) + " presses seen"),
              std::string::npos)
        << run.errors;
}

TEST(PadProgramTest, WithoutTheSwitchTheControllerIsNeverOpenedAndChangesNothing) {
    const GameRun run = playWithController("A", false, "1500");
    EXPECT_EQ(run.status, 0) << run.errors;  // the player ends it with SIGTERM
    EXPECT_NE(run.errors.find("press 1 (A) not seen"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("SDL_JoystickOpen called 0 times; 0 of 1 presses seen"), std::string::npos)
        << run.errors;
}

}  // namespace
}  // namespace kulibrix
