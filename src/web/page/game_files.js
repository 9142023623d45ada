// The game's working directory, /game, lives in the browser's storage (IndexedDB). It is
// read back before the game starts; the game's two files, "config" and
// "data/password.ini", and a levels file's progress, "levels/<SHA-256>/password.ini",
// are stored whenever the game has changed one. The sounds stay
// in the download and are only linked into data/, never stored.
(function () {
  const GameDirectory = '/game';
  const StoredFiles = new Set(['/game/config', '/game/data', '/game/data/password.ini']);
  // A levels file's progress: levels/<the file's SHA-256>/password.ini.
  const LevelsProgress = /^\/game\/levels(\/[0-9a-f]{64}(\/password\.ini)?)?$/;
  const Sounds = ['ball.wav', 'complete.wav', 'timesup.wav', 'menusel.wav', 'game.mod'];

  // Only the game's own files are compared and copied, so the links to the sounds and
  // the temporaries of a replacement never reach the storage.
  function keepGameFiles(getSet) {
    return function (mount, callback) {
      getSet(mount, function (error, set) {
        if (set) {
          for (const path of Object.keys(set.entries)) {
            if (!StoredFiles.has(path) && !LevelsProgress.test(path)) delete set.entries[path];
          }
        }
        callback(error, set);
      });
    };
  }

  let storing = false;
  let storeAgain = false;
  let storageWorks = true;

  // One store at a time; a change made meanwhile is stored after it.
  Module.kulibrixStoreFiles = function () {
    if (!storageWorks) return;
    if (storing) { storeAgain = true; return; }
    storing = true;
    FS.syncfs(false, function (error) {
      storing = false;
      if (error) refuse(error);
      if (storeAgain) { storeAgain = false; Module.kulibrixStoreFiles(); }
    });
  };

  function refuse(error) {
    if (!storageWorks) return;
    storageWorks = false;
    if (Module.onStorageRefused) Module.onStorageRefused(error);
  }

  function linkSounds() {
    try { FS.mkdir(GameDirectory + '/data'); } catch (exists) { /* read back from storage */ }
    for (const name of Sounds) {
      try { FS.symlink('/sounds/' + name, GameDirectory + '/data/' + name); } catch (exists) { /* already there */ }
    }
    FS.chdir(GameDirectory);
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(GameDirectory);
    let storage = true;
    try {
      storage = typeof indexedDB !== 'undefined' && indexedDB !== null;
    } catch (refusedByBrowser) {
      storage = false;  // some browsers throw on the mere look when storage is refused
    }
    if (!storage) {
      refuse(new Error('no IndexedDB'));
      linkSounds();
      return;
    }
    IDBFS.getLocalSet = keepGameFiles(IDBFS.getLocalSet);
    IDBFS.getRemoteSet = keepGameFiles(IDBFS.getRemoteSet);
    FS.mount(IDBFS, {}, GameDirectory);
    addRunDependency('kulibrix-stored-files');
    FS.syncfs(true, function (error) {
      if (error) refuse(error);
      linkSounds();
      removeRunDependency('kulibrix-stored-files');
    });
  });
})();
