// The page's side of the game's web platform layer: Web Audio, the trace, sharing and the
// page's notices. Linked with --js-library; the C++ side declares these as extern "C".
var TuvrinaLibrary = {
  // Web Audio: the page's output pulls the game's own mix (the engine's mixer, with its
  // headroom and limiter) through a script processor; the browser decodes the sound files
  // for it. `peak` is the largest sample magnitude sent out since it was last set to 0.
  $TuvrinaAudio: {
    context: null,
    output: null,
    sounds: {},
    peak: 0,
    frames: 0,
    // Frames per callback: about 43 ms at 48 kHz, enough to ride out a slow frame.
    kBlock: 2048,
    init: function() {
      if (TuvrinaAudio.context) return TuvrinaAudio.context;
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      var ctx = new Context();
      var output = ctx.createScriptProcessor(TuvrinaAudio.kBlock, 0, 2);
      output.onaudioprocess = function(event) {
        var out = event.outputBuffer;
        var frames = out.length;
        var left = out.getChannelData(0), right = out.getChannelData(1);
        var at = Module['_tuvrina_audio_render'](frames) >> 2;
        var mix = HEAPF32;
        var peak = TuvrinaAudio.peak;
        for (var i = 0; i < frames; i++) {
          var l = mix[at + 2 * i], r = mix[at + 2 * i + 1];
          left[i] = l;
          right[i] = r;
          if (l > peak || -l > peak) peak = Math.abs(l);
          if (r > peak || -r > peak) peak = Math.abs(r);
        }
        TuvrinaAudio.peak = peak;
        TuvrinaAudio.frames += frames;
      };
      output.connect(ctx.destination);
      TuvrinaAudio.output = output;
      TuvrinaAudio.context = ctx;
      // Browsers start sound only after a gesture: the first touch, click or key.
      var unlock = function() {
        if (ctx.state !== 'running') ctx.resume();
      };
      ['touchstart', 'touchend', 'mousedown', 'keydown', 'pointerdown'].forEach(function(name) {
        document.addEventListener(name, unlock, true);
      });
      return ctx;
    },
    // Starts decoding the file at `path` (at the output's rate) unless it is known.
    decode: function(path) {
      var sound = TuvrinaAudio.sounds[path];
      if (sound) return sound;
      sound = {state: 0, frames: 0, channels: null};
      TuvrinaAudio.sounds[path] = sound;
      var ctx = TuvrinaAudio.init();
      var bytes;
      try {
        bytes = FS.readFile(path);
      } catch (e) {
        sound.state = 2;
        return sound;
      }
      var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
      var done = function(buffer) {
        if (TuvrinaAudio.sounds[path] !== sound) return;
        if (buffer) {
          var first = buffer.getChannelData(0);
          sound.channels = [first, buffer.numberOfChannels > 1 ? buffer.getChannelData(1) : first];
          sound.frames = buffer.length;
          sound.state = 1;
        } else {
          console.warn('Sound: the browser cannot decode ' + path);
          sound.state = 2;
        }
        Module['_tuvrina_audio_decoded']();
      };
      if (!ctx) {
        sound.state = 2;
        return sound;
      }
      ctx.decodeAudioData(copy, done, function() { done(null); });
      return sound;
    },
  },

  tuvrina_audio_rate: function() {
    var ctx = TuvrinaAudio.init();
    return ctx ? ctx.sampleRate : 44100;
  },
  tuvrina_audio_running: function() {
    var ctx = TuvrinaAudio.init();
    return ctx && ctx.state === 'running' ? 1 : 0;
  },
  tuvrina_audio_state: function(path) {
    return TuvrinaAudio.decode(UTF8ToString(path)).state;
  },
  tuvrina_audio_frames: function(path) {
    var sound = TuvrinaAudio.sounds[UTF8ToString(path)];
    return sound && sound.state === 1 ? sound.frames : 0;
  },
  // Mono plays at full level on both sides, as the desktop's decoder does.
  tuvrina_audio_take: function(path, out) {
    var name = UTF8ToString(path);
    var sound = TuvrinaAudio.sounds[name];
    if (!sound || sound.state !== 1) return;
    var left = sound.channels[0], right = sound.channels[1];
    var at = out >> 2;
    for (var i = 0; i < sound.frames; i++) {
      HEAPF32[at + 2 * i] = left[i];
      HEAPF32[at + 2 * i + 1] = right[i];
    }
    delete TuvrinaAudio.sounds[name];
  },

  // One trace event: to the console and the page's `tuvrinaTrace` array.
  tuvrina_trace_line: function(line) {
    var text = UTF8ToString(line);
    console.log(text);
    (window.tuvrinaTrace = window.tuvrinaTrace || []).push(JSON.parse(text));
  },

  // The saved picture through the share sheet where the browser has one, else a download.
  tuvrina_share_file: function(path, name) {
    var fileName = UTF8ToString(name);
    var bytes = FS.readFile(UTF8ToString(path));
    var blob = new Blob([bytes], {type: 'image/png'});
    var download = function() {
      var link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = fileName;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
      window.tuvrinaLastShare = {name: fileName, bytes: bytes.length, how: 'download'};
    };
    var file = typeof File === 'function' ? new File([blob], fileName, {type: 'image/png'}) : null;
    if (file && navigator.canShare && navigator.canShare({files: [file]})) {
      window.tuvrinaLastShare = {name: fileName, bytes: bytes.length, how: 'share'};
      navigator.share({files: [file], title: 'Tuvrina'}).catch(function(e) {
        if (e && e.name !== 'AbortError') download();
      });
    } else {
      download();
    }
  },

  tuvrina_script_done: function(status, message) {
    window.tuvrinaScriptStatus = {status: status, message: UTF8ToString(message)};
  },

  tuvrina_first_frame: function() {
    window.tuvrinaFirstFrame = performance.now();
    if (Module['onFirstFrame']) Module['onFirstFrame']();
  },
};

autoAddDeps(TuvrinaLibrary, '$TuvrinaAudio');
mergeInto(LibraryManager.library, TuvrinaLibrary);
