// The page's half of the browser back end: WebGL drawing, the font, WebAudio,
// pointer and visibility events, the data folder on IndexedDB. The C++ half
// (web_bridge.h) calls these; the page calls back through _web_run,
// _web_pointer and _web_set_hidden.
mergeInto(LibraryManager.library, {
  $WEB: {
    gl: null,
    program: null,
    buffer: null,
    indices: null,
    indexCount: 0,
    white: null,
    textures: [null],  // id -> WebGLTexture; 0 is none
    freeIds: [],
    // file -> the picture decoded from it (a VideoFrame from the browser's
    // image decoder, or an ImageBitmap), or a Promise while it decodes, or
    // null when it cannot be decoded. Pictures are decoded as frames ask
    // for them or the engine says a scene will, and once the first frame is
    // up, the rest in the background.
    pictures: {},
    decodesRunning: 0,
    waiting: [],       // files to decode in the background
    background: false, // whether the background decoding has begun
    measure: null,     // a 2D context for the font's metrics
    glyphs: null,      // a 2D context each glyph is drawn on, made with the first
    fontName: 'EscapeGameFont',  // the page's (shell.html)
    audio: null,       // AudioContext, made on the first tap
    mix: null,         // where every player's gain goes, on to the speakers
    meter: null,       // an analyser on the mix, made when a test asks
    buffers: {},       // file -> AudioBuffer, or a Promise while decoding
    sounds: {},        // file -> a Promise of its bytes, until decoded
    fetchLater: [],    // files beside the page to fetch once the first frame is drawn
    // The later part of the assets (later.data: the pictures the title does
    // not show), fetched once the first frame is up and unpacked into the
    // bundle's folder. `files`: file -> [offset, size] in it; `sounds`: those
    // fetched beside it (the rest wait for it); `arrived` resolves once it is
    // unpacked.
    rest: {files: {}, sounds: [], here: false, arrived: null, resolve: null, size: 0, received: 0},
    // Each language's part (lang-CODE.data: its own drawings of the title's
    // and the shared UI's pictures), by code, alike; fetched when a frame
    // first wants one of its pictures (the page that speaks it has begun
    // already, shell.html) or once the first frame is up. `partOf`: file ->
    // its part's code.
    parts: {},
    partOf: {},
    players: [null],
    pausedAll: false,
    flushFailing: false,   // the last write-back failed (and said so)
    writing: 0,            // write-backs under way
    reopening: false,      // the storage is being opened again
    // Who wrote the saved game last, a record beside its files in the store
    // (no time stamp: the file system's own reads never see it): this tab's
    // name, and the count of write-backs made to this store.
    RECORD: '#writer',
    tab: '',               // named as the page opens (restoreData)
    loaded: null,          // the record the saved game was read with
    generation: 0,
    synced: {},            // path -> time of each file and folder as the storage has it
    // Whether this tab saves: true, false (another tab plays, or saved over
    // what this one loaded), or null until the tabs have settled it (what is
    // written meanwhile waits).
    saving: null,
    savePending: false,
    parked: false,         // stopped for another tab: paused whatever the page's visibility
    online: true,
    dataChanged: false,
    dataRead: false,       // the saved game is back from the browser's storage
    launchWaiting: false,  // the program waits for it to launch the engine

    canvas: function() { return Module['canvas']; },

    // Decodes a picture of the bundle off the main thread, as it is in the
    // file (no colour management, alpha not premultiplied), as SDL_image reads
    // it. The browser's image decoder takes the bytes as they are; a picture
    // made from a Blob waits for the page to read the Blob back first, a step
    // that needs the main thread, which the engine's launch holds. Where there
    // is no such decoder, or it refuses the file, the Blob way decodes it.
    decode: function(file) {
      if (file in WEB.pictures) return;
      var coming = WEB.comingIn(file);
      if (coming) {
        // Decoded once its part is here; a frame that needs it waits.
        WEB.pictures[file] = coming.then(function() {
          delete WEB.pictures[file];
          WEB.decode(file);
          return WEB.pictures[file];
        });
        return;
      }
      var bytes;
      try { bytes = FS.readFile(file); } catch (e) {
        WEB.pictures[file] = null;
        return;
      }
      ++WEB.decodesRunning;
      var options = {premultiplyAlpha: 'none', colorSpaceConversion: 'none'};
      function fromBlob() { return createImageBitmap(new Blob([bytes]), options); }
      var type = /\.png$/i.test(file) ? 'image/png' : /\.jpe?g$/i.test(file) ? 'image/jpeg' : null;
      var decoding = null;
      if (type && typeof ImageDecoder == 'function') {
        try {
          var decoder = new ImageDecoder(Object.assign({data: bytes, type: type}, options));
          decoding = decoder.decode().then(function(result) {
            decoder.close();
            return result.image;
          }, function() {
            decoder.close();
            return fromBlob();
          });
        } catch (e) {}  // a decoder that will not take the file: the Blob way
      }
      WEB.pictures[file] = (decoding || fromBlob()).then(function(picture) {
        WEB.pictures[file] = picture;
      }, function() {
        WEB.pictures[file] = null;
      }).then(function() {
        --WEB.decodesRunning;
        Module['picturesDecoded'] = (Module['picturesDecoded'] || 0) + 1;
        WEB.decodeWaiting();
      });
    },

    // The pictures no frame has asked for yet, a few at a time, once the first
    // frame is up: those of a scene held in the background first.
    decodeAll: function() {
      WEB.background = true;
      (function walk(folder) {
        FS.readdir(folder).forEach(function(name) {
          if (name == '.' || name == '..') return;
          var path = folder + '/' + name;
          if (FS.isDir(FS.stat(path).mode)) walk(path);
          else if (/\.png$/i.test(name) && !(path in WEB.pictures)) WEB.waiting.push(path);
        });
      })('/assets');
      WEB.decodeWaiting();
    },

    // (Pictures of a part still on its way wait for it, in their turn.)
    decodeWaiting: function() {
      if (!WEB.background) return;
      var later = [];
      while (WEB.waiting.length && WEB.decodesRunning < 4) {
        var file = WEB.waiting.shift();
        if (!(file in WEB.pictures) && WEB.comingIn(file)) later.push(file);
        else WEB.decode(file);
      }
      WEB.waiting = later.concat(WEB.waiting);
    },

    // While the part a file comes in is on its way, the promise that it is
    // here (a language's part is asked for now); null for a file that is.
    comingIn: function(file) {
      if (!WEB.rest.here && file in WEB.rest.files) return WEB.rest.arrived;
      var part = WEB.parts[WEB.partOf[file]];
      if (!part || part.here) return null;
      WEB.fetchPart(WEB.partOf[file]);
      return part.arrived;
    },

    // The page's list of the later part, which the build puts in the bundle.
    readRestList: function() {
      var text = '';
      try { text = UTF8ArrayToString(FS.readFile('/page/later.txt'), 0); } catch (e) {
        err('assets: no list of the later part; every picture is taken as in the bundle');
        WEB.rest.here = true;
      }
      WEB.rest.arrived = new Promise(function(resolve) { WEB.rest.resolve = resolve; });
      if (WEB.rest.here) WEB.rest.resolve();
      text.split('\n').forEach(function(line) {
        var sound = line.match(/^sound (.+)$/);
        if (sound) return WEB.rest.sounds.push('/assets/' + sound[1]);
        var own = line.match(/^part (\S+) (\d+) (\d+) (.+)$/);
        if (own) {
          var code = own[1];
          var language = WEB.parts[code];
          if (!language) {
            language = WEB.parts[code] = {files: {}, here: false, fetching: false, size: 0, received: 0};
            language.arrived = new Promise(function(resolve) { language.resolve = resolve; });
          }
          language.files['/assets/' + own[4]] = [Number(own[2]), Number(own[3])];
          language.size = Math.max(language.size, Number(own[2]) + Number(own[3]));
          WEB.partOf['/assets/' + own[4]] = code;
          return;
        }
        var part = line.match(/^(\d+) (\d+) (.+)$/);
        if (!part) return;
        WEB.rest.files['/assets/' + part[3]] = [Number(part[1]), Number(part[2])];
        WEB.rest.size = Math.max(WEB.rest.size, Number(part[1]) + Number(part[2]));
      });
      if (!WEB.rest.size && !WEB.rest.here) {
        WEB.rest.here = true;
        WEB.rest.resolve();
      }
      Module['restSize'] = WEB.rest.size;
      Module['restReceived'] = function() { return WEB.rest.here ? WEB.rest.size : WEB.rest.received; };
    },

    // Once the first frame is up: the later part, and with it the sounds the
    // first taps hear (the title's music); the other sounds once it is here,
    // so that they do not share the network with it. A failed fetch (the
    // network gone) is tried again, every few seconds, said once.
    fetchRest: function() {
      WEB.fetchSounds(WEB.rest.sounds);
      for (var code in WEB.parts) WEB.fetchPart(code);
      if (WEB.rest.here) return WEB.restHere();
      Module['restFetchMs'] = performance.now();
      WEB.fetchPacked('later.data', WEB.rest, ['the rest of the game', 'is'], null).then(WEB.restHere);
    },

    // A language's part, once: the bytes the page began to fetch before the
    // program was there (shell.html, for the language it speaks), else
    // fetched now.
    fetchPart: function(code) {
      var part = WEB.parts[code];
      if (!part || part.fetching || part.here) return;
      part.fetching = true;
      Module['partFetchMs'] = Module['partFetchMs'] || {};
      Module['partFetchMs'][code] = performance.now();
      var early = Module['languageFetches'] && Module['languageFetches'][code];
      WEB.fetchPacked('lang-' + code + '.data', part, ['the pictures in ' + code, 'are'], early).then(function() {
        part.here = true;
        Module['partArrivedMs'] = Module['partArrivedMs'] || {};
        Module['partArrivedMs'][code] = performance.now();
        part.resolve();
        if (!WEB.background) return;
        for (var file in part.files) if (!(file in WEB.pictures)) WEB.waiting.push(file);
        WEB.decodeWaiting();
      });
    },

    // Fetches a file of parts (`part`: its files and size, and the bytes
    // received so far, counted as they come) and unpacks it into the
    // bundle's folder; `early`: a fetch of its bytes already under way, taken
    // first. A failed fetch (the network gone) is tried again every three
    // seconds, said once (`what`: what it holds, and its verb). Resolves once
    // its files are in place.
    fetchPacked: function(name, part, what, early) {
      var told = false;
      return new Promise(function(resolve) {
        (function attempt() {
          part.received = 0;
          var fetching = early ? early : fetch(name).then(function(response) {
            if (!response.ok) throw new Error('HTTP ' + response.status);
            if (!response.body || typeof ReadableStream != 'function') return response.arrayBuffer();
            var reader = response.body.getReader();
            var pieces = [];
            return (function read() {
              return reader.read().then(function(piece) {
                if (piece.done) return new Blob(pieces).arrayBuffer();
                pieces.push(piece.value);
                part.received += piece.value.length;
                return read();
              });
            })();
          });
          early = null;
          fetching.then(function(buffer) {
            var bytes = new Uint8Array(buffer);
            if (bytes.length != part.size) throw new Error(bytes.length + ' bytes, not ' + part.size);
            for (var file in part.files) {
              var at = part.files[file];
              FS.mkdirTree(file.slice(0, file.lastIndexOf('/')));
              FS.writeFile(file, bytes.subarray(at[0], at[0] + at[1]));
            }
            if (told) err('assets: ' + what[0] + ' ' + what[1] + ' here');
            resolve();
          }).catch(function(e) {
            if (!told) err('assets: cannot fetch ' + what[0] + ' yet (' + e.message + '); trying again');
            told = true;
            setTimeout(attempt, 3000);
          });
        })();
      });
    },

    restHere: function() {
      WEB.rest.here = true;
      Module['restArrivedMs'] = performance.now();
      Module['framesAtRest'] = Module['framesRun'] || 0;
      WEB.rest.resolve();
      WEB.fetchSounds();
      WEB.decodeAll();
      if (Module['onLoaded']) Module['onLoaded']();
    },

    // The loading card over the game while a scene waits for the later
    // part, its bar filling with the bytes received, until the next frame
    // is drawn.
    restCard: false,
    showRestCard: function() {
      var card = document.getElementById('loading');
      var bar = document.getElementById('progress-done');
      WEB.restCard = true;
      Module['restWaits'] = (Module['restWaits'] || 0) + 1;
      Module['restWaitFrames'] = Module['framesRun'] || 0;
      card.style.display = 'flex';
      (function draw() {
        if (!WEB.restCard) return;
        var received = WEB.rest.here ? WEB.rest.size : WEB.rest.received;
        bar.style.width = (100 * Math.min(1, received / (WEB.rest.size || 1))).toFixed(1) + '%';
        requestAnimationFrame(draw);
      })();
    },

    // Reads the saved game back while the program and the bundle download
    // and the program starts; the engine launches once it is there. (The
    // files go into the program's memory, which the page makes before the
    // program arrives: IMPORTED_MEMORY in web.cmake.)
    restoreData: function() {
      WEB.tab = Math.random().toString(36).slice(2) + Date.now().toString(36);
      FS.mkdir('/data');
      FS.mount(IDBFS, {}, '/data');
      (Module['savedData'] || Promise.resolve(null)).then(WEB.placeData);
    },

    // The page read the saved files (shell.html): they go into the data
    // folder as this file system would put them there itself (folders before
    // their files, each with its mode and time, so the next write-back sees
    // them unchanged), and its database serves the write-backs. What the page
    // could not read (a first visit, an older store) is read here instead.
    placeData: function(read) {
      if (read && read.keys && read.values && read.keys.length == read.values.length &&
          read.database.version == IDBFS.DB_VERSION && read.store == IDBFS.DB_STORE_NAME) {
        try {
          var order = read.keys.map(function(key, i) { return i; });
          order.sort(function(a, b) { return read.keys[a] < read.keys[b] ? -1 : 1; });
          order.forEach(function(i) {
            if (read.keys[i] == WEB.RECORD) {
              WEB.loaded = read.values[i];
              return;
            }
            IDBFS.storeLocalEntry(read.keys[i], read.values[i], function(error) {
              if (error) throw error;
            });
          });
          IDBFS.dbs['/data'] = read.database;
          WEB.dataPlaced(null);
          return;
        } catch (e) {
          err('data: the saved game read by the page did not go in place (' + e + '); reading it again');
        }
      }
      if (read && read.database) read.database.close();
      WEB.readData();
    },

    // The file system reads the store itself; the writer's record, which it
    // does not see, is read after it.
    readData: function() {
      FS.syncfs(true, function(error) {
        var db = IDBFS.dbs['/data'];
        if (error || !db) return WEB.dataPlaced(error);
        try {
          var get = db.transaction([IDBFS.DB_STORE_NAME]).objectStore(IDBFS.DB_STORE_NAME)
            .get(WEB.RECORD);
          get.onsuccess = function() {
            WEB.loaded = get.result || null;
            WEB.dataPlaced(null);
          };
          get.onerror = function(e) {
            e.preventDefault();
            WEB.dataPlaced(null);
          };
        } catch (e) {
          WEB.dataPlaced(null);
        }
      });
    },

    dataPlaced: function(error) {
      if (error) err('data: cannot read the saved game from the browser\'s storage: ' + error);
      // What the storage holds now is what the folder holds.
      WEB.synced = error ? {} : WEB.localTimes();
      WEB.generation = WEB.loaded ? WEB.loaded.generation : 0;
      if (IDBFS.dbs['/data']) WEB.watchDatabase(IDBFS.dbs['/data']);
      WEB.watchData();  // from here on, what the program changes
      Module['dataReadyMs'] = performance.now();
      WEB.dataRead = true;
      if (WEB.launchWaiting) {
        WEB.launchWaiting = false;
        Module['_web_launch']();
      }
    },

    addTexture: function(texture) {
      var id = WEB.freeIds.length ? WEB.freeIds.pop() : WEB.textures.length;
      WEB.textures[id] = texture;
      return id;
    },

    makeTexture: function(source) {
      var gl = WEB.gl;
      var texture = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, texture);
      gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, source);
      // Nearest pixels, as the window's renderer samples; no mipmaps, so
      // pictures of any size work on WebGL 1.
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      return texture;
    },

    setUpGl: function() {
      if (WEB.gl) return;
      var canvas = WEB.canvas();
      WEB.fitCanvas();  // sized before the context has a drawing buffer to resize
      var gl = canvas.getContext('webgl', {alpha: false, antialias: false,
                                           preserveDrawingBuffer: true});
      if (!gl) throw new Error('this browser has no WebGL');
      WEB.gl = gl;
      var vs = 'attribute vec2 p; attribute vec2 t; attribute vec4 c; uniform vec2 s;' +
               'varying vec2 vt; varying vec4 vc;' +
               'void main() { vt = t; vc = c;' +
               ' gl_Position = vec4(p.x / s.x * 2.0 - 1.0, 1.0 - p.y / s.y * 2.0, 0.0, 1.0); }';
      var fs = 'precision mediump float; varying vec2 vt; varying vec4 vc; uniform sampler2D u;' +
               'void main() { gl_FragColor = texture2D(u, vt) * vc; }';
      function shader(type, text) {
        var s = gl.createShader(type);
        gl.shaderSource(s, text);
        gl.compileShader(s);
        if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(s));
        return s;
      }
      var program = gl.createProgram();
      gl.attachShader(program, shader(gl.VERTEX_SHADER, vs));
      gl.attachShader(program, shader(gl.FRAGMENT_SHADER, fs));
      gl.bindAttribLocation(program, 0, 'p');
      gl.bindAttribLocation(program, 1, 't');
      gl.bindAttribLocation(program, 2, 'c');
      gl.linkProgram(program);
      gl.useProgram(program);
      WEB.program = program;
      WEB.sizeAt = gl.getUniformLocation(program, 's');
      WEB.buffer = gl.createBuffer();
      WEB.indices = gl.createBuffer();
      // 32-bit indices, so a frame of any number of quads draws whole; without
      // them (rare) 16-bit ones reach 16384 quads.
      WEB.bigIndices = !!gl.getExtension('OES_element_index_uint');
      gl.enable(gl.BLEND);
      // The window's blending: colour over by alpha, alpha accumulating.
      gl.blendFuncSeparate(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA, gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
      WEB.white = WEB.makeTexture(new ImageData(new Uint8ClampedArray([255, 255, 255, 255]), 1, 1));
      WEB.measure = document.createElement('canvas').getContext('2d');
    },

    fitCanvas: function() {
      var canvas = WEB.canvas();
      var ratio = window.devicePixelRatio || 1;
      var w = Math.max(1, Math.round(canvas.clientWidth * ratio));
      var h = Math.max(1, Math.round(canvas.clientHeight * ratio));
      if (canvas.width != w || canvas.height != h) {
        canvas.width = w;
        canvas.height = h;
      }
    },

    // Canvas pixels of a pointer event.
    pointerAt: function(e) {
      var canvas = WEB.canvas();
      var r = canvas.getBoundingClientRect();
      return [(e.clientX - r.left) * canvas.width / r.width,
              (e.clientY - r.top) * canvas.height / r.height];
    },

    // A phone's first tap asks for the whole screen and the landscape the
    // level is drawn for (a page may ask only from a tap). Where the browser
    // refuses either (an iPhone's Safari has no full screen for a page, and a
    // lock needs full screen or an installed app), the "turn your phone" card
    // still asks the player. A mouse's click asks for nothing: a desktop
    // window stays as the player made it.
    fullScreenAsked: false,
    askFullScreen: function(e) {
      if (WEB.fullScreenAsked || e.pointerType != 'touch') return;
      WEB.fullScreenAsked = true;
      var asked = Module['fullScreen'] = {fullScreen: null, landscape: null};
      function lockLandscape() {
        if (!screen.orientation || !screen.orientation.lock) {
          asked.landscape = 'no lock in this browser';
          return;
        }
        screen.orientation.lock('landscape').then(function() {
          asked.landscape = 'locked';
        }, function(error) {
          asked.landscape = 'refused: ' + error.name;
        });
      }
      var root = document.documentElement;
      if (document.fullscreenElement || !root.requestFullscreen || !document.fullscreenEnabled) {
        asked.fullScreen = document.fullscreenElement ? 'already' : 'no full screen in this browser';
        return lockLandscape();
      }
      root.requestFullscreen({navigationUI: 'hide'}).then(function() {
        asked.fullScreen = 'full screen';
        lockLandscape();
      }, function(error) {
        asked.fullScreen = 'refused: ' + error.name;
        lockLandscape();
      });
    },

    startAudio: function() {
      if (!WEB.audio) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        WEB.audio = new Context();
        WEB.mix = WEB.audio.createGain();
        WEB.mix.connect(WEB.audio.destination);
        // Music asked for before the first tap starts now.
        for (var i = 1; i < WEB.players.length; ++i) {
          var p = WEB.players[i];
          if (p && p.main && p.main.playing) WEB.startMain(p);
        }
      }
      if (WEB.audio.state == 'suspended' && !WEB.pausedAll) WEB.audio.resume();
    },

    gainOf: function(p) {
      if (!p.gain) {
        p.gain = WEB.audio.createGain();
        p.gain.gain.value = p.muted ? 0 : 1;
        p.gain.connect(WEB.mix);
      }
      return p.gain;
    },

    // A sound's file, from beside the page (the bundle has none: web.cmake):
    // fetched once, by the first frame's end or when first played; resolves
    // to its bytes, or null (said once) when the page cannot have them.
    soundBytes: function(file) {
      var bytes = WEB.sounds[file];
      if (!bytes) {
        bytes = WEB.sounds[file] = fetch(file.replace(/^\/+/, '')).then(function(response) {
          if (!response.ok) throw new Error('HTTP ' + response.status);
          return response.arrayBuffer();
        }).catch(function(e) {
          err('sound: cannot fetch ' + file + ' (' + e.message + ')');
          return null;
        });
      }
      return bytes;
    },

    // The sounds the program named (web_fetch_later), fetched now, unless
    // one was played already: those of `only`, or all that are left.
    fetchSounds: function(only) {
      WEB.fetchLater = WEB.fetchLater.filter(function(file) {
        if (only && only.indexOf(file) < 0) return true;
        if (!(file in WEB.buffers)) WEB.soundBytes(file);
        return false;
      });
    },

    withBuffer: function(file, then) {
      var b = WEB.buffers[file];
      if (b instanceof AudioBuffer) { then(b); return; }
      if (!b) {
        b = WEB.buffers[file] = WEB.soundBytes(file).then(function(bytes) {
          if (!bytes) return null;
          // Decoding takes the bytes over: a second decode would fetch them again.
          delete WEB.sounds[file];
          return WEB.audio.decodeAudioData(bytes).then(function(decoded) {
            WEB.buffers[file] = decoded;
            return decoded;
          }, function() {
            err('sound: cannot decode ' + file);
            return null;
          });
        });
      }
      b.then(function(decoded) { if (decoded) then(decoded); });
    },

    startMain: function(p) {
      var main = p.main;
      if (!WEB.audio) return;  // starts with the first tap
      WEB.withBuffer(main.file, function(buffer) {
        if (p.main !== main || !main.playing || main.source) return;
        var source = WEB.audio.createBufferSource();
        source.buffer = buffer;
        source.loop = main.loop;
        source.connect(WEB.gainOf(p));
        source.onended = function() {
          if (p.main === main && !main.loop) main.playing = false;
        };
        main.source = source;
        source.start();
      });
    },

    stopMain: function(p) {
      if (!p.main) return;
      p.main.playing = false;
      if (p.main.source) { try { p.main.source.stop(); } catch (e) {} }
      p.main = null;
    },

    drawQuads: function(vertices, textures, quads) {
      var gl = WEB.gl;
      var canvas = WEB.canvas();
      gl.uniform2f(WEB.sizeAt, canvas.width, canvas.height);
      gl.bindBuffer(gl.ARRAY_BUFFER, WEB.buffer);
      // Four corners a quad of 20 bytes each: x, y (floats), r, g, b, a (bytes), u, v (floats).
      gl.bufferData(gl.ARRAY_BUFFER, HEAPU8.subarray(vertices, vertices + quads * 80), gl.STREAM_DRAW);
      gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, WEB.indices);
      if (!WEB.bigIndices && quads > 16384) {
        if (!WEB.toldQuads) err('draw: more than 16384 quads in a frame; the rest are not drawn');
        WEB.toldQuads = true;
        quads = 16384;
      }
      if (WEB.indexCount < quads) {
        var n = Math.max(quads, 2 * WEB.indexCount, 256);
        if (!WEB.bigIndices) n = Math.min(n, 16384);
        var index = WEB.bigIndices ? new Uint32Array(n * 6) : new Uint16Array(n * 6);
        for (var q = 0; q < n; ++q) {
          index.set([4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 2, 4 * q + 3, 4 * q], 6 * q);
        }
        gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, index, gl.STATIC_DRAW);
        WEB.indexCount = n;
      }
      gl.enableVertexAttribArray(0);
      gl.enableVertexAttribArray(1);
      gl.enableVertexAttribArray(2);
      gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 20, 0);
      gl.vertexAttribPointer(1, 2, gl.FLOAT, false, 20, 12);
      gl.vertexAttribPointer(2, 4, gl.UNSIGNED_BYTE, true, 20, 8);
      // One draw per run of quads on the same texture.
      var first = 0;
      var ids = HEAP32.subarray(textures >> 2, (textures >> 2) + quads);
      while (first < quads) {
        var last = first + 1;
        while (last < quads && ids[last] == ids[first]) ++last;
        gl.bindTexture(gl.TEXTURE_2D, WEB.textures[ids[first]] || WEB.white);
        if (WEB.bigIndices) {
          gl.drawElements(gl.TRIANGLES, (last - first) * 6, gl.UNSIGNED_INT, first * 24);
        } else {
          gl.drawElements(gl.TRIANGLES, (last - first) * 6, gl.UNSIGNED_SHORT, first * 12);
        }
        first = last;
      }
    },

    // Notes every change the program makes in the data folder: a write, a new
    // file or folder, a move, a removal, a truncation.
    watchData: function() {
      function inData(x) {
        if (typeof x == 'string') return x == '/data' || x.indexOf('/data/') == 0;
        var node = x && (x.node || x);
        return !!(node && node.mount && node.mount.mountpoint == '/data');
      }
      ['write', 'mknod', 'mkdir', 'symlink', 'rename', 'unlink', 'rmdir', 'truncate',
       'utime'].forEach(function(name) {
        var original = FS[name];
        FS[name] = function(x, y) {
          if (inData(x) || (name == 'rename' && inData(y))) WEB.dataChanged = true;
          return original.apply(FS, arguments);
        };
      });
    },

    // path -> time (ms) of every file and folder in the data folder.
    localTimes: function() {
      var times = {};
      IDBFS.getLocalSet({mountpoint: '/data'}, function(error, local) {
        if (error) return;
        Object.keys(local.entries).forEach(function(path) {
          times[path] = local.entries[path]['timestamp'].getTime();
        });
      });
      return times;
    },

    // A store whose connection closes under the game (the site's data
    // cleared, the browser shutting it) is opened again at the next
    // write-back, and everything is written to it anew.
    watchDatabase: function(db) {
      db.onclose = function() {
        if (IDBFS.dbs['/data'] === db) delete IDBFS.dbs['/data'];
        WEB.synced = {};
      };
    },

    // The data folder written back to the browser's storage: what changed
    // since the last write-back that reached it, in one transaction, begun at
    // once even while another is under way (the store runs them in the order
    // they were begun, so the last is what stays): a page closing in the
    // middle of one still has its last press written. The transaction first
    // reads the writer's record and is undone if another tab has written
    // since this one loaded: no tab saves over a newer game than its own.
    flush: function(reopened) {
      if (WEB.saving === false) return;
      if (WEB.saving === null || WEB.reopening) { WEB.savePending = true; return; }
      WEB.savePending = false;
      var db = IDBFS.dbs['/data'];
      var transaction = null;
      try {
        if (db) transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      } catch (e) {  // a connection that is closing or closed
        delete IDBFS.dbs['/data'];
        WEB.synced = {};
      }
      if (!transaction) {
        if (!reopened) return WEB.reopen();
        ++WEB.writing;
        return WEB.flushDone('the storage cannot be opened');
      }
      var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
      var refused = false;
      var failure = null;
      var check = store.get(WEB.RECORD);
      check.onsuccess = function() {
        var last = check.result;
        if (last && last.tab != WEB.tab && !(WEB.loaded && last.tab == WEB.loaded.tab &&
                                             last.generation == WEB.loaded.generation)) {
          refused = true;
          transaction.abort();
        }
      };
      var times = WEB.localTimes();
      try {
        Object.keys(times).sort().forEach(function(path) {
          if (WEB.synced[path] === times[path]) return;
          IDBFS.loadLocalEntry(path, function(error, entry) {
            if (error) throw error;
            store.put(entry, path);
          });
        });
        Object.keys(WEB.synced).sort().reverse().forEach(function(path) {
          if (!(path in times)) store.delete(path);
        });
        store.put({tab: WEB.tab, generation: ++WEB.generation}, WEB.RECORD);
        // For this tab's next page (a reload): the write-back it waits for.
        try {
          sessionStorage.setItem('escape-last-write', String(WEB.generation));
        } catch (e) {}
      } catch (e) {
        failure = e;
        try { transaction.abort(); } catch (e2) {}
      }
      ++WEB.writing;
      transaction.oncomplete = function() {
        WEB.synced = times;
        WEB.flushDone(null);
      };
      transaction.onabort = function(e) {
        if (e) e.preventDefault();
        if (refused) WEB.savedElsewhere();
        WEB.flushDone(refused ? null : failure || transaction.error || 'the write was undone');
      };
    },

    reopen: function() {
      WEB.reopening = true;
      ++WEB.writing;
      IDBFS.getDB('/data', function(error, db) {
        WEB.reopening = false;
        if (error) return WEB.flushDone(error);
        WEB.watchDatabase(db);
        --WEB.writing;
        WEB.flush(true);
      });
    },

    flushDone: function(error) {
      --WEB.writing;
      // Once for each run of failures (storage switched off, or full), as
      // the preference store says its own: not a line for every press.
      if (error && !WEB.flushFailing) {
        err('data: cannot write the data folder to the browser\'s storage (' + error +
            '); the game goes on, and what it saves lasts until the page closes');
      } else if (!error && WEB.flushFailing) {
        err('data: the data folder is written to the browser\'s storage again');
      }
      WEB.flushFailing = !!error;
      Module['dataFlushes'] = (Module['dataFlushes'] || 0) + 1;
      if (WEB.stopWaiting && !WEB.writing) {
        var then = WEB.stopWaiting;
        WEB.stopWaiting = null;
        then();
      }
    },

    // Whether this tab saves, as the tabs settle it (web_tabs.js).
    setSaving: function(saving) {
      WEB.saving = saving;
      if (saving && WEB.savePending) WEB.flush();
    },

    // Another tab plays from now on: the last write-back goes out, then
    // `then` runs; nothing is saved from here on, and the game pauses.
    stopSaving: function(then) {
      WEB.flush();
      WEB.saving = false;
      WEB.park();
      if (!WEB.writing) then();
      else WEB.stopWaiting = then;
    },

    park: function() {
      WEB.parked = true;
      WEB.showHidden();
    },

    showHidden: function() {
      if (Module['_web_set_hidden']) {
        Module['_web_set_hidden'](WEB.parked || document.visibilityState == 'hidden' ? 1 : 0);
      }
    },

    // Another tab wrote to the store since this one loaded (or, where this
    // tab could not read the store as it opened, a game was there already):
    // this one stops saving (its game is not the newest) and says so.
    savedElsewhere: function() {
      if (WEB.saving === false) return;
      WEB.saving = false;
      WEB.park();
      TABS.show('newer');
    },
  },

  $WEB__deps: ['$FS', '$IDBFS', '$TABS'],
  // The saved game is read back from the browser's storage from the start.
  // WebGL is set up once the program runs: a context asked for while the
  // page loads waits for the browser's GPU side to come up, holding back the
  // program's compiling and everything after it (50 ms in headless Chromium).
  $WEB__postset: 'WEB.restoreData();',

  web_begin__deps: ['$WEB'],
  web_begin: function() {
    // Milestones of the start, for the bench: the saved data read (above),
    // the bundle unpacked and the program ready (main runs), the engine
    // launched, the font loaded.
    Module['mainMs'] = performance.now();
    WEB.readRestList();
    WEB.setUpGl();
    var canvas = WEB.canvas();
    // The canvas follows the page's size and density as they change (a
    // resized window, a turned phone, a zoom), not by asking every frame.
    window.addEventListener('resize', WEB.fitCanvas);
    if (window.ResizeObserver) new ResizeObserver(WEB.fitCanvas).observe(canvas);
    WEB.online = navigator.onLine;
    window.addEventListener('online', function() { WEB.online = true; });
    window.addEventListener('offline', function() { WEB.online = false; });
    canvas.addEventListener('pointerdown', function(e) {
      WEB.askFullScreen(e);
      WEB.startAudio();
      if (!e.isPrimary || (e.pointerType == 'mouse' && e.button != 0)) return;
      e.preventDefault();
      var at = WEB.pointerAt(e);
      Module['_web_pointer'](0, at[0], at[1]);
    });
    canvas.addEventListener('pointerup', function(e) {
      if (!e.isPrimary || (e.pointerType == 'mouse' && e.button != 0)) return;
      e.preventDefault();
      var at = WEB.pointerAt(e);
      Module['_web_pointer'](1, at[0], at[1]);
    });
    document.addEventListener('visibilitychange', WEB.showHidden);
    window.addEventListener('pagehide', function() { Module['_web_set_hidden'](1); });
    // A reload or a new address: the browser may run the next page's first
    // script before this one's 'pagehide', so the game is paused (and its
    // last press written back) before the browser even asks for it. A page
    // that stays after all plays on.
    window.addEventListener('beforeunload', function() {
      Module['_web_set_hidden'](1);
      setTimeout(WEB.showHidden, 1000);
    });
    window.addEventListener('pageshow', WEB.showHidden);

    Module['audioState'] = function() {
      return WEB.players.filter(Boolean).map(function(p) {
        return {muted: p.muted, music: p.main ? p.main.file : null,
                started: !!(p.main && p.main.source), shotsStarted: p.shotsStarted || 0};
      });
    };
    // The loudest sample of what reached the speakers lately (0 before the
    // first tap, and while everything is muted).
    Module['audioLevel'] = function() {
      if (!WEB.audio) return 0;
      if (!WEB.meter) {
        WEB.meter = WEB.audio.createAnalyser();
        WEB.mix.connect(WEB.meter);
      }
      var samples = new Float32Array(WEB.meter.fftSize);
      WEB.meter.getFloatTimeDomainData(samples);
      var peak = 0;
      for (var i = 0; i < samples.length; ++i) peak = Math.max(peak, Math.abs(samples[i]));
      return peak;
    };
    Module['dataFlushPending'] = function() { return WEB.writing > 0 || WEB.savePending; };
  },

  web_launch_when_data_read__deps: ['$WEB'],
  web_launch_when_data_read: function() {
    if (WEB.dataRead) Module['_web_launch']();
    else WEB.launchWaiting = true;
  },

  // The game runs once the font is there (it has been loading since the
  // page opened; texts lay out with its metrics from the first frame on) and
  // the pictures decoding for the start scene are, so that its first frame
  // can be drawn at once.
  web_run_when_font_ready__deps: ['$WEB'],
  web_run_when_font_ready: function() {
    Module['launchedMs'] = performance.now();
    var font = Module['fontLoading'] ? Module['fontLoading'].then(function(faces) {
      Module['fontReadyMs'] = performance.now();
      faces.forEach(function(face) { if (face) document.fonts.add(face); });
      return 1;
    }, function(e) {
      err('font: ' + e);
      return 0;
    }) : Promise.resolve(0);
    var waits = [font];
    for (var file in WEB.pictures) {
      if (WEB.pictures[file] instanceof Promise) waits.push(WEB.pictures[file]);
    }
    Promise.all(waits).then(function(done) { Module['_web_run'](done[0]); });
  },

  // The game could not start: the page says so where it said "Loading".
  web_fail: function(message) {
    var cover = document.getElementById('loading');
    if (!cover) return;
    cover.style.display = 'flex';
    var why = UTF8ToString(message);
    cover.textContent = Module['word'] ? Module['word']('page.could_not_start', {message: why})
                                       : 'The game could not start: ' + why;
  },

  web_canvas_width__deps: ['$WEB'],
  web_canvas_width: function() { return WEB.canvas().width; },
  web_canvas_height__deps: ['$WEB'],
  web_canvas_height: function() { return WEB.canvas().height; },

  web_texture__deps: ['$WEB'],
  web_texture: function(file, width, height) {
    var name = UTF8ToString(file);
    WEB.decode(name);
    var picture = WEB.pictures[name];
    if (!picture) return 0;
    if (picture instanceof Promise) return -1;  // still decoding
    var frame = typeof VideoFrame == 'function' && picture instanceof VideoFrame;
    HEAP32[width >> 2] = frame ? picture.displayWidth : picture.width;
    HEAP32[height >> 2] = frame ? picture.displayHeight : picture.height;
    // For the tests: which pictures went to the GPU, in order.
    (Module['texturesMade'] = Module['texturesMade'] || []).push(name);
    return WEB.addTexture(WEB.makeTexture(picture));
  },

  web_rest_arrived__deps: ['$WEB'],
  web_rest_arrived: function() { return WEB.rest.here ? 1 : 0; },

  web_wait_for_rest__deps: ['$WEB'],
  web_wait_for_rest: function() { WEB.showRestCard(); },

  web_page_language: function(code) {
    if (Module['setPageLanguage']) Module['setPageLanguage'](UTF8ToString(code));
  },

  web_fetch_later__deps: ['$WEB'],
  web_fetch_later: function(file) { WEB.fetchLater.push(UTF8ToString(file)); },

  web_picture_wanted__deps: ['$WEB'],
  web_picture_wanted: function(file, soon) {
    var name = UTF8ToString(file);
    if (soon) WEB.decode(name);
    else if (!(name in WEB.pictures)) WEB.waiting.push(name);
  },

  web_texture_free__deps: ['$WEB'],
  web_texture_free: function(id) {
    if (!WEB.gl || !WEB.textures[id]) return;
    WEB.gl.deleteTexture(WEB.textures[id]);
    WEB.textures[id] = null;
    WEB.freeIds.push(id);
  },

  web_glyph__deps: ['$WEB'],
  web_glyph: function(code, pixels, uEnd) {
    var ch = String.fromCodePoint(code);
    var m = WEB.measure;
    m.font = pixels + 'px ' + WEB.fontName;
    var metrics = m.measureText(ch);
    var advance = Math.round(metrics.width);
    var ascent = Math.ceil(metrics.fontBoundingBoxAscent);
    var height = Math.ceil(metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent);
    var width = Math.max(advance, Math.ceil(metrics.actualBoundingBoxRight));
    if (width <= 0 || height <= 0 || /\s/.test(ch)) return 0;
    // One canvas draws every glyph: each texture takes a copy of its pixels.
    // Kept in memory rather than on the GPU: it is resized for every glyph
    // and read back for every texture, which a GPU canvas does slowly.
    if (!WEB.glyphs) {
      WEB.glyphs = document.createElement('canvas').getContext('2d', {willReadFrequently: true});
    }
    var c = WEB.glyphs;
    var canvas = c.canvas;
    canvas.width = width;  // clears it, and its settings
    canvas.height = height;
    c.font = m.font;
    c.fillStyle = '#fff';
    c.fillText(ch, 0, ascent);
    HEAPF32[uEnd >> 2] = Math.min(1, advance / width);
    return WEB.addTexture(WEB.makeTexture(canvas));
  },

  web_draw__deps: ['$WEB'],
  web_draw: function(vertices, textures, quads) {
    var gl = WEB.gl;
    var canvas = WEB.canvas();
    gl.viewport(0, 0, canvas.width, canvas.height);
    gl.clearColor(0, 0, 0, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    if (quads > 0) WEB.drawQuads(vertices, textures, quads);
    if (!Module['framesDrawn']) {
      // Drawn now; on screen with the browser's next rendering step, which
      // begins with its animation frames (the bench times that, as the
      // window times its present).
      Module['firstFrameMs'] = performance.now();
      Module['firstFrameTextures'] = (Module['texturesMade'] || []).slice();
      requestAnimationFrame(function() { Module['firstShownMs'] = performance.now(); });
      document.getElementById('loading').style.display = 'none';
      setTimeout(function() {  // once the first frame is on screen
        WEB.decodeAll();
        WEB.fetchRest();
      }, 0);
    }
    if (WEB.restCard) {
      WEB.restCard = false;
      document.getElementById('loading').style.display = 'none';
    }
    Module['framesDrawn'] = (Module['framesDrawn'] || 0) + 1;
  },

  web_font_advance__deps: ['$WEB'],
  web_font_advance: function(code, size) {
    WEB.measure.font = size + 'px ' + WEB.fontName;
    return Math.round(WEB.measure.measureText(String.fromCodePoint(code)).width);
  },

  web_font_height__deps: ['$WEB'],
  web_font_height: function(size) {
    WEB.measure.font = size + 'px ' + WEB.fontName;
    var m = WEB.measure.measureText('A');
    return Math.ceil(m.fontBoundingBoxAscent + m.fontBoundingBoxDescent);
  },

  web_audio_player__deps: ['$WEB'],
  web_audio_player: function() {
    WEB.players.push({gain: null, muted: false, main: null});
    return WEB.players.length - 1;
  },

  web_audio_play__deps: ['$WEB'],
  web_audio_play: function(id, file, loop) {
    var p = WEB.players[id];
    WEB.stopMain(p);
    p.main = {file: UTF8ToString(file), loop: !!loop, playing: true, source: null};
    WEB.startMain(p);
  },

  web_audio_one_shot__deps: ['$WEB'],
  web_audio_one_shot: function(id, file) {
    var p = WEB.players[id];
    // Before the first tap the page may not sound: the one-shot is let go.
    if (!WEB.audio || WEB.audio.state != 'running') return;
    WEB.withBuffer(UTF8ToString(file), function(buffer) {
      if (!WEB.players[id]) return;
      var source = WEB.audio.createBufferSource();
      source.buffer = buffer;
      source.connect(WEB.gainOf(p));
      source.start();
      p.shotsStarted = (p.shotsStarted || 0) + 1;
      (p.shots = p.shots || []).push(source);
      source.onended = function() {
        var at = p.shots.indexOf(source);
        if (at >= 0) p.shots.splice(at, 1);
      };
    });
  },

  web_audio_stop__deps: ['$WEB'],
  web_audio_stop: function(id) { WEB.stopMain(WEB.players[id]); },

  web_audio_mute__deps: ['$WEB'],
  web_audio_mute: function(id, muted) {
    var p = WEB.players[id];
    p.muted = !!muted;
    if (p.gain) p.gain.gain.value = p.muted ? 0 : 1;
  },

  web_audio_playing__deps: ['$WEB'],
  web_audio_playing: function(id) {
    var p = WEB.players[id];
    return p && p.main && p.main.playing ? 1 : 0;
  },

  web_audio_forget__deps: ['$WEB'],
  web_audio_forget: function(id) {
    var p = WEB.players[id];
    if (!p) return;
    WEB.stopMain(p);
    (p.shots || []).forEach(function(s) { try { s.stop(); } catch (e) {} });
    if (p.gain) p.gain.disconnect();
    WEB.players[id] = null;
  },

  web_audio_pause_all__deps: ['$WEB'],
  web_audio_pause_all: function(paused) {
    WEB.pausedAll = !!paused;
    if (!WEB.audio) return;
    if (paused) WEB.audio.suspend(); else WEB.audio.resume();
  },

  web_online__deps: ['$WEB'],
  web_online: function() { return WEB.online ? 1 : 0; },

  web_languages: function(out, size) {
    var tags = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ''];
    stringToUTF8(tags.join(','), out, size);
  },

  web_open_url: function(url) {
    var address = UTF8ToString(url);
    if (!/^https?:\/\//i.test(address)) return 0;
    window.open(address, '_blank', 'noopener');
    Module['openedUrls'] = (Module['openedUrls'] || []).concat([address]);
    return 1;
  },

  web_frame_done: function(millis) {
    Module['framesRun'] = (Module['framesRun'] || 0) + 1;
    Module['frameWorkMs'] = (Module['frameWorkMs'] || 0) + millis;
  },

  web_data_changed__deps: ['$WEB'],
  web_data_changed: function() {
    var changed = WEB.dataChanged;
    WEB.dataChanged = false;
    return changed ? 1 : 0;
  },

  web_flush_data__deps: ['$WEB'],
  web_flush_data: function() { WEB.flush(); },
});
