#pragma once
// SHA-256 of a file's bytes, to name the folder of a levels file's progress after its
// content: the same file anywhere shares its progress, a changed one starts afresh.

#include <string>
#include <string_view>

namespace kulibrix {

// The 64 lower-case hexadecimal digits of the bytes' SHA-256.
std::string sha256Hex(std::string_view bytes);

}  // namespace kulibrix
