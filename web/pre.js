// Runs before the game's main(): the command line, the saved settings restored
// from IndexedDB, the copy back after each committed write, and the page's
// first-frame and error notices.
Module['arguments'] = ['play', '--data-dir', '/save'];

// A restore that failed must not be followed by a copy back: the empty store
// would replace the player's saved coins.
Module['cfSaveRestored'] = false;
// The data the page started fetching (web/shell.html), else fetched now,
// unpacked into the file system (scripts/web/pack.mjs), and the saved settings
// restored from IndexedDB: both start as soon as this script runs (the file system
// exists before the code does), so they go on while the code still compiles; main()
// waits for both.
function cfUnpackData() {
  addRunDependency('cf-data');
  var data = Module['cfData'] || fetch('index.data').then(function (r) {
    if (!r.ok) throw new Error('index.data: HTTP ' + r.status);
    return r.arrayBuffer();
  });
  data.then(function (buffer) {
    var lengths = new DataView(buffer, 0, 8);
    var headerLength = lengths.getUint32(0, true);
    if (lengths.getUint32(4, true) !== buffer.byteLength) throw new Error('index.data is cut short');
    var table = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 8, headerLength)));
    var base = 8 + headerLength;
    // Each folder made once (making one that is there already throws, and a throw is slow), and
    // each file made in its folder's node: looking every file's whole path up costs more than its bytes.
    var folders = new Map([['', FS.lookupPath('/').node]]);
    function folder(path) {
      var node = folders.get(path);
      if (node) return node;
      folder(path.slice(0, path.lastIndexOf('/')));
      try {
        node = FS.mkdir(path);
      } catch (e) {
        node = FS.lookupPath(path).node;  // one of the file system's own
        if (!FS.isDir(node.mode)) throw e;
      }
      folders.set(path, node);
      return node;
    }
    table.files.forEach(function (f) {
      var slash = f[0].lastIndexOf('/');
      var parent = folder(f[0].slice(0, slash));
      var node = parent.node_ops.mknod(parent, f[0].slice(slash + 1), 33206 /* a file, rw-rw-rw- */, 0);
      var stream = FS.open(node, 'w');
      // canOwn: the file keeps its slice of the download rather than a copy.
      FS.write(stream, new Uint8Array(buffer, base + f[1], f[2] - f[1]), 0, f[2] - f[1], 0, true);
      FS.close(stream);
    });
    performance.mark('cf-data-unpacked');
    removeRunDependency('cf-data');
  }).catch(function (e) {
    Module['printErr']('critter-fusion: the game data could not be read: ' + e.message);
  });
}

function cfRestoreSave() {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('cf-save');
  FS.syncfs(true, function (err) {
    if (err) console.error('saved settings could not be read from IndexedDB: ' + err);
    else Module['cfSaveRestored'] = true;
    performance.mark('cf-save-restored');
    removeRunDependency('cf-save');
  });
}

Module['preInit'] = (Module['preInit'] || []).concat(function () {
  // The file system tells a file's bytes from the code's memory by comparing with it, and
  // that memory comes with the code: until then, a stand-in that no file's bytes are.
  if (typeof HEAP8 === 'undefined') HEAP8 = new Int8Array(0);
  cfUnpackData();
  cfRestoreSave();
});

// One copy at a time; writes made while one runs are covered by one more.
(function () {
  var running = false, again = false;
  function copy() {
    running = true;
    again = false;
    FS.syncfs(false, function (err) {
      if (err) console.error('saved settings could not be written to IndexedDB: ' + err);
      running = false;
      if (again) copy();
    });
  }
  Module['cfPersist'] = function () {
    if (!Module['cfSaveRestored']) return;
    if (running) again = true;
    else copy();
  };
  Module['cfPersistIdle'] = function () { return !running && !again; };
  // A tab going away may take a queued copy with it: start it now.
  addEventListener('pagehide', function () { if (again) copy(); });
})();

Module['onRuntimeInitialized'] = function () { performance.mark('cf-main'); };

// The first frame counts as drawn once its pixels are there: reading one back waits for
// the GPU process to have drawn it, as the desktop's shot waits for its own read-back.
// (Frames do not wait on the GPU process otherwise.)
Module['postMainLoop'] = function () {
  if (Module['cfFirstFrameAt'] !== undefined) return;
  performance.mark('cf-first-frame-recorded');
  if (typeof GLctx !== 'undefined' && GLctx) GLctx.readPixels(0, 0, 1, 1, GLctx.RGBA, GLctx.UNSIGNED_BYTE, new Uint8Array(4));
  Module['cfFirstFrameAt'] = performance.now();
  console.log('first frame at ' + Module['cfFirstFrameAt'].toFixed(0) + ' ms');
  if (Module['onFirstFrame']) Module['onFirstFrame']();
};

// The game's own fatal lines ("critter-fusion: why": it cannot start, or it stopped) show on the page too.
Module['printErr'] = function (text) {
  console.error(text);
  var m = /^critter-fusion: (.*)$/.exec(text);
  if (m && Module['onGameError']) Module['onGameError'](m[1]);
};

// SDL's browser audio calls these two from its inline JavaScript; this emscripten
// leaves them out of the page unless asked. Resuming is done by the listener below.
function autoResumeAudioContext(ctx) {}
function dynCall(sig, ptr, args) { return getWasmTableEntry(ptr).apply(null, args || []); }

// Browsers keep a page's audio suspended until the player touches it: the first
// tap, click or key resumes the context SDL made (the game also restarts its device).
(function () {
  var events = ['pointerdown', 'touchend', 'keydown'];
  function resume() {
    var ctx = Module['SDL2'] && Module['SDL2'].audioContext;
    if (!ctx) return;
    if (ctx.state === 'suspended') ctx.resume();
    events.forEach(function (name) { removeEventListener(name, resume, true); });
  }
  events.forEach(function (name) { addEventListener(name, resume, true); });
})();
