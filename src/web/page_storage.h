#pragma once
// Where the game's two files live in a browser: its working directory is kept in the
// browser's storage (the page mounts and reads it before the game starts). A closed tab
// never reaches the game's shutdown, so every change is stored as soon as it is made.

namespace kulibrix::web {

// Has every completed sync and rename of the game's files noted for storing.
void startPageStorage();

// Writes the settings file when the master volume differs from what it holds.
void saveChangedSettings();

// Has the browser store the files when something changed since they were last stored.
// Called between frames, so a file replaced by a rename is stored in its new place.
void storeChangedFiles();

}  // namespace kulibrix::web
