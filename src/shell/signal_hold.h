#pragma once
// Shutdown runs to its end whatever signal arrives. The mixer and the settings are
// dealt with last, after SDL_Quit: a signal whose default action ends the game (SIGUSR1,
// SIGALRM, SIGPIPE) landing before them would leave the device at the game's volume
// and lose the player's change of it.

namespace kulibrix {

// Holds back every signal that can be held, from now until the process ends: one
// that arrives stays pending and is dropped at exit, so it changes nothing written
// and the exit status is the shutdown's own. Faults still end the game.
void holdSignalsUntilExit();

}  // namespace kulibrix
