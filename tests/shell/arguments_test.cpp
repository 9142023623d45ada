// The game's command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/arguments.h"

namespace kulibrix {
namespace {

struct ArgumentsCase {
    std::vector<const char*> argv;
    Request request;
    std::string levelsPath;
    std::string refusal;
};

TEST(GameArguments, TakesALevelsFileHelpOrVersionAndRefusesTheRestInOneLine) {
    const std::vector<ArgumentsCase> cases = {
        {{"kulibrix"}, Request::Play, "", ""},
        {{"kulibrix", "--levels", "a b.kulibrix-levels"}, Request::Play, "a b.kulibrix-levels", ""},
        {{"kulibrix", "--levels", "--help"}, Request::Play, "--help", ""},
        {{"kulibrix", "--help"}, Request::Help, "", ""},
        {{"kulibrix", "--levels", "x", "--version"}, Request::Version, "", ""},
        {{"kulibrix", "--levels"}, Request::Refused, "", "kulibrix: --levels needs a file; try kulibrix --help"},
        {{"kulibrix", "--levels", ""},
         Request::Refused,
         "",
         "kulibrix: --levels needs a file; try kulibrix --help"},
        {{"kulibrix", "--levels", "a", "--levels", "b"},
         Request::Refused,
         "",
         "kulibrix: --levels is given twice; try kulibrix --help"},
        {{"kulibrix", "level.kulibrix-levels"},
         Request::Refused,
         "",
         "kulibrix: unknown argument 'level.kulibrix-levels'; try kulibrix --help"},
        {{"kulibrix", "-h"}, Request::Refused, "", "kulibrix: unknown argument '-h'; try kulibrix --help"},
    };
    for (const ArgumentsCase& c : cases) {
        std::string line;
        for (const char* argument : c.argv) line += std::string(argument) + " ";
        SCOPED_TRACE(line);
        const Arguments read = readArguments(static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_EQ(read.request, c.request);
        EXPECT_EQ(read.levelsPath, c.levelsPath);
        EXPECT_EQ(read.refusal, c.refusal);
    }
}

}  // namespace
}  // namespace kulibrix
