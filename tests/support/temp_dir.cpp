#include "temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kulibrix::testing_support {

ScopedWorkingDirectory::ScopedWorkingDirectory(bool withData) : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kulibrix-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    if (withData) std::filesystem::create_directory(path_ / "data");
    std::filesystem::current_path(path_);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
    // Step out first, so the process is not left in a deleted directory.
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    // A data directory made read-only would block removal of its files. Errors, such as no data
    // directory, go to ignored because a destructor must not throw.
    std::filesystem::permissions(path_ / "data", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::filesystem::path& file) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace kulibrix::testing_support
