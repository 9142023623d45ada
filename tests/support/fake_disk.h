#pragma once
// A recording stand-in for the calls that put a written byte on the disk for good
// (sync, rename and link): it notes each call, what a watched file held at that moment (what
// a kill or a power cut there would leave), and can make one kind of call fail.

#include <cerrno>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kulibrix::fake_disk {

enum class Call { Sync, Rename, Link };

inline const char* nameOf(Call call) {
    switch (call) {
        case Call::Sync:
            return "Sync";
        case Call::Rename:
            return "Rename";
        case Call::Link:
            return "Link";
    }
    return "?";
}
inline void PrintTo(Call call, std::ostream* out) { *out << nameOf(call); }

struct Recording {
    std::string watched;          // a file whose contents are noted at every call
    std::optional<Call> failing;  // this kind of call fails, with failingError
    int failingError = EIO;

    std::vector<Call> calls;
    std::vector<std::string> files;                         // the file synced, or the name renamed or linked to
    std::vector<std::optional<std::string>> watchedAtCall;  // its contents before each call; none: missing
};

extern Recording disk;

// Starts a fresh recording with the fake calls in place; restore puts the system's back.
void install();
void restore();

}  // namespace kulibrix::fake_disk
