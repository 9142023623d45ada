#pragma once
// SIGHUP (the terminal that started the game closed) and SIGQUIT (Ctrl-\ in that
// terminal) end the game as SDL's own SIGTERM and SIGINT do: as a quit request,
// through the normal shutdown, so the volume is saved and the mixer put back.

namespace kulibrix {

// Catches SIGHUP and SIGQUIT from now on, each unless it was ignored when the game was
// started. Called before SDL_Init: SDL then finds SIGQUIT taken and leaves it alone,
// instead of giving it its own crash handler, which shuts SDL down from inside the
// signal (and can hang there, when the frame it interrupted holds the display's lock).
void catchQuitSignals();

// Queues an SDL_QUIT once one of those signals has arrived. The handler only sets a
// flag: it may do nothing more, and the main loop turns the flag into the event.
void queueQuitAfterSignal();

}  // namespace kulibrix
