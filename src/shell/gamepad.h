#pragma once
// A gamepad as a second way to press the game's keys. It is off unless the player asks
// for it with KULIBRIX_GAMEPAD=1: on the device the buttons already arrive as keys, and
// a pad mapped on top would double every press.
//
// A pad with no hat and at least 15 buttons is in the game-controller layout (A, B, X,
// Y, BACK, GUIDE, START, the stick clicks, the shoulders, then the d-pad as buttons 11
// to 14); any other joystick is raw: hat 0 and its first two axes are the arrows, and
// only buttons 0 and 1 mean something, since the rest are numbered by the driver.

#include <SDL/SDL.h>

namespace kulibrix::gamepad {

constexpr const char* SwitchVariable = "KULIBRIX_GAMEPAD";

enum class Layout { None, Controller, Raw };

// Directions as SDL's hat bits, so that a hat's value is already a set of them.
using Directions = Uint8;

struct Gamepad {
    SDL_Joystick* joystick = nullptr;
    Layout layout = Layout::None;  // None: no pad events are taken
    Uint32 keyButtons = 0;         // the buttons that press a key, by number, held
    Directions dpad = 0;           // held on the d-pad or hat 0
    Directions stick = 0;          // held on the left stick
};

// The pad in use; all empty while the switch is off or no pad was found.
extern Gamepad pad;

// A stick direction is pressed from this far out and released below the other.
constexpr Sint16 StickPressAt = 16384;
constexpr Sint16 StickReleaseBelow = 8192;

// The key events that one pad event, or one reading of the pad's state, stands for: a
// stick or hat that moves can release one arrow and press another at once, and a
// reading can find every button changed. At most 8 buttons press keys, and each of the
// four arrows changes at most twice in a reading (once by the d-pad or hat, once by
// the stick).
struct KeyEvent {
    Uint8 state;  // SDL_PRESSED or SDL_RELEASED
    SDLKey symbol;
};
struct KeyEvents {
    static constexpr int Capacity = 8 + 4 * 2;
    int count = 0;
    KeyEvent events[Capacity]{};
    // Adds one event, never past the end: -1 when stored, 0 when the list was full (a
    // reading that outgrew the sum above would lose its last keys, not overrun).
    int push(Uint8 state, SDLKey symbol) {
        if (count >= Capacity) return 0;
        events[count++] = {state, symbol};
        return -1;
    }
    const KeyEvent* begin() const { return events; }
    const KeyEvent* end() const { return events + count; }
};

Layout layoutOf(int hats, int buttons);

// Start-up: with the switch on and a joystick present, opens joystick 0.
void openGamepad();
// Shutdown: closes what openGamepad opened.
void closeGamepad();

// The keys a joystick event presses and releases; none for anything the pad does not map.
KeyEvents keysOf(const SDL_Event& event);

// What a reading of the pad finds: the buttons that mean something in either layout,
// the left stick and hat 0.
struct PadState {
    static constexpr int ButtonCount = 15;
    bool buttons[ButtonCount]{};
    Sint16 stickX = 0;
    Sint16 stickY = 0;
    bool hasHat = false;
    Uint8 hat = SDL_HAT_CENTERED;
};

// The keys pressed and released since the pad was last seen, given its state now.
KeyEvents keysOfState(const PadState& state);

// The keys pressed and released since the pad was last seen, from the state of its
// buttons, stick and hat. sdl12-compat shows a pad in the game-controller layout but
// hands over no event of it unless SDL 2's game-controller subsystem is up, which it
// does not bring up itself; the state reads right all the same. Where the events do
// arrive, they have already brought the keys to this state and nothing is repeated.
KeyEvents readGamepad();

// Whether the pad holds this arrow key down.
bool holds(SDLKey key);

}  // namespace kulibrix::gamepad
