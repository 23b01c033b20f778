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
  addRunDependency('tuvrina-storage');
  FS.syncfs(true, function(error) {
    if (error) console.warn('Storage: cannot load the saved files: ' + error);
    removeRunDependency('tuvrina-storage');
  });
  var syncing = false, again = false;
  var sync = function() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function(error) {
      if (error) console.warn('Storage: cannot save: ' + error);
      syncing = false;
      window.tuvrinaSyncs = (window.tuvrinaSyncs || 0) + 1;
      if (again) { again = false; sync(); }
    });
  };
  var rename = FS.rename;
  FS.rename = function(from, to) {
    rename.call(FS, from, to);
    if (String(to).indexOf('/data/') === 0) sync();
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
