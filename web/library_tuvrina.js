// The page's side of the game's web platform layer: Web Audio, the trace, sharing and the
// page's notices. Linked with --js-library; the C++ side declares these as extern "C".
var TuvrinaLibrary = {
  // Web Audio: the game's own mix (the engine's mixer, with its headroom and limiter) goes
  // out through an AudioWorklet. The mixer runs in the game, on the page's main thread: the
  // page renders the mix ahead of the output, `kLeadSeconds` of it, into a ring the worklet
  // plays from, so a long frame (a stalled main thread) plays out of the ring instead of
  // leaving a gap; that lead is also how late a sound starts. Where the page is cross-origin
  // isolated the ring is shared memory (SharedArrayBuffer, indices under Atomics); elsewhere
  // the mix goes to the worklet in messages and the worklet reports what it has played.
  // `peak` is the largest sample magnitude rendered since it was last set to 0; `frames` the
  // frames rendered; underruns() the render quanta the worklet found the ring short once it
  // had started playing.
  $TuvrinaAudio: {
    context: null,
    node: null,
    transport: null,
    sounds: {},
    peak: 0,
    frames: 0,
    kLeadSeconds: 0.25,
    // Frames of the shared ring (a power of two, so wrapping indices stay right).
    kRing: 32768,
    // Frames rendered per call into the mixer.
    kChunk: 512,
    written: 0,
    shared: null,
    reported: {read: 0, underruns: 0},
    // The worklet's side, loaded from a blob. state: [written, read, underruns] in frames.
    kProcessor: [
      'class TuvrinaOutput extends AudioWorkletProcessor {',
      '  constructor(options) {',
      '    super();',
      '    var o = options.processorOptions || {};',
      '    this.samples = o.samples ? new Float32Array(o.samples) : null;',
      '    this.state = o.state ? new Int32Array(o.state) : null;',
      '    this.mask = (o.ring || 1) - 1;',
      '    this.queue = []; this.offset = 0; this.read = 0; this.underruns = 0;',
      '    this.started = false; this.quanta = 0;',
      '    var self = this;',
      '    this.port.onmessage = function(e) { self.queue.push(e.data); };',
      '  }',
      '  process(inputs, outputs) {',
      '    var out = outputs[0], left = out[0], right = out[1] || out[0];',
      '    var n = left.length, got = 0, i;',
      '    if (this.state) {',
      '      var r = Atomics.load(this.state, 1);',
      '      var avail = (Atomics.load(this.state, 0) - r) | 0;',
      '      got = Math.min(n, Math.max(avail, 0));',
      '      for (i = 0; i < got; i++) {',
      '        var at = ((r + i) & this.mask) * 2;',
      '        left[i] = this.samples[at]; right[i] = this.samples[at + 1];',
      '      }',
      '      Atomics.store(this.state, 1, (r + got) | 0);',
      '    } else {',
      '      while (got < n && this.queue.length) {',
      '        var chunk = this.queue[0];',
      '        while (got < n && this.offset < chunk.length) {',
      '          left[got] = chunk[this.offset]; right[got] = chunk[this.offset + 1];',
      '          got++; this.offset += 2;',
      '        }',
      '        if (this.offset >= chunk.length) { this.queue.shift(); this.offset = 0; }',
      '      }',
      '      this.read += got;',
      '    }',
      '    for (i = got; i < n; i++) { left[i] = 0; right[i] = 0; }',
      '    if (got < n && this.started) {',
      '      this.underruns++;',
      '      if (this.state) Atomics.add(this.state, 2, 1);',
      '    }',
      '    if (got > 0) this.started = true;',
      '    if (!this.state && ++this.quanta % 4 === 0)',
      '      this.port.postMessage({read: this.read, underruns: this.underruns});',
      '    return true;',
      '  }',
      '}',
      "registerProcessor('tuvrina-output', TuvrinaOutput);",
    ].join('\n'),
    init: function() {
      if (TuvrinaAudio.context) return TuvrinaAudio.context;
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      var ctx = new Context();
      TuvrinaAudio.context = ctx;
      // Browsers start sound only after a gesture: the first touch, click or key.
      var unlock = function() {
        if (ctx.state !== 'running') ctx.resume();
      };
      ['touchstart', 'touchend', 'mousedown', 'keydown', 'pointerdown'].forEach(function(name) {
        document.addEventListener(name, unlock, true);
      });
      if (!ctx.audioWorklet) {
        console.warn('Sound: this browser has no AudioWorklet; the game plays without sound');
        return ctx;
      }
      var options = {};
      if (typeof SharedArrayBuffer === 'function' && self.crossOriginIsolated) {
        var samples = new SharedArrayBuffer(8 * TuvrinaAudio.kRing);
        var state = new SharedArrayBuffer(12);
        TuvrinaAudio.shared = {samples: new Float32Array(samples), state: new Int32Array(state)};
        options = {samples: samples, state: state, ring: TuvrinaAudio.kRing};
      }
      TuvrinaAudio.transport = TuvrinaAudio.shared ? 'shared' : 'messages';
      var url = URL.createObjectURL(
          new Blob([TuvrinaAudio.kProcessor], {type: 'application/javascript'}));
      ctx.audioWorklet.addModule(url).then(function() {
        var node = new AudioWorkletNode(ctx, 'tuvrina-output', {
          numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2],
          processorOptions: options,
        });
        node.port.onmessage = function(e) { TuvrinaAudio.reported = e.data; };
        node.connect(ctx.destination);
        TuvrinaAudio.node = node;
        TuvrinaAudio.pump();
        setInterval(TuvrinaAudio.pump, 10);
      }, function(e) {
        console.warn('Sound: the audio worklet cannot start (' + e + '); no sound');
      });
      return ctx;
    },
    // Frames the worklet has played, as far as the page knows.
    played: function() {
      return TuvrinaAudio.shared ? Atomics.load(TuvrinaAudio.shared.state, 1)
                                 : TuvrinaAudio.reported.read;
    },
    underruns: function() {
      return TuvrinaAudio.shared ? Atomics.load(TuvrinaAudio.shared.state, 2)
                                 : TuvrinaAudio.reported.underruns;
    },
    // Renders the mix until the worklet has `kLeadSeconds` of it ahead (while sound runs).
    pump: function() {
      var ctx = TuvrinaAudio.context, node = TuvrinaAudio.node, shared = TuvrinaAudio.shared;
      if (!ctx || !node || ctx.state !== 'running') return;
      var lead = Math.min(Math.round(TuvrinaAudio.kLeadSeconds * ctx.sampleRate),
                          TuvrinaAudio.kRing - TuvrinaAudio.kChunk);
      var fill = (TuvrinaAudio.written - TuvrinaAudio.played()) | 0;
      var peak = TuvrinaAudio.peak;
      while (fill < lead) {
        var n = Math.min(TuvrinaAudio.kChunk, lead - fill);
        var at = Module['_tuvrina_audio_render'](n) >> 2;
        var mix = HEAPF32.subarray(at, at + 2 * n);
        for (var i = 0; i < 2 * n; i++) {
          var v = mix[i];
          if (v > peak || -v > peak) peak = Math.abs(v);
        }
        var w = TuvrinaAudio.written;
        if (shared) {
          for (var k = 0; k < n; k++) {
            var to = ((w + k) & (TuvrinaAudio.kRing - 1)) * 2;
            shared.samples[to] = mix[2 * k];
            shared.samples[to + 1] = mix[2 * k + 1];
          }
          Atomics.store(shared.state, 0, (w + n) | 0);
        } else {
          var chunk = new Float32Array(mix);
          node.port.postMessage(chunk, [chunk.buffer]);
        }
        TuvrinaAudio.written = (w + n) | 0;
        TuvrinaAudio.frames += n;
        fill += n;
      }
      TuvrinaAudio.peak = peak;
    },
    // The length in seconds a sound file states for itself, or null: an M4A's edit list (the
    // encoder's priming and padding left out), else its track's duration; an MP3's frame count
    // in its Xing/Info header less the encoder's delay and padding in the tag after it. A
    // decoder that keeps the padding makes a loop's seam a gap; the page cuts it off. Every
    // read is bounds-checked: a short or odd file states nothing.
    statedSeconds: function(u8) {
      var n = u8.length;
      var u32 = function(o) {
        return o >= 0 && o + 4 <= n ?
            ((u8[o] << 24) >>> 0) + (u8[o + 1] << 16) + (u8[o + 2] << 8) + u8[o + 3] : -1;
      };
      var type = function(o) {
        return o >= 0 && o + 4 <= n ?
            String.fromCharCode(u8[o], u8[o + 1], u8[o + 2], u8[o + 3]) : '';
      };
      if (type(4) === 'ftyp') {
        var movieScale = 0, edit = -1, mediaScale = 0, mediaDuration = -1;
        var walk = function(from, to, depth) {
          for (var o = from; o + 8 <= to && depth < 8;) {
            var size = u32(o), t = type(o + 4), body = o + 8;
            if (size < 8 || o + size > to) return;  // 64-bit sizes (1) too: not in our files
            if (t === 'moov' || t === 'trak' || t === 'edts' || t === 'mdia') {
              walk(body, o + size, depth + 1);
            } else if (t === 'mvhd' && u8[body] === 0) {
              movieScale = u32(body + 12);
            } else if (t === 'mdhd' && u8[body] === 0 && mediaDuration < 0) {
              mediaScale = u32(body + 12);
              mediaDuration = u32(body + 16);
            } else if (t === 'elst' && u8[body] === 0 && edit < 0) {
              // Version 0 entries: segment duration, media time (-1: an empty edit), rate.
              var total = 0, count = u32(body + 4);
              for (var k = 0; k < count && body + 20 + 12 * k <= o + size; k++) {
                if ((u32(body + 12 + 12 * k) | 0) !== -1) total += u32(body + 8 + 12 * k);
              }
              edit = total;
            }
            o += size;
          }
        };
        walk(0, n, 0);
        if (edit > 0 && movieScale > 0) return edit / movieScale;
        if (mediaDuration > 0 && mediaScale > 0) return mediaDuration / mediaScale;
        return null;
      }
      var o = 0;
      if (type(0).slice(0, 3) === 'ID3' && n > 10)
        o = 10 + ((u8[6] & 127) << 21 | (u8[7] & 127) << 14 | (u8[8] & 127) << 7 | (u8[9] & 127));
      if (o + 4 > n || u8[o] !== 0xff || (u8[o + 1] & 0xe0) !== 0xe0) return null;
      var version = (u8[o + 1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
      var rates = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]};
      var rateIndex = (u8[o + 2] >> 2) & 3;
      if (!rates[version] || rateIndex === 3) return null;
      var rate = rates[version][rateIndex];
      var mono = ((u8[o + 3] >> 6) & 3) === 3;
      var x = o + 4 + (version === 3 ? (mono ? 17 : 32) : (mono ? 9 : 17));
      if (type(x) !== 'Xing' && type(x) !== 'Info') return null;
      var flags = u32(x + 4);
      if (flags < 0 || !(flags & 1)) return null;
      var frames = u32(x + 8);
      var tag = x + 12 + (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
      var delay = 0, padding = 0;
      if (tag + 24 <= n && /^[A-Za-z]{4}$/.test(type(tag))) {
        delay = (u8[tag + 21] << 4) | (u8[tag + 22] >> 4);
        padding = ((u8[tag + 22] & 15) << 8) | u8[tag + 23];
      }
      var samples = frames * (version === 3 ? 1152 : 576) - delay - padding;
      return frames > 0 && samples > 0 ? samples / rate : null;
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
          // Padding the browser kept past the stated end goes (Chromium keeps none).
          var stated = TuvrinaAudio.statedSeconds(bytes);
          if (stated) sound.frames = Math.min(buffer.length, Math.round(stated * buffer.sampleRate));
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

  // The grown-up's gate before anything leaves the game: a sum written in words, answered on a
  // keypad with two digits, so a child tapping about passes once in a hundred tries at most
  // (and a wrong answer closes the gate), while a reading adult passes in a few seconds.
  // "Not now" closes it; nothing is shared unless it is passed. `window.tuvrinaGate` tells
  // tests what it shows ({open, question}) and how it ended ({passed}).
  $TuvrinaGate: {
    words: ['zero', 'one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine', 'ten'],
    element: null,
    ask: function(onPass) {
      if (TuvrinaGate.element) TuvrinaGate.element.remove();
      // Two numbers from 3 to 9 whose sum has two digits.
      var a = 3 + Math.floor(Math.random() * 7);
      var b = Math.max(10 - a, 3) + Math.floor(Math.random() * (10 - Math.max(10 - a, 3)));
      var answer = String(a + b);
      var question = 'What is ' + TuvrinaGate.words[a] + ' plus ' + TuvrinaGate.words[b] + '?';
      var typed = '';
      var gate = document.createElement('div');
      gate.id = 'tuvrina-gate';
      gate.setAttribute('role', 'dialog');
      gate.setAttribute('aria-modal', 'true');
      gate.style.cssText = 'position:fixed;inset:0;z-index:10;display:flex;align-items:center;' +
          'justify-content:center;background:rgba(0,0,0,.6);font:600 20px system-ui,sans-serif;' +
          'touch-action:manipulation';
      var card = document.createElement('div');
      card.style.cssText = 'background:#fff;color:#234;border-radius:20px;padding:20px;' +
          'width:min(86vw,340px);text-align:center;box-shadow:0 8px 30px rgba(0,0,0,.4)';
      var title = document.createElement('div');
      title.textContent = 'For grown-ups';
      title.style.cssText = 'font-size:24px;margin-bottom:8px';
      var text = document.createElement('div');
      text.id = 'tuvrina-gate-question';
      text.textContent = question + ' Type the answer to share the picture.';
      text.style.cssText = 'font-weight:500;margin-bottom:12px';
      var shown = document.createElement('div');
      shown.style.cssText = 'font-size:32px;letter-spacing:8px;min-height:40px;margin-bottom:8px';
      var keys = document.createElement('div');
      keys.style.cssText = 'display:grid;grid-template-columns:repeat(5,1fr);gap:8px;margin-bottom:12px';
      var state = {open: true, question: question, passed: null};
      window.tuvrinaGate = state;
      var close = function(passed) {
        state.open = false;
        state.passed = passed;
        gate.remove();
        if (TuvrinaGate.element === gate) TuvrinaGate.element = null;
        if (passed) {
          onPass();
        } else {
          ccall('tuvrina_gate_closed', null, [], []);
        }
      };
      for (var digit = 0; digit < 10; ++digit) {
        var key = document.createElement('button');
        key.textContent = String(digit);
        key.dataset.digit = String(digit);
        key.style.cssText = 'font:600 24px system-ui,sans-serif;padding:10px 0;border-radius:12px;' +
            'border:2px solid #9bd;background:#eef6fc;color:#234';
        key.onclick = function(event) {
          typed += event.currentTarget.dataset.digit;
          shown.textContent = typed;
          if (typed.length === answer.length) close(typed === answer);
        };
        keys.appendChild(key);
      }
      var cancel = document.createElement('button');
      cancel.id = 'tuvrina-gate-cancel';
      cancel.textContent = 'Not now';
      cancel.style.cssText = 'font:600 20px system-ui,sans-serif;padding:10px 28px;border-radius:12px;' +
          'border:0;background:#e55;color:#fff';
      cancel.onclick = function() { close(false); };
      card.append(title, text, shown, keys, cancel);
      gate.appendChild(card);
      document.body.appendChild(gate);
      TuvrinaGate.element = gate;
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
  // The saved picture through the share sheet where the browser has one, else a download,
  // once a grown-up has passed the gate; then the game hears that it was shared.
  tuvrina_share_file: function(path, name) {
    var fileName = UTF8ToString(name);
    // Read now: the picture is the one the game has just saved, whatever happens later.
    var bytes = FS.readFile(UTF8ToString(path));
    var blob = new Blob([bytes], {type: 'image/png'});
    var shared = function(how) {
      window.tuvrinaLastShare = {name: fileName, bytes: bytes.length, how: how};
      ccall('tuvrina_share_done', null, [], []);
    };
    var download = function() {
      var link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = fileName;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
      shared('download');
    };
    TuvrinaGate.ask(function() {
      var file = typeof File === 'function' ? new File([blob], fileName, {type: 'image/png'}) : null;
      if (file && navigator.canShare && navigator.canShare({files: [file]})) {
        navigator.share({files: [file], title: 'Tuvrina'}).then(function() {
          shared('share');
        }, function(e) {
          // Closing the sheet shares nothing; a sheet that cannot open gives the download.
          if (e && e.name !== 'AbortError') download();
        });
      } else {
        download();
      }
    });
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
autoAddDeps(TuvrinaLibrary, '$TuvrinaGate');
mergeInto(LibraryManager.library, TuvrinaLibrary);
