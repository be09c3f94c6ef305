// Sound for the web backend through Web Audio: each WAV fetched and decoded once, effects and
// music loops played through a gain each. Browsers keep sound off until the player touches the
// page, so the context is made on the first touch or key; music asked for before that starts
// from its beginning then, and effects of that time are not kept to pile up. Nothing is fetched
// before that touch either: the sounds (the music most of all) would be most of the first
// visit's download, for nothing the player can hear yet.
mergeInto(LibraryManager.library, {
  $HamsterAudio__deps: ['$HamsterInput'],
  $HamsterAudio: {
    ctx: null,             // made at the first touch: making it costs the page's first frame tens of ms
    clips: null,           // id -> {url, buffer, failed}; the maps are made at the first use
    byUrl: null,
    channels: null,        // id -> {clip, volume, gain, source, loop}; no gain until there is a context
    later: null,           // clips to fetch at the first touch
    nextClip: 1,
    nextChannel: 1,
    ready: function() {
      var a = HamsterAudio;
      if (a.clips) return;
      a.clips = new Map(); a.byUrl = new Map(); a.channels = new Map(); a.later = [];
      if (!a.Ctx()) return;
      // A page the player has already touched may sound at once.
      if (navigator.userActivation && navigator.userActivation.hasBeenActive) a.wake();
      else HamsterInput.onFirstGesture.push(a.wake);
    },
    Ctx: function() { return window.AudioContext || window.webkitAudioContext; },
    // The first touch: the context, the music asked for until now, and the sounds fetched.
    wake: function() {
      var a = HamsterAudio, Ctx = a.Ctx();
      if (a.ctx) return;
      a.ctx = new Ctx();
      if (a.ctx.state !== 'running') a.ctx.resume();
      a.channels.forEach(function(ch) { a.connect(ch); });
      var waiting = a.later || [];
      a.later = null;
      waiting.forEach(function(id) { a.fetch(id); });
    },
    connect: function(ch) {
      var a = HamsterAudio;
      ch.gain = a.ctx.createGain();
      ch.gain.gain.value = ch.volume;
      ch.gain.connect(a.ctx.destination);
    },
    fetch: function(id) {
      var a = HamsterAudio, clip = a.clips.get(id), ctx = a.ctx;
      fetch(HamsterCanvas.versioned(clip.url)).then(function(r) {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return r.arrayBuffer();
      }).then(function(bytes) {
        return new Promise(function(ok, fail) { ctx.decodeAudioData(bytes, ok, fail); });
      }).then(function(buffer) {
        clip.buffer = buffer;
        // Music asked for while it was still on its way starts now.
        a.channels.forEach(function(ch, cid) { if (ch.clip === id && ch.loop) a.start(cid); });
      }).catch(function(e) {
        clip.failed = true;
        console.error('could not load sound ' + clip.url + ': ' + e);
      });
    },
    start: function(id) {
      var a = HamsterAudio, ch = a.channels.get(id);
      if (!ch || ch.source || !ch.gain) return;
      var clip = a.clips.get(ch.clip);
      if (!clip || !clip.buffer) return;
      var src = a.ctx.createBufferSource();
      src.buffer = clip.buffer;
      src.loop = ch.loop;
      src.connect(ch.gain);
      src.onended = function() { if (!ch.loop && a.channels.get(id) === ch) a.channels.delete(id); };
      src.start();
      ch.source = src;
    },
  },

  hamsterAudioLoad__deps: ['$HamsterAudio', '$HamsterCanvas'],
  hamsterAudioLoad: function(pathPtr) {
    var a = HamsterAudio, url = HamsterCanvas.url(UTF8ToString(pathPtr));
    a.ready();
    if (a.byUrl.has(url)) return a.byUrl.get(url);
    var id = a.nextClip++, clip = {url: url, buffer: null, failed: false};
    a.clips.set(id, clip);
    a.byUrl.set(url, id);
    if (!a.Ctx()) { clip.failed = true; return id; }
    if (a.later) a.later.push(id);
    else a.fetch(id);
    return id;
  },
  hamsterAudioPlay__deps: ['$HamsterAudio'],
  hamsterAudioPlay: function(clipId, volume, loop) {
    var a = HamsterAudio;
    if (!a.clips) return -1;
    var clip = a.clips.get(clipId);
    if (!clip || clip.failed) return -1;
    // An effect that cannot be heard now is dropped, as a busy mixer drops one; music waits.
    if (!loop && (!clip.buffer || !a.ctx || a.ctx.state !== 'running')) return -1;
    var id = a.nextChannel++, ch = {clip: clipId, volume: Math.min(1, Math.max(0, volume)), gain: null, source: null, loop: !!loop};
    if (a.ctx) a.connect(ch);
    a.channels.set(id, ch);
    a.start(id);
    return id;
  },
  hamsterAudioVolume__deps: ['$HamsterAudio'],
  hamsterAudioVolume: function(id, volume) {
    var ch = HamsterAudio.channels && HamsterAudio.channels.get(id);
    if (!ch) return;
    ch.volume = Math.min(1, Math.max(0, volume));
    if (ch.gain) ch.gain.gain.value = ch.volume;
  },
  hamsterAudioStop__deps: ['$HamsterAudio'],
  hamsterAudioStop: function(id) {
    var a = HamsterAudio, ch = a.channels && a.channels.get(id);
    if (!ch) return;
    a.channels.delete(id);
    if (ch.source) { try { ch.source.stop(); } catch (e) {} }
    if (ch.gain) ch.gain.disconnect();
  },
  hamsterAudioState__deps: ['$HamsterAudio'],
  hamsterAudioState: function() { return HamsterAudio.ctx && HamsterAudio.ctx.state === 'running' ? 1 : 0; },
});
