#include "shell/levels_option.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "persist/content_hash.h"
#include "persist/levels_file_load.h"
#include "persist/progress_file.h"
#include "play/level_set.h"

namespace kulibrix {

namespace {

constexpr const char* LevelsFolder = "levels";

// Empty until a levels file is taken.
std::string progressFolder;
std::string progressPath;

int makeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) return 0;
    std::fprintf(stderr, "Kulibrix: cannot make the folder %s for this levels file's progress: %s\n", path.c_str(),
                 std::strerror(errno));
    return -1;
}

}  // namespace

std::string levelsProgressFolder(const std::string& bytes) {
    return std::string(LevelsFolder) + "/" + sha256Hex(bytes);
}

int takeLevelsFile(const char* path, std::string& refusal) {
    std::vector<FileLevel> levels;
    std::string bytes;
    if (takeLevelsFrom(path, "kulibrix", levels, bytes, refusal) != 0) return -1;
    std::vector<LevelRecord> records;
    records.reserve(levels.size());
    for (const FileLevel& level : levels) records.push_back(level.record);
    playFileLevels(std::move(records));
    progressFolder = levelsProgressFolder(bytes);
    progressPath = progressFolder + "/password.ini";
    return 0;
}

int prepareLevelsProgress() {
    if (progressFolder.empty()) return 0;
    // Pointed there even when a folder fails: the built-in levels' file is never touched.
    useProgressFile(progressPath.c_str());
    if (makeFolder(LevelsFolder) != 0 || makeFolder(progressFolder) != 0) return -1;
    return 0;
}

}  // namespace kulibrix
