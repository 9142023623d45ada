#pragma once
// A fresh temporary working directory for one test, removed afterwards.

#include <filesystem>
#include <string>

namespace kulibrix::testing_support {

class ScopedWorkingDirectory {
public:
    // Creates an empty directory (with an empty data/ below it when withData) and
    // makes it the working directory.
    explicit ScopedWorkingDirectory(bool withData = true);
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// Whole-file helpers for the small files of the game.
std::string readFile(const std::filesystem::path& file);
void writeFile(const std::filesystem::path& file, const std::string& bytes);

}  // namespace kulibrix::testing_support
