// Plays the game with an SDL 2 virtual game controller, from inside the game's process:
// preloaded, it stands in front of SDL 1.2's SDL_Init (to attach the controller before
// sdl12-compat lists joysticks), SDL_PollEvent (to see each frame once the game has
// drained its events, and press the next button when the last press has shown: the game
// flips only a changed picture) and SDL_JoystickOpen (to count the opens).
//
//   PAD_PLAYER_SCRIPT   the buttons, in order: A B X Y for those, U D L R for the d-pad,
//                       . to wait until the screen has rested for two seconds
//   PAD_PLAYER_GIVE_UP  milliseconds a press may go unseen before the player asks the
//                       game to end (SIGTERM), 10000 when unset
//
// It reports on standard error when the program ends: how many times SDL_JoystickOpen
// was called and how many presses of the script the screen showed.
#include <SDL/SDL.h>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "virtual_controller.h"

namespace {

constexpr Uint32 RestAfterPress = 400;        // a step and a vanishing are over by then
constexpr Uint32 LongRest = 2000;             // longer than the completion banner
constexpr SDL_Rect Countdown{37, 7, 48, 24};  // changes every second on its own

template <typename Function>
Function nextFunction(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

struct Player {
    std::string script;
    std::size_t next = 0;   // the script's next letter
    bool pressing = false;  // a button is down, waiting for the screen to change
    int button = -1;
    Uint32 pressedFrame = 0;  // the frame when it went down
    Uint32 lastFrame = 0;
    Uint32 lastChange = 0;  // the tick the screen last changed
    Uint32 pressedAt = 0;
    Uint32 giveUpAfter = 10000;
    int seen = 0;
    int presses = 0;
    int opens = 0;
    bool gaveUp = false;
} player;

int buttonOf(char letter) {
    switch (letter) {
        case 'A':
            return 0;
        case 'B':
            return 1;
        case 'X':
            return 2;
        case 'Y':
            return 3;
        case 'U':
            return 11;
        case 'D':
            return 12;
        case 'L':
            return 13;
        case 'R':
            return 14;
        default:
            return -1;
    }
}

// A digest of the frame without the countdown.
Uint32 frameDigest(const SDL_Surface* screen) {
    Uint32 digest = 2166136261u;
    for (int y = 0; y < screen->h; ++y) {
        const auto* row = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch;
        const bool countdownRow = y >= Countdown.y && y < Countdown.y + Countdown.h;
        for (int x = 0; x < screen->w * screen->format->BytesPerPixel; ++x) {
            const int pixel = x / screen->format->BytesPerPixel;
            if (countdownRow && pixel >= Countdown.x && pixel < Countdown.x + Countdown.w) continue;
            digest = (digest ^ row[x]) * 16777619u;
        }
    }
    return digest;
}

void play(SDL_Surface* screen) {
    const Uint32 now = SDL_GetTicks();
    const Uint32 frame = frameDigest(screen);
    if (frame != player.lastFrame) player.lastChange = now;
    player.lastFrame = frame;
    if (player.gaveUp) return;

    if (player.pressing) {
        if (frame != player.pressedFrame) {
            pad_player::setButton(player.button, false);
            player.pressing = false;
            ++player.seen;
        } else if (now - player.pressedAt > player.giveUpAfter) {
            pad_player::setButton(player.button, false);
            std::fprintf(stderr, "pad player: press %d (%c) not seen\n", player.presses,
                         player.script[player.next - 1]);
            player.gaveUp = true;
            kill(getpid(), SIGTERM);
        }
        return;
    }
    if (player.next >= player.script.size()) return;
    const char letter = player.script[player.next];
    const Uint32 rest = letter == '.' ? LongRest : RestAfterPress;
    if (now - player.lastChange < rest) return;
    ++player.next;
    if (letter == '.') return;
    player.button = buttonOf(letter);
    player.pressing = true;
    player.pressedFrame = frame;
    player.pressedAt = now;
    ++player.presses;
    pad_player::setButton(player.button, true);
}

__attribute__((destructor)) void report() {
    std::fprintf(stderr, "pad player: SDL_JoystickOpen called %d times; %d of %d presses seen\n", player.opens,
                 player.seen, player.presses);
}

}  // namespace

extern "C" {

int SDL_Init(Uint32 flags) {
    if (const char* script = std::getenv("PAD_PLAYER_SCRIPT")) player.script = script;
    if (const char* giveUp = std::getenv("PAD_PLAYER_GIVE_UP"))
        player.giveUpAfter = std::strtoul(giveUp, nullptr, 10);
    static const auto realInit = nextFunction<int (*)(Uint32)>("SDL_Init");
    // SDL 2 is up once sdl12-compat is loaded; the controller must be there before
    // SDL 1.2's start lists the joysticks.
    if (!pad_player::attachController()) return -1;
    return realInit(flags);
}

int SDL_PollEvent(SDL_Event* event) {
    static const auto realPoll = nextFunction<int (*)(SDL_Event*)>("SDL_PollEvent");
    const int pending = realPoll(event);
    // The queue is empty once a pass: the screen then holds the frame drawn last.
    if (pending == 0) {
        if (SDL_Surface* screen = SDL_GetVideoSurface()) play(screen);
    }
    return pending;
}

SDL_Joystick* SDL_JoystickOpen(int index) {
    static const auto realOpen = nextFunction<SDL_Joystick* (*)(int)>("SDL_JoystickOpen");
    ++player.opens;
    return realOpen(index);
}

}  // extern "C"
