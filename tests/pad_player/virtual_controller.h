#pragma once
// An SDL 2 virtual game controller inside a program that runs on sdl12-compat. It is
// reached through the SDL 2 library that sdl12-compat loaded; this header stays free
// of either SDL's declarations, so each side includes only its own.

namespace pad_player {

// Brings up SDL 2's joystick subsystem and attaches a virtual controller with
// every button and axis of SDL 2's layout. False, with the reason on standard error,
// when SDL 2 is not loaded or refuses. Must run before sdl12-compat lists joysticks.
bool attachController();

// Presses (true) or releases a button, numbered as SDL 2's game-controller buttons.
void setButton(int button, bool down);

}  // namespace pad_player
