// The texts that name the game's keys agree with its key tables: the README's tables of
// keys and pad buttons, the manual page's pad buttons, the controls the credits
// picture draws (its generator's lines; the picture itself is not redrawn by the build),
// and the browser page's touch buttons and the keys it keeps from the browser.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/game_keys.h"

namespace kulibrix {
namespace {

std::string sourceFile(const std::string& path) {
    std::ifstream in(std::string(KULIBRIX_SOURCE_DIR) + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    return first == std::string::npos ? "" : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

struct Row {
    std::string where;
    std::string keys;
    std::string does;
};

// The rows of the first table after HEADING, without its header and rule.
std::vector<Row> tableAfter(const std::string& text, const std::string& heading) {
    std::vector<Row> rows;
    std::istringstream lines(text.substr(text.find(heading)));
    std::string line;
    bool inTable = false;
    while (std::getline(lines, line)) {
        if (line.rfind('|', 0) != 0) {
            if (inTable) break;
            continue;
        }
        inTable = true;
        std::vector<std::string> cells;
        std::istringstream parts(line.substr(1));
        std::string cell;
        while (std::getline(parts, cell, '|')) cells.push_back(trimmed(cell));
        if (cells.size() >= 3) rows.push_back({cells[0], cells[1], cells[2]});
    }
    if (rows.size() >= 2) rows.erase(rows.begin(), rows.begin() + 2);  // header and rule
    return rows;
}

bool rowSays(const Row& row, const keys::KeyMeaning& meaning) {
    return row.where == meaning.where && row.does.find(meaning.does) != std::string::npos;
}

const char* nameOf(SDLKey key) {
    for (const keys::KeyMeaning& meaning : keys::KeyTable)
        if (meaning.key == key) return meaning.name;
    return "(no name)";
}

TEST(GameKeysText, TheReadmesKeyTableNamesEachMeaningsKeyAndNoOther) {
    const std::vector<Row> rows = tableAfter(sourceFile("README.md"), "## Playing");
    ASSERT_FALSE(rows.empty()) << "no key table below the README's \"## Playing\"";
    for (const keys::KeyMeaning& meaning : keys::KeyTable) {
        bool found = false;
        for (const Row& row : rows)
            found = found || (rowSays(row, meaning) && row.keys.find(meaning.name) != std::string::npos);
        EXPECT_TRUE(found) << "no row \"| " << meaning.where << " | " << meaning.name << " | " << meaning.does
                           << " |\"";
    }
    // A row that tells what some keys of the table do names those keys alone.
    for (const Row& row : rows) {
        std::string rest = row.keys;
        bool covered = false;
        for (const keys::KeyMeaning& meaning : keys::KeyTable) {
            if (!rowSays(row, meaning)) continue;
            covered = true;
            if (const auto at = rest.find(meaning.name); at != std::string::npos)
                rest.erase(at, std::string(meaning.name).size());
        }
        for (const char* separator : {" / ", ", ", " or "})
            for (auto at = rest.find(separator); at != std::string::npos; at = rest.find(separator))
                rest.erase(at, std::string(separator).size());
        if (covered) {
            EXPECT_EQ(trimmed(rest), "")
                << "the row \"" << row.where << " | " << row.keys << "\" names keys the table does not give it";
        }
    }
}

// What a text says a pad button presses: the README's pad table, the manual page's
// GAMEPAD entries (".B A" then "left CTRL: ...") and both texts' raw joystick.
TEST(GameKeysText, TheReadmeAndTheManualPageGiveEachPadButtonItsKey) {
    const std::vector<Row> rows = tableAfter(sourceFile("README.md"), "| Pad (game-controller layout)");
    const std::string manual = sourceFile("packaging/kulibrix.6");
    for (const keys::PadKey& button : keys::ControllerKeys) {
        SCOPED_TRACE(button.name);
        bool inReadme = false;
        for (const Row& row : rows) {
            if (row.where != button.name) continue;
            inReadme = true;
            EXPECT_EQ(row.keys, nameOf(button.key)) << "README's pad table";
        }
        EXPECT_TRUE(inReadme) << "README's pad table has no row for " << button.name;
        // The manual page names the button without its place: "A", not "A (south)".
        const std::string name = std::string(button.name).substr(0, std::string(button.name).find(" ("));
        const std::string entry = "\n.B " + name + "\n";
        const auto at = manual.find(entry);
        ASSERT_NE(at, std::string::npos) << "the manual page has no entry " << name;
        EXPECT_EQ(manual.substr(at + entry.size(), std::string(nameOf(button.key)).size() + 1),
                  std::string(nameOf(button.key)) + ":")
            << "the manual page's entry " << name;
    }
    std::string readme = sourceFile("README.md");
    std::string flatManual = manual;
    for (std::string* text : {&readme, &flatManual})
        for (char& c : *text)
            if (c == '\n') c = ' ';
    // "button 0 left CTRL" or "button 0 is left CTRL"
    const auto says = [](const std::string& text, const keys::PadKey& button) {
        const std::string name = button.name, key = nameOf(button.key);
        return text.find(name + " " + key) != std::string::npos ||
               text.find(name + " is " + key) != std::string::npos;
    };
    for (const keys::PadKey& button : keys::RawKeys) {
        EXPECT_TRUE(says(readme, button)) << "README: a raw joystick's " << button.name;
        EXPECT_TRUE(says(flatManual, button)) << "the manual page: a raw joystick's " << button.name;
    }
}

TEST(GameKeysText, TheCreditsPictureNamesTheKeysOfTheTable) {
    const std::string lines = sourceFile("tools/art/screens.py");
    const struct {
        const char* control;
        SDLKey key;
    } controls[] = {{"-Restart level\"", keys::Restart}, {"-Exit game\"", keys::Back}};
    for (const auto& c : controls) {
        const auto end = lines.find(c.control);
        ASSERT_NE(end, std::string::npos) << "the credits draw no \"" << c.control << "\"";
        const auto start = lines.rfind('"', end - 1) + 1;
        EXPECT_EQ(lines.substr(start, end - start), nameOf(c.key)) << c.control;
    }
}

// The browser names a key by its DOM code; the game's keys as the page sends them.
const char* domCodeOf(SDLKey key) {
    switch (key) {
        case SDLK_LCTRL:
            return "ControlLeft";
        case SDLK_LALT:
            return "AltLeft";
        case SDLK_ESCAPE:
            return "Escape";
        case SDLK_SPACE:
            return "Space";
        case SDLK_RETURN:
            return "Enter";
        case SDLK_TAB:
            return "Tab";
        case SDLK_BACKSPACE:
            return "Backspace";
        case SDLK_F4:
            return "F4";
        default:
            return "(a key the page does not know)";
    }
}

TEST(GameKeysText, ThePagesTouchButtonsAndKeptKeysAreTheTablesKeys) {
    const std::string page = sourceFile("src/web/page/page.js");
    const struct {
        const char* button;
        SDLKey key;
    } buttons[] = {{"choose", keys::Choose}, {"back", keys::Back},          {"restart", keys::Restart},
                   {"music", keys::Music},   {"quieter", keys::VolumeDown}, {"louder", keys::VolumeUp}};
    for (const auto& b : buttons) {
        // "restart: [' ', 'Space', 32]": the DOM key, its code, the legacy key code.
        const auto entry = page.find(std::string(b.button) + ": ['");
        ASSERT_NE(entry, std::string::npos) << "the page's TouchKeys has no button " << b.button;
        const auto code = page.find("', '", entry) + 4;
        EXPECT_EQ(page.substr(code, page.find('\'', code) - code), domCodeOf(b.key))
            << "the touch button " << b.button;
    }
    // The page keeps every key of the table but F4 (its own full screen) from the browser.
    const auto start = page.find("const GameKeys = new Set([");
    ASSERT_NE(start, std::string::npos) << "the page keeps no keys from the browser";
    const std::string kept = page.substr(start, page.find("]);", start) - start);
    for (const keys::KeyMeaning& meaning : keys::KeyTable) {
        if (meaning.key == keys::FullScreen) continue;
        EXPECT_NE(kept.find(std::string("'") + domCodeOf(meaning.key) + "'"), std::string::npos)
            << "the page lets the browser have " << meaning.name;
    }
}

}  // namespace
}  // namespace kulibrix
