#pragma once
// Shutdown runs to its end whatever signal arrives. SDL_Quit gives SIGINT and SIGTERM
// their default action back, and the mixer and the settings are dealt with after it:
// a signal landing in between would end the game with the device at the game's
// volume and the player's change of it lost.

namespace kulibrix {

// Holds back every signal that can be held, from now until the process ends: one
// that arrives stays pending and is dropped at exit, so it changes nothing written
// and the exit status is the shutdown's own. Faults still end the game.
void holdSignalsUntilExit();

}  // namespace kulibrix
