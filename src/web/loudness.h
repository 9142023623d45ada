#pragma once
// The game's loudness in the browser: the master volume 0 to 100 as the mixer's volume.

namespace kulibrix::web {

// The mixer's volume, 0 to MIX_MAX_VOLUME (128), for a master volume level 0 to 100
// (levels above 100 play at full volume), rounded to the nearest step.
int mixerVolumeFor(int level);

// Sets every effect channel and the tune to the last level the game wrote.
void applyLoudness();

}  // namespace kulibrix::web
