// Sound for the web backend through Web Audio: each WAV fetched and decoded once, effects and
// music loops played through a gain each. Browsers keep sound off until the player touches the
// page, so the context is resumed on the first touch or key; music asked for before that starts
// from its beginning then, and effects of that time are not kept to pile up. Nothing is fetched
// before that touch either: the sounds (the music most of all) would be most of the first
// visit's download, for nothing the player can hear yet.
mergeInto(LibraryManager.library, {
  $HamsterAudio__deps: ['$HamsterInput'],
  $HamsterAudio: {
    ctx: null,
    clips: null,           // id -> {url, buffer, failed}; the maps are made with the context
    byUrl: null,
    channels: null,        // id -> {clip, gain, source, loop}
    later: null,           // clips to fetch at the first touch
    nextClip: 1,
    nextChannel: 1,
    context: function() {
      var a = HamsterAudio;
      if (a.ctx) return a.ctx;
      if (!a.clips) { a.clips = new Map(); a.byUrl = new Map(); a.channels = new Map(); a.later = []; }
      var Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return null;
      a.ctx = new Ctx();
      // A page the player has already touched, or one the browser lets sound at once, fetches now.
      var touched = navigator.userActivation ? navigator.userActivation.hasBeenActive : false;
      if (touched || a.ctx.state === 'running') a.later = null;
      HamsterInput.onFirstGesture.push(function() {
        if (a.ctx.state !== 'running') a.ctx.resume();
        var waiting = a.later || [];
        a.later = null;
        waiting.forEach(function(id) { a.fetch(id); });
      });
      return a.ctx;
    },
    fetch: function(id) {
      var a = HamsterAudio, clip = a.clips.get(id), ctx = a.ctx;
      fetch(clip.url).then(function(r) {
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
      if (!ch || ch.source) return;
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
    var ctx = a.context();
    if (a.byUrl.has(url)) return a.byUrl.get(url);
    var id = a.nextClip++, clip = {url: url, buffer: null, failed: false};
    a.clips.set(id, clip);
    a.byUrl.set(url, id);
    if (!ctx) { clip.failed = true; return id; }
    if (a.later) a.later.push(id);
    else a.fetch(id);
    return id;
  },
  hamsterAudioPlay__deps: ['$HamsterAudio'],
  hamsterAudioPlay: function(clipId, volume, loop) {
    var a = HamsterAudio;
    if (!a.ctx) return -1;
    var clip = a.clips.get(clipId);
    if (!clip || clip.failed) return -1;
    // An effect that cannot be heard now is dropped, as a busy mixer drops one.
    if (!loop && (!clip.buffer || a.ctx.state !== 'running')) return -1;
    var gain = a.ctx.createGain();
    gain.gain.value = Math.min(1, Math.max(0, volume));
    gain.connect(a.ctx.destination);
    var id = a.nextChannel++;
    a.channels.set(id, {clip: clipId, gain: gain, source: null, loop: !!loop});
    a.start(id);
    return id;
  },
  hamsterAudioVolume__deps: ['$HamsterAudio'],
  hamsterAudioVolume: function(id, volume) {
    var ch = HamsterAudio.channels && HamsterAudio.channels.get(id);
    if (ch) ch.gain.gain.value = Math.min(1, Math.max(0, volume));
  },
  hamsterAudioStop__deps: ['$HamsterAudio'],
  hamsterAudioStop: function(id) {
    var a = HamsterAudio, ch = a.channels && a.channels.get(id);
    if (!ch) return;
    a.channels.delete(id);
    if (ch.source) { try { ch.source.stop(); } catch (e) {} }
    ch.gain.disconnect();
  },
  hamsterAudioState__deps: ['$HamsterAudio'],
  hamsterAudioState: function() { return HamsterAudio.ctx && HamsterAudio.ctx.state === 'running' ? 1 : 0; },
});
