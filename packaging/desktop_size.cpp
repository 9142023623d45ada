// The launcher's measure of the X desktop, read with the X library that SDL 1.2 loads
// anyway. Prints "WIDTH HEIGHT FRAMED" for the display named by DISPLAY: the work area
// of the current desktop where the desktop publishes one (it leaves out panels and
// docks), else the whole screen; FRAMED is 1 when a window manager announces itself,
// which then gives the window a title bar, 0 when none runs. Prints nothing and exits
// with status 1 when no display can be opened.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A window named in a property may be gone; asking about it is then only a failed read.
int ignoreError(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

// The 32-bit values of a window's property of the given type; none when it is absent.
std::vector<unsigned long> readProperty(Display* display, Window window, const char* name, Atom type) {
    const Atom property = XInternAtom(display, name, True);
    if (property == None) return {};
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format, &count, &remaining,
                           &data) == Success &&
        data != nullptr && actualType == type && format == 32) {
        // The library hands 32-bit values over as longs.
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        values.assign(longs, longs + count);
    }
    if (data != nullptr) XFree(data);
    return values;
}

// A window manager names a window of its own on the root window, and that window
// names itself; a name left behind by one that has ended points nowhere or elsewhere.
bool windowManagerRuns(Display* display, Window root) {
    const std::vector<unsigned long> named = readProperty(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (named.empty()) return false;
    const std::vector<unsigned long> itself = readProperty(display, named[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    return !itself.empty() && itself[0] == named[0];
}

}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return EXIT_FAILURE;
    XSetErrorHandler(ignoreError);
    const Window root = DefaultRootWindow(display);
    const int screen = DefaultScreen(display);
    unsigned long width = static_cast<unsigned long>(DisplayWidth(display, screen));
    unsigned long height = static_cast<unsigned long>(DisplayHeight(display, screen));

    // Four values (x, y, width, height) for each desktop; the first desktop's when the
    // current one has none.
    const std::vector<unsigned long> areas = readProperty(display, root, "_NET_WORKAREA", XA_CARDINAL);
    const std::vector<unsigned long> current = readProperty(display, root, "_NET_CURRENT_DESKTOP", XA_CARDINAL);
    std::size_t entry = 0;
    if (!current.empty() && current[0] < areas.size() / 4) entry = 4 * current[0];
    if (areas.size() >= entry + 4 && areas[entry + 2] > 0 && areas[entry + 3] > 0) {
        width = areas[entry + 2];
        height = areas[entry + 3];
    }
    const bool framed = windowManagerRuns(display, root);
    XCloseDisplay(display);
    std::printf("%lu %lu %d\n", width, height, framed ? 1 : 0);
    return EXIT_SUCCESS;
}
