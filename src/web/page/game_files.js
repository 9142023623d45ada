// The game's working directory, /game, lives in the browser's storage (IndexedDB). It is
// read back before the game starts; the game's two files, "config" and
// "data/password.ini", and a levels file's progress, "levels/<SHA-256>/password.ini",
// are stored whenever the game has changed one, and only the one it changed. The sounds
// stay in the download and are only linked into data/, never stored.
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
  let whenStored = [];

  // What this tab last read from or wrote to the storage, file by file: the node and
  // its time of change. A file whose node or time differs since is one this tab
  // changed; only those are stored, so a second tab's newer files are never
  // overwritten with this tab's old copies (for each file, the last to change it wins).
  const seen = new Map();

  function localFile(path) {
    try {
      const node = FS.lookupPath(path).node;
      return {node: node, time: FS.stat(path).mtime.getTime()};
    } catch (missing) {
      return null;
    }
  }

  // The paths of the game's files that may stand in /game now: the fixed ones, and the
  // progress of every levels file played in this directory.
  function gameFilePaths() {
    const paths = Array.from(StoredFiles);
    let names = [];
    try {
      names = FS.readdir(GameDirectory + '/levels');
      paths.push(GameDirectory + '/levels');
    } catch (none) { /* no levels file played yet */ }
    for (const name of names) {
      const folder = GameDirectory + '/levels/' + name;
      if (name !== '.' && name !== '..' && LevelsProgress.test(folder)) paths.push(folder, folder + '/password.ini');
    }
    return paths;
  }

  function noteSeen(paths) {
    for (const path of paths) {
      const file = localFile(path);
      if (file) seen.set(path, file);
    }
  }

  function changedFiles() {
    const changed = [];
    for (const path of gameFilePaths()) {
      const file = localFile(path);
      const before = seen.get(path);
      if (file && (!before || before.node !== file.node || before.time !== file.time)) changed.push(path);
    }
    return changed.sort();  // a directory before the files inside it
  }

  // Writes the files, each as IDBFS keeps it, in one transaction.
  function storeFiles(paths, callback) {
    IDBFS.getDB(GameDirectory, function (error, database) {
      if (error) { callback(error); return; }
      let transaction;
      try {
        transaction = database.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      } catch (refused) {
        callback(refused);
        return;
      }
      const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
      let failed = null;
      for (const path of paths) {
        IDBFS.loadLocalEntry(path, function (loadError, entry) {
          if (loadError) { failed = failed || loadError; return; }
          IDBFS.storeRemoteEntry(store, path, entry, function (storeError) { failed = failed || storeError; });
        });
      }
      transaction.oncomplete = function () { callback(failed); };
      transaction.onerror = function (event) { event.preventDefault(); callback(failed || transaction.error); };
      transaction.onabort = function () { callback(failed || transaction.error); };
    });
  }

  // One store at a time; a change made meanwhile is stored after it.
  Module.kulibrixStoreFiles = function () {
    if (!storageWorks) { finishStoring(); return; }
    if (storing) { storeAgain = true; return; }
    const paths = changedFiles();
    if (paths.length === 0) { finishStoring(); return; }
    storing = true;
    const files = paths.map(localFile);
    storeFiles(paths, function (error) {
      storing = false;
      if (error) {
        refuse(error);
      } else {
        paths.forEach(function (path, i) { seen.set(path, files[i]); });
      }
      if (storeAgain) { storeAgain = false; Module.kulibrixStoreFiles(); } else finishStoring();
    });
  };

  // Calls back once every change so far is stored (or storage has been refused).
  Module.kulibrixWhenStored = function (callback) {
    whenStored.push(callback);
    if (!storing) finishStoring();
  };

  function finishStoring() {
    const waiting = whenStored;
    whenStored = [];
    for (const callback of waiting) callback();
  }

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
      noteSeen(gameFilePaths());
      linkSounds();
      removeRunDependency('kulibrix-stored-files');
    });
  });
})();
