#pragma once
// SIGHUP, sent when the terminal that started the game closes, ends the game as SDL's
// own SIGTERM and SIGINT do: as a quit request, through the normal shutdown, so the
// volume is saved and the mixer put back.

namespace kulibrix {

// Catches SIGHUP from now on, unless it was ignored when the game was started.
void catchHangUp();

// Queues an SDL_QUIT once a SIGHUP has arrived. The handler only sets a flag: it may
// do nothing more, and the main loop turns the flag into the event.
void queueQuitAfterHangUp();

}  // namespace kulibrix
