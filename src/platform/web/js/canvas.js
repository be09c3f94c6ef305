// Drawing for the web backend: the page's canvas at device-pixel resolution, each SVG picture
// loaded once as an Image and drawn by the browser at the size asked, text drawn with the page's
// fonts, and captures read back through the canvas as PNG files in the game's file system.
mergeInto(LibraryManager.library, {
  $HamsterCanvas: {
    canvas: null,
    ctx: null,
    // Made in init(): a library's members are copied into the output as source, and a Map is not.
    textures: null,        // id -> {image} | {canvas}
    images: null,          // url -> Image, one for every picture file
    petFolders: null,      // the folders whose pet frames are fetched
    nextId: 1,
    lost: false,           // what the canvas showed is gone (resized, or a picture arrived late)
    framesDrawn: 0,        // frames the canvas was drawn in, for the page's tests
    missing: false,        // the frame being drawn left out a picture that had not come yet
    wholeCanvas: false,    // the frame being drawn covers the whole canvas
    saved: 0,              // the context's saved states: the damaged box's clip, then the viewport's
    measure: null,
    measureFont: '',       // the measuring context's font: setting it parses it again, each time
    tinted: null,
    fontFamily: '"Noto Sans CJK JP", "Noto Sans JP", "Hiragino Sans", "Hiragino Kaku Gothic ProN", "Yu Gothic", Meiryo, sans-serif',
    dpr: function() { return window.devicePixelRatio || 1; },
    init: function() {
      var c = HamsterCanvas;
      if (c.canvas) return;
      c.textures = new Map();
      c.images = new Map();
      c.tinted = new Map();
      c.petFolders = new Set();
      c.canvas = document.getElementById('canvas');
      c.ctx = c.canvas.getContext('2d', {alpha: false});
      c.measure = document.createElement('canvas').getContext('2d');
      var fit = function() {
        var r = c.canvas.getBoundingClientRect();
        var w = Math.max(1, Math.round(r.width * c.dpr())), h = Math.max(1, Math.round(r.height * c.dpr()));
        if (c.canvas.width !== w || c.canvas.height !== h) {
          // Setting the size empties the canvas, so the next frame draws everything again.
          c.canvas.width = w;
          c.canvas.height = h;
          c.lost = true;
        }
      };
      fit();
      window.addEventListener('resize', fit);
      if (window.ResizeObserver) new ResizeObserver(fit).observe(c.canvas);
    },
    font: function(size, bold) { return (bold ? 'bold ' : '') + size + 'px ' + HamsterCanvas.fontFamily; },
    // The measuring context, set to the font of this size.
    measuring: function(size, bold) {
      var c = HamsterCanvas, f = c.font(size, bold);
      if (c.measureFont !== f) {
        c.measure.font = f;
        c.measureFont = f;
      }
      return c.measure;
    },
    // The URL of an asset path: the game's asset folder is the page's assets/ folder.
    url: function(path) { return path.replace(/^\/+/, ''); },
    // The address to fetch it at: under its version, which the browser keeps (see the page).
    versioned: function(url) { return window.hamsterVersioned ? window.hamsterVersioned(url) : url; },
    // The picture the game asks for, and with a frame of the pet the rest of its coat's (the kind
    // panel's picture of a coat may have come before, without them).
    image: function(url) {
      HamsterCanvas.fetchPetFrames(url);
      return HamsterCanvas.picture(url);
    },
    picture: function(url) {
      var c = HamsterCanvas, img = c.images.get(url);
      if (img) return img;
      var early = window.hamsterPictures && window.hamsterPictures.get(url);
      var failed = function() { console.error('could not load picture ' + url); };
      if (early && early.complete) {
        if (early.naturalWidth === 0) failed();
        c.images.set(url, early);
        return early;
      }
      img = early || new Image();
      img.decoding = 'async';
      img.onload = function() { c.lost = true; };
      img.onerror = failed;
      if (!early) img.src = c.versioned(url);
      c.images.set(url, img);
      return img;
    },
    // Once a frame of the pet is asked for, every other frame of its coat is fetched: a pose the
    // game shows for the first time would otherwise be left out of its frame while it came.
    fetchPetFrames: function(url) {
      var c = HamsterCanvas, pet = window.hamsterPet;
      var m = pet && /^(assets\/sprites\/(?:[^\/]+\/)?)([^\/]+)\.svg$/.exec(url);
      if (!m || c.petFolders.has(m[1]) || pet.frames.indexOf(m[2]) < 0) return;
      c.petFolders.add(m[1]);
      // After the frame that asked, whose own pictures come first.
      setTimeout(function() {
        pet.frames.forEach(function(frame) { c.picture(m[1] + frame + '.svg'); });
      }, 0);
    },
    source: function(id) {
      var t = HamsterCanvas.textures.get(id);
      if (!t) return null;
      if (t.canvas) return t.canvas;
      return t.image.complete && t.image.naturalWidth > 0 ? t.image : null;
    },
    css: function(r, g, b, a) {
      var q = function(v) { return Math.round(Math.min(1, Math.max(0, v)) * 255); };
      return 'rgba(' + q(r) + ',' + q(g) + ',' + q(b) + ',' + Math.min(1, Math.max(0, a)) + ')';
    },
    // A picture with its colour multiplied by a tint, kept per tint: the canvas multiplies only alpha.
    tintedSource: function(id, src, w, h, r, g, b) {
      var c = HamsterCanvas;
      var pw = Math.max(1, Math.ceil(w)), ph = Math.max(1, Math.ceil(h));
      var key = id + ':' + pw + 'x' + ph + ':' + r.toFixed(3) + ',' + g.toFixed(3) + ',' + b.toFixed(3);
      var t = c.tinted.get(key);
      if (t) return t;
      t = document.createElement('canvas');
      t.width = pw; t.height = ph;
      var x = t.getContext('2d');
      x.drawImage(src, 0, 0, pw, ph);
      x.globalCompositeOperation = 'multiply';
      x.fillStyle = c.css(r, g, b, 1);
      x.fillRect(0, 0, pw, ph);
      x.globalCompositeOperation = 'destination-in';
      x.drawImage(src, 0, 0, pw, ph);
      if (c.tinted.size > 256) c.tinted.clear();
      c.tinted.set(key, t);
      return t;
    },
    writePng: function(path, canvas) {
      var data = canvas.toDataURL('image/png');
      var bin = atob(data.substring(data.indexOf(',') + 1));
      var bytes = new Uint8Array(bin.length);
      for (var i = 0; i < bin.length; ++i) bytes[i] = bin.charCodeAt(i);
      FS.writeFile(path, bytes);
      return 1;
    },
  },

  hamsterCanvasInit__deps: ['$HamsterCanvas'],
  hamsterCanvasInit: function() { HamsterCanvas.init(); },
  hamsterCanvasWidth__deps: ['$HamsterCanvas'],
  hamsterCanvasWidth: function() { return HamsterCanvas.canvas.width; },
  hamsterCanvasHeight__deps: ['$HamsterCanvas'],
  hamsterCanvasHeight: function() { return HamsterCanvas.canvas.height; },
  hamsterCanvasTakeLost__deps: ['$HamsterCanvas'],
  hamsterCanvasTakeLost: function() { var l = HamsterCanvas.lost; HamsterCanvas.lost = false; return l ? 1 : 0; },
  hamsterCanvasFrameWhole__deps: ['$HamsterCanvas'],
  hamsterCanvasFrameWhole: function() { return HamsterCanvas.wholeCanvas && !HamsterCanvas.missing ? 1 : 0; },
  // After the first frame with every picture, when the page is idle: the game's other pictures, so
  // that a screen shown for the first time (the menu, a tap's spark) is not drawn without them.
  hamsterCanvasFetchLater__deps: ['$HamsterCanvas'],
  hamsterCanvasFetchLater: function() {
    var later = function() { (window.hamsterPicturesLater || []).forEach(function(url) { HamsterCanvas.picture(url); }); };
    if (window.requestIdleCallback) window.requestIdleCallback(later, {timeout: 1000});
    else setTimeout(later, 0);
  },
  // The notch and home-bar insets in canvas pixels: top, right, bottom, left into out[0..3].
  hamsterCanvasSafeInsets__deps: ['$HamsterCanvas'],
  hamsterCanvasSafeInsets: function(out) {
    var probe = document.getElementById('safe-area');
    var s = probe ? getComputedStyle(probe) : null;
    var d = HamsterCanvas.dpr();
    var v = function(name) { return s ? Math.round((parseFloat(s[name]) || 0) * d) : 0; };
    HEAP32[(out >> 2) + 0] = v('paddingTop');
    HEAP32[(out >> 2) + 1] = v('paddingRight');
    HEAP32[(out >> 2) + 2] = v('paddingBottom');
    HEAP32[(out >> 2) + 3] = v('paddingLeft');
  },

  hamsterPictureLoad__deps: ['$HamsterCanvas', '$FS'],
  hamsterPictureLoad: function(pathPtr) {
    var c = HamsterCanvas, id = c.nextId++, path = UTF8ToString(pathPtr);
    // A file the game wrote itself (a capture, a house ad's picture) is in its own file system.
    if (path.charAt(0) === '/') {
      try {
        var blob = URL.createObjectURL(new Blob([FS.readFile(path)]));
        c.textures.set(id, {image: c.image(blob), blob: blob});
        return id;
      } catch (e) {
        console.error('could not read picture ' + path + ': ' + e);
      }
    }
    c.textures.set(id, {image: c.image(c.url(path))});
    return id;
  },
  hamsterTextMeasure__deps: ['$HamsterCanvas'],
  hamsterTextMeasure: function(textPtr, size, bold) {
    return Math.ceil(HamsterCanvas.measuring(size, bold).measureText(UTF8ToString(textPtr)).width);
  },
  // The height of a line of the font at this size (its ascent and descent).
  hamsterTextLineHeight__deps: ['$HamsterCanvas'],
  hamsterTextLineHeight: function(size, bold) {
    var k = HamsterCanvas.measuring(size, bold).measureText('Mg');
    if (k.fontBoundingBoxAscent !== undefined) return Math.ceil(k.fontBoundingBoxAscent + k.fontBoundingBoxDescent);
    return Math.ceil(size * 1.45);
  },
  hamsterTextRender__deps: ['$HamsterCanvas'],
  hamsterTextRender: function(textPtr, size, bold, r, g, b, a, out) {
    var c = HamsterCanvas, text = UTF8ToString(textPtr);
    var k = c.measuring(size, bold).measureText(text);
    var ascent = k.fontBoundingBoxAscent !== undefined ? k.fontBoundingBoxAscent : size * 1.16;
    var descent = k.fontBoundingBoxDescent !== undefined ? k.fontBoundingBoxDescent : size * 0.29;
    var w = Math.max(1, Math.ceil(k.width)), h = Math.max(1, Math.ceil(ascent + descent));
    var t = document.createElement('canvas');
    t.width = w; t.height = h;
    var x = t.getContext('2d');
    x.font = c.font(size, bold);
    x.fillStyle = c.css(r, g, b, a);
    x.textBaseline = 'alphabetic';
    x.fillText(text, 0, Math.round(ascent));
    var id = c.nextId++;
    c.textures.set(id, {canvas: t});
    HEAP32[(out >> 2) + 0] = w;
    HEAP32[(out >> 2) + 1] = h;
    return id;
  },
  hamsterTextureRelease__deps: ['$HamsterCanvas'],
  hamsterTextureRelease: function(id) {
    var c = HamsterCanvas, t = c.textures.get(id);
    if (t && t.blob) {
      c.images.delete(t.blob);
      URL.revokeObjectURL(t.blob);
    }
    c.textures.delete(id);
  },

  // A frame redraws the damaged box only: the rest of the canvas keeps the last frame's picture.
  hamsterFrameBegin__deps: ['$HamsterCanvas'],
  hamsterFrameBegin: function(x0, y0, x1, y1) {
    var c = HamsterCanvas, x = c.ctx;
    ++c.framesDrawn;
    c.missing = false;
    c.wholeCanvas = x0 <= 0 && y0 <= 0 && x1 >= c.canvas.width && y1 >= c.canvas.height;
    while (c.saved > 0) { x.restore(); --c.saved; }
    x.setTransform(1, 0, 0, 1, 0, 0);
    x.globalAlpha = 1;
    x.globalCompositeOperation = 'source-over';
    x.imageSmoothingEnabled = true;
    x.imageSmoothingQuality = 'high';
    x.save(); ++c.saved;
    x.beginPath();
    x.rect(x0, y0, x1 - x0, y1 - y0);
    x.clip();
    x.fillStyle = '#000';
    x.fillRect(x0, y0, x1 - x0, y1 - y0);
    x.save(); ++c.saved;
  },
  // The viewport lies inside the damaged box, which the caller has already cut it to.
  hamsterFrameViewport__deps: ['$HamsterCanvas'],
  hamsterFrameViewport: function(x0, y0, x1, y1) {
    var c = HamsterCanvas, x = c.ctx;
    x.restore(); --c.saved;
    x.save(); ++c.saved;
    x.beginPath();
    x.rect(x0, y0, x1 - x0, y1 - y0);
    x.clip();
  },
  hamsterFrameClear__deps: ['$HamsterCanvas'],
  hamsterFrameClear: function(x0, y0, x1, y1, r, g, b, a) {
    var x = HamsterCanvas.ctx;
    x.clearRect(x0, y0, x1 - x0, y1 - y0);
    x.fillStyle = HamsterCanvas.css(r, g, b, a);
    x.fillRect(x0, y0, x1 - x0, y1 - y0);
  },
  hamsterFrameDraw__deps: ['$HamsterCanvas'],
  hamsterFrameDraw: function(id, dx, dy, dw, dh, angle, flipX, flipY, r, g, b, a) {
    var c = HamsterCanvas, src = c.source(id);
    if (!src) c.missing = true;
    if (!src || dw === 0 || dh === 0) return;
    if (r < 0.999 || g < 0.999 || b < 0.999) src = c.tintedSource(id, src, Math.abs(dw), Math.abs(dh), r, g, b);
    var x = c.ctx;
    x.globalAlpha = Math.min(1, Math.max(0, a));
    if (angle === 0 && !flipX && !flipY) {
      x.drawImage(src, dx, dy, dw, dh);
    } else {
      x.save();
      x.translate(dx + dw / 2, dy + dh / 2);
      x.rotate(angle * Math.PI / 180);
      x.scale(flipX ? -1 : 1, flipY ? -1 : 1);
      x.drawImage(src, -dw / 2, -dh / 2, dw, dh);
      x.restore();
    }
    x.globalAlpha = 1;
  },
  hamsterFrameFill__deps: ['$HamsterCanvas'],
  hamsterFrameFill: function(dx, dy, dw, dh, r, g, b, a) {
    var x = HamsterCanvas.ctx;
    x.fillStyle = HamsterCanvas.css(r, g, b, a);
    x.fillRect(dx, dy, dw, dh);
  },
  hamsterFrameCircle__deps: ['$HamsterCanvas'],
  hamsterFrameCircle: function(cx, cy, radius, r, g, b, a) {
    var x = HamsterCanvas.ctx;
    x.fillStyle = HamsterCanvas.css(r, g, b, a);
    x.beginPath();
    x.arc(cx, cy, radius, 0, 2 * Math.PI);
    x.fill();
  },
  hamsterFrameSavePng__deps: ['$HamsterCanvas', '$FS'],
  hamsterFrameSavePng: function(pathPtr, x0, y0, w, h) {
    try {
      var c = HamsterCanvas, whole = x0 === 0 && y0 === 0 && w === c.canvas.width && h === c.canvas.height;
      var src = c.canvas;
      if (!whole) {
        src = document.createElement('canvas');
        src.width = w; src.height = h;
        src.getContext('2d').drawImage(c.canvas, x0, y0, w, h, 0, 0, w, h);
      }
      return c.writePng(UTF8ToString(pathPtr), src);
    } catch (e) {
      console.error('capture failed: ' + e);
      return 0;
    }
  },
  hamsterClipboardSet: function(textPtr) {
    if (!navigator.clipboard || !navigator.clipboard.writeText) return 0;
    navigator.clipboard.writeText(UTF8ToString(textPtr)).catch(function(e) { console.error('clipboard: ' + e); });
    return 1;
  },
});
