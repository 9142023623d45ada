#pragma once
// SIGTERM (the session ending), SIGINT (Ctrl-C), SIGHUP (the terminal that started the
// game closed) and SIGQUIT (Ctrl-\ in that terminal) end the game as a quit request,
// through the normal shutdown, so the volume is saved and the mixer put back.

namespace kulibrix {

// Catches the four from now on, each unless it was ignored when the game was started.
// Called before SDL_Init: SDL then finds them taken and leaves them alone. Its own
// handlers act inside the signal, which may hang the game for good: classic SDL 1.2
// puts SIGTERM's and SIGINT's quit request in the event queue there, taking the
// queue's lock, which the interrupted main loop may be releasing; and it gives SIGQUIT
// its crash handler, which shuts SDL down (and waits on the display's lock).
void catchQuitSignals();

// Ignores SIGPIPE from now on. The game's messages go to standard error, which may be
// a pipe whose reader has gone (the game started as `kulibrix 2>&1 | head -1`): a
// write there then fails and is lost, where the signal would end the game before its
// shutdown, with the device at the game's volume and the volume not saved. The game
// starts no other program, so no child inherits the ignored signal.
void ignoreClosedPipes();

// Queues an SDL_QUIT once one of those signals has arrived. The handler only sets a
// flag: it may do nothing more, and the main loop turns the flag into the event.
void queueQuitAfterSignal();

}  // namespace kulibrix
