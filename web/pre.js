// Runs before the game starts: the app's files folder in the browser's storage, the page's
// address as the program's arguments, the browser's Back button as the Back key.
Module['arguments'] = Module['arguments'] || [];
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  var params = new URLSearchParams(location.search);
  var args = Module['arguments'];
  if (params.has('trace')) args.push('--trace');
  // ?log=debug: the game's debug and info lines too (the player's --verbose).
  if (params.get('log') === 'debug') args.push('--verbose');

  // /data is kept in IndexedDB: loaded before the game starts, written back after each file
  // the game renames into place (every file it writes goes through a temporary and a rename).
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  tuvrinaStorage();
  addRunDependency('tuvrina-storage');
  FS.syncfs(true, function(error) {
    if (error) tuvrinaStorageReport('cannot load the saved files: ' + error);
    removeRunDependency('tuvrina-storage');
  });
  var syncing = false, again = false, failing = false;
  var sync = function() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function(error) {
      // One line when saving starts to fail (a full quota, storage taken away), not one a
      // write; every later write tries again.
      if (error && !failing) tuvrinaStorageReport('cannot save: ' + error);
      failing = !!error;
      syncing = false;
      window.tuvrinaSyncs = (window.tuvrinaSyncs || 0) + 1;
      if (again) { again = false; sync(); }
    });
  };
  var rename = FS.rename;
  FS.rename = function(from, to) {
    var target = String(to);
    if (target.indexOf('/data/') === 0) tuvrinaReplaceWrongEntry(from, target);
    rename.call(FS, from, to);
    if (target.indexOf('/data/') === 0) sync();
  };

  // ?script=URL runs a player script (fetched beside the page), ?script=demo the demo.
  var script = params.get('script');
  if (script === 'demo') {
    args.push('--demo');
  } else if (script) {
    addRunDependency('tuvrina-script');
    fetch(script).then(function(response) {
      if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
      return response.text();
    }).then(function(text) {
      FS.writeFile('/script.txt', text);
      args.push('--script', '/script.txt');
    }).catch(function(error) {
      console.error('Script ' + script + ': ' + error);
      window.tuvrinaScriptStatus = {status: 2, message: String(error)};
    }).then(function() { removeRunDependency('tuvrina-script'); });
  }

  // The browser's Back: one entry of our own in the history catches it.
  history.pushState({tuvrina: true}, '');
  window.addEventListener('popstate', function() {
    history.pushState({tuvrina: true}, '');
    if (Module['_tuvrina_back']) Module['_tuvrina_back']();
  });
});

// The storage's failures reach the game's log (its trace and the console, as a failed write
// does on the desktop), once the game runs; before that, the console.
var tuvrinaStorageWaiting = [];
function tuvrinaStorageReport(text) {
  if (typeof runtimeInitialized !== 'undefined' && runtimeInitialized && Module['_kiln_storage_failed']) {
    ccall('kiln_storage_failed', null, ['string'], [text]);
  } else {
    console.error('Storage: ' + text);
    tuvrinaStorageWaiting.push(text);
  }
}
Module['onRuntimeInitialized'] = function() {
  var waiting = tuvrinaStorageWaiting;
  tuvrinaStorageWaiting = [];
  waiting.forEach(function(text) {
    if (Module['_kiln_storage_failed']) ccall('kiln_storage_failed', null, ['string'], [text]);
  });
};

// A file of the game renamed onto a folder (an entry of the store that is a folder where the
// file belongs) would fail at every write for ever: the folder goes, the file takes its place.
function tuvrinaReplaceWrongEntry(from, to) {
  try {
    if (!FS.isFile(FS.stat(from).mode) || !FS.isDir(FS.lstat(to).mode)) return;
  } catch (e) {
    return;
  }
  var remove = function(path) {
    FS.readdir(path).forEach(function(name) {
      if (name === '.' || name === '..') return;
      var child = path + '/' + name;
      if (FS.isDir(FS.lstat(child).mode)) remove(child); else FS.unlink(child);
    });
    FS.rmdir(path);
  };
  try {
    remove(to);
    console.warn('Storage: ' + to + ' was a folder; the file replaces it');
  } catch (e) {
    console.warn('Storage: cannot remove the folder ' + to + ': ' + e);
  }
}

// The store is opened at whatever version it has: a page an older service worker cached may
// meet a store a newer page upgraded, and asking for a lower version fails at every visit (no
// saved files, nothing saved). A store without the file store or its index (a damaged or
// foreign layout) is upgraded by one version to add them; what it holds is kept. A store
// another tab upgrades is closed here so that the upgrade is not blocked, and opened again at
// the next sync.
function tuvrinaStorage() {
  var kStore = IDBFS.DB_STORE_NAME;
  var hasLayout = function(db) {
    if (!db.objectStoreNames.contains(kStore)) return false;
    try {
      return db.transaction([kStore], 'readonly').objectStore(kStore).indexNames.contains('timestamp');
    } catch (e) {
      return false;
    }
  };
  IDBFS.getDB = function(name, callback) {
    if (IDBFS.dbs[name]) return callback(null, IDBFS.dbs[name]);
    var open = function(version) {
      var request;
      try {
        request = version ? IDBFS.indexedDB().open(name, version) : IDBFS.indexedDB().open(name);
      } catch (e) {
        return callback(e);
      }
      request.onupgradeneeded = function() {
        var db = request.result;
        var store = db.objectStoreNames.contains(kStore) ? request.transaction.objectStore(kStore)
                                                          : db.createObjectStore(kStore);
        if (!store.indexNames.contains('timestamp'))
          store.createIndex('timestamp', 'timestamp', {unique: false});
      };
      request.onsuccess = function() {
        var db = request.result;
        if (!hasLayout(db)) {
          var next = db.version + 1;
          db.close();
          return open(next);
        }
        db.onversionchange = function() {
          db.close();
          if (IDBFS.dbs[name] === db) delete IDBFS.dbs[name];
        };
        IDBFS.dbs[name] = db;
        callback(null, db);
      };
      request.onerror = function(event) {
        event.preventDefault();
        callback(request.error || new Error('IndexedDB cannot open ' + name));
      };
    };
    open(0);
  };
}
