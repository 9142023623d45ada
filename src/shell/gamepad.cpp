#include "shell/gamepad.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "shell/game_keys.h"

namespace kulibrix::gamepad {

// Shared by every function here: the open joystick, its layout, the directions held by d-pad and
// stick, and one bit for each button whose key is down.
Gamepad pad;

namespace {

// ---- What each button means

enum class Role { Nothing, Key, Direction };
struct ButtonRole {
    Role role;
    SDLKey key;            // for Key
    Directions direction;  // for Direction
};
constexpr ButtonRole key(SDLKey symbol) { return {Role::Key, symbol, 0}; }
constexpr ButtonRole dpad(Directions direction) { return {Role::Direction, SDLK_UNKNOWN, direction}; }
constexpr ButtonRole Nothing{Role::Nothing, SDLK_UNKNOWN, 0};

// The game-controller layout's fifteen buttons, 11 to 14 the d-pad.
constexpr int ControllerButtonCount = 15;
static_assert(ControllerButtonCount <= PadState::ButtonCount);

// A layout's buttons: the keys of its table in game_keys.h, the d-pad where it has one,
// nothing on the others (GUIDE, the stick clicks).
template <std::size_t Count, std::size_t KeyCount>
consteval std::array<ButtonRole, Count> buttonRoles(const keys::PadKey (&keyButtons)[KeyCount], bool withDpad) {
    std::array<ButtonRole, Count> roles{};
    roles.fill(Nothing);
    for (const keys::PadKey& button : keyButtons) {
        if (button.button < 0 || static_cast<std::size_t>(button.button) >= Count) throw "pad key: no such button";
        roles[static_cast<std::size_t>(button.button)] = key(button.key);
    }
    if (withDpad) {
        roles[11] = dpad(SDL_HAT_UP);
        roles[12] = dpad(SDL_HAT_DOWN);
        roles[13] = dpad(SDL_HAT_LEFT);
        roles[14] = dpad(SDL_HAT_RIGHT);
    }
    return roles;
}

constexpr auto ControllerButtons = buttonRoles<ControllerButtonCount>(keys::ControllerKeys, true);
constexpr auto RawButtons = buttonRoles<std::size(keys::RawKeys)>(keys::RawKeys, false);

// The buttons the pad's layout gives a role, numbered from 0.
int buttonCount() {
    return pad.layout == Layout::Controller ? ControllerButtonCount : static_cast<int>(std::size(RawButtons));
}

ButtonRole roleOf(int button) {
    const ButtonRole* table = pad.layout == Layout::Controller ? ControllerButtons.data() : RawButtons.data();
    return button >= 0 && button < buttonCount() ? table[button] : Nothing;
}

constexpr struct {
    Directions direction;
    SDLKey key;
} ArrowKeys[] = {
    {SDL_HAT_UP, SDLK_UP}, {SDL_HAT_DOWN, SDLK_DOWN}, {SDL_HAT_LEFT, SDLK_LEFT}, {SDL_HAT_RIGHT, SDLK_RIGHT}};

Directions held() { return static_cast<Directions>(pad.dpad | pad.stick); }

// Changes one source of directions and reports each arrow that the pad as a whole
// starts or stops holding: a d-pad direction and the stick's same direction together
// are one held arrow.
void setDirections(Directions& source, Directions now, KeyEvents& keys) {
    const Directions before = held();
    source = now;
    const Directions after = held();
    for (const auto& arrow : ArrowKeys) {
        const bool was = (before & arrow.direction) != 0;
        const bool is = (after & arrow.direction) != 0;
        if (was == is) continue;
        keys.push(is ? Uint8(SDL_PRESSED) : Uint8(SDL_RELEASED), arrow.key);
    }
}

// ---- The left stick: one direction per axis, pressed far out, released near the middle.

Directions stickDirection(Sint16 value, Directions current, Directions negative, Directions positive) {
    // Working in int matters for -32768, whose magnitude does not fit a Sint16.
    const int magnitude = value < 0 ? -value : value;
    // A value on the other side of the middle ends the old direction however large it is. A jump
    // from far left to far right therefore clears left here and sets right below, in one call. A
    // value between the two limits leaves a held direction held and an idle axis idle, so a stick
    // trembling near one limit does not repeat presses.
    if (current == negative && (value >= 0 || magnitude < StickReleaseBelow)) current = 0;
    if (current == positive && (value <= 0 || magnitude < StickReleaseBelow)) current = 0;
    if (current == 0 && magnitude >= StickPressAt) current = value < 0 ? negative : positive;
    return current;
}

void moveStick(int axis, Sint16 value, KeyEvents& keys) {
    constexpr Directions Horizontal = SDL_HAT_LEFT | SDL_HAT_RIGHT;
    constexpr Directions Vertical = SDL_HAT_UP | SDL_HAT_DOWN;
    // Worked out in a copy, because setDirections still needs the old pad.stick to find what
    // changed.
    Directions stick = pad.stick;
    if (axis == 0) {
        // The other axis's bits are carried over, so moving sideways does not let go of a held up
        // or down.
        stick = (stick & Vertical) | stickDirection(value, stick & Horizontal, SDL_HAT_LEFT, SDL_HAT_RIGHT);
    } else if (axis == 1) {
        stick = (stick & Horizontal) | stickDirection(value, stick & Vertical, SDL_HAT_UP, SDL_HAT_DOWN);
    } else {
        return;  // the triggers and the right stick do nothing
    }
    setDirections(pad.stick, stick, keys);
}

// A button's key is pressed and released once however often the pad reports the
// button: its events and its read state both come here.
void setButton(int button, bool down, KeyEvents& keys) {
    const ButtonRole role = roleOf(button);
    switch (role.role) {
        case Role::Key: {
            const Uint32 bit = 1u << button;
            if (((pad.keyButtons & bit) != 0) == down) return;
            pad.keyButtons ^= bit;
            keys.push(down ? Uint8(SDL_PRESSED) : Uint8(SDL_RELEASED), role.key);
            break;
        }
        case Role::Direction:
            setDirections(pad.dpad,
                          down ? Directions(pad.dpad | role.direction) : Directions(pad.dpad & ~role.direction),
                          keys);
            break;
        case Role::Nothing:
            break;
    }
}

constexpr Directions HatDirections = SDL_HAT_UP | SDL_HAT_RIGHT | SDL_HAT_DOWN | SDL_HAT_LEFT;

}  // namespace

Layout layoutOf(int hats, int buttons) {
    // Both conditions are needed: 15 buttons without a hat give Controller, while 14 buttons, or
    // 15 with a hat, give Raw.
    return hats == 0 && buttons >= ControllerButtonCount ? Layout::Controller : Layout::Raw;
}

void openGamepad() {
    const char* wanted = std::getenv(SwitchVariable);
    // The gamepad is opt-in: an unset variable or any value other than exactly "1" leaves it
    // closed.
    if (wanted == nullptr || std::strcmp(wanted, "1") != 0) return;
    if (SDL_NumJoysticks() <= 0) return;  // the keyboard alone, then
    pad.joystick = SDL_JoystickOpen(0);
    if (pad.joystick == nullptr) return;
    // Set only once the joystick is open, since the layout is what lets keysOf and keysOfState
    // produce keys.
    pad.layout = layoutOf(SDL_JoystickNumHats(pad.joystick), SDL_JoystickNumButtons(pad.joystick));
}

void closeGamepad() {
    if (pad.joystick != nullptr) SDL_JoystickClose(pad.joystick);
    // Forgets held buttons and directions as well, without reporting their release.
    pad = Gamepad{};
}

KeyEvents keysOf(const SDL_Event& event) {
    KeyEvents keys;
    if (pad.layout == Layout::None) return keys;
    switch (event.type) {
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            if (event.jbutton.which == 0)
                setButton(event.jbutton.button, event.jbutton.state == SDL_PRESSED, keys);
            break;
        case SDL_JOYAXISMOTION:
            if (event.jaxis.which == 0) moveStick(event.jaxis.axis, event.jaxis.value, keys);
            break;
        case SDL_JOYHATMOTION:
            if (pad.layout == Layout::Raw && event.jhat.which == 0 && event.jhat.hat == 0) {
                setDirections(pad.dpad, event.jhat.value & HatDirections, keys);
            }
            break;
        default:
            break;
    }
    return keys;
}

KeyEvents keysOfState(const PadState& state) {
    KeyEvents keys;
    if (pad.layout == Layout::None) return keys;
    const int buttons = buttonCount();
    for (int button = 0; button < buttons; ++button) setButton(button, state.buttons[button], keys);
    moveStick(0, state.stickX, keys);
    moveStick(1, state.stickY, keys);
    if (pad.layout == Layout::Raw && state.hasHat) setDirections(pad.dpad, state.hat & HatDirections, keys);
    return keys;
}

KeyEvents readGamepad() {
    SDL_Joystick* joystick = pad.joystick;
    if (joystick == nullptr) return {};
    PadState state;
    for (int button = 0; button < PadState::ButtonCount; ++button) {
        state.buttons[button] = SDL_JoystickGetButton(joystick, button) != 0;
    }
    state.stickX = SDL_JoystickGetAxis(joystick, 0);
    state.stickY = SDL_JoystickGetAxis(joystick, 1);
    state.hasHat = SDL_JoystickNumHats(joystick) > 0;
    // The hat is queried only if the pad has one; keysOfState checks hasHat before using the
    // value.
    if (state.hasHat) state.hat = SDL_JoystickGetHat(joystick, 0);
    return keysOfState(state);
}

bool holds(SDLKey key) {
    const Directions now = held();
    if (now == 0) return false;
    for (const auto& arrow : ArrowKeys) {
        // Only the four arrows can be held this way; a key sent by a button, such as SPACE, gives
        // false even while the button is down.
        if (arrow.key == key) return (now & arrow.direction) != 0;
    }
    return false;
}

}  // namespace kulibrix::gamepad
