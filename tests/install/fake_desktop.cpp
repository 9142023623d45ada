// Makes an X server's root window look like a desktop's, as the launcher's measure of
// the desktop reads it: published work areas, the current desktop, and a window
// manager that announces itself (or one that has ended and left its announcement).
//   fake_desktop WORKAREAS DESKTOP MANAGER
// WORKAREAS: x,y,width,height for each desktop, or - for none; DESKTOP: the current
// desktop's number, or -; MANAGER: running, ended or none.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void setCardinals(Display* display, Window window, const char* name, Atom type, const std::vector<long>& values) {
    XChangeProperty(display, window, XInternAtom(display, name, False), type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
}

std::vector<long> numbers(const char* list) {
    std::vector<long> values;
    std::string rest = list;
    std::size_t start = 0;
    while (start <= rest.size()) {
        const std::size_t comma = rest.find(',', start);
        values.push_back(std::strtol(rest.substr(start, comma - start).c_str(), nullptr, 10));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return values;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s WORKAREAS|- DESKTOP|- running|ended|none\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "fake_desktop: cannot open the display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    if (std::strcmp(argv[1], "-") != 0)
        setCardinals(display, root, "_NET_WORKAREA", XA_CARDINAL, numbers(argv[1]));
    if (std::strcmp(argv[2], "-") != 0)
        setCardinals(display, root, "_NET_CURRENT_DESKTOP", XA_CARDINAL, numbers(argv[2]));

    const std::string manager = argv[3];
    if (manager == "running" || manager == "ended") {
        // The manager's own window, named on the root window; a running manager's names
        // itself too and stays when this client leaves, an ended one's goes with it.
        const Window own = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
        setCardinals(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, {static_cast<long>(own)});
        if (manager == "running") {
            setCardinals(display, own, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, {static_cast<long>(own)});
            XSetCloseDownMode(display, RetainPermanent);
        }
    }
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
