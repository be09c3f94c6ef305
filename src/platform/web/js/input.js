// The player's input for the web backend: pointer events (touch, pen and mouse) on the canvas as
// one pointer at a time in canvas pixels, keys, text typed or composed in a hidden field (so that
// a phone's keyboard and an input method work), and the page going to the background.
mergeInto(LibraryManager.library, {
  $HamsterInput: {
    queue: [],
    edits: [],         // in order: typed text, 1 for Backspace, 2 for Enter
    composition: null,
    escape: false,
    active: null,      // the pointer id that is down
    field: null,
    wanted: false,     // the game wants text input
    onFirstGesture: [],
    init: function() {
      var s = HamsterInput;
      if (s.field) return;
      var canvas = document.getElementById('canvas');
      var at = function(e) {
        var r = canvas.getBoundingClientRect(), d = window.devicePixelRatio || 1;
        return [(e.clientX - r.left) * d, (e.clientY - r.top) * d];
      };
      var gesture = function() {
        var hooks = s.onFirstGesture;
        s.onFirstGesture = [];
        hooks.forEach(function(f) { f(); });
      };
      canvas.addEventListener('pointerdown', function(e) {
        gesture();
        if (e.pointerType === 'mouse' && e.button !== 0) return;
        if (s.active !== null) return;   // further fingers are ignored until the first lifts
        s.active = e.pointerId;
        try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
        var p = at(e);
        s.queue.push([0, p[0], p[1]]);
        // A phone shows its keyboard only for a focus given during a tap.
        if (s.wanted) s.field.focus({preventScroll: true});
        e.preventDefault();
      });
      var up = function(e) {
        if (s.active !== e.pointerId) return;
        s.active = null;
        var p = at(e);
        s.queue.push([1, p[0], p[1]]);
        e.preventDefault();
      };
      canvas.addEventListener('pointerup', up);
      canvas.addEventListener('pointercancel', up);
      canvas.addEventListener('pointermove', function(e) {
        if (s.active !== e.pointerId && !(s.active === null && e.pointerType === 'mouse')) return;
        var p = at(e);
        s.queue.push([2, p[0], p[1]]);
      });
      canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });

      var f = document.createElement('input');
      f.type = 'text';
      f.autocomplete = 'off';
      f.setAttribute('autocapitalize', 'off');
      f.setAttribute('aria-label', 'text');
      f.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;opacity:0;border:0;padding:0;font-size:16px;';
      document.body.appendChild(f);
      s.field = f;
      var composing = false;
      f.addEventListener('compositionstart', function() { composing = true; s.composition = ''; });
      f.addEventListener('compositionupdate', function(e) { s.composition = e.data || ''; });
      f.addEventListener('compositionend', function(e) {
        composing = false;
        s.composition = '';
        if (e.data) s.edits.push(e.data);
        f.value = '';
      });
      f.addEventListener('input', function() {
        if (composing) return;
        if (f.value) s.edits.push(f.value);
        f.value = '';
      });
      window.addEventListener('keydown', function(e) {
        gesture();
        if (e.isComposing) return;
        if (e.key === 'Backspace') { s.edits.push(1); if (document.activeElement === f) e.preventDefault(); }
        else if (e.key === 'Enter') s.edits.push(2);
        else if (e.key === 'Escape') s.escape = true;
      });
      // Told at once after, by a posted message rather than in the event: a hidden page gets no
      // animation frames in which the game could hear it, and messages are not slowed down like a
      // hidden page's timers. A page hidden because it is going away (a reload, another address)
      // is gone before the message comes, so it does not set up reminders that would go with it.
      var changes = [], channel = new MessageChannel();
      channel.port1.onmessage = function() {
        var hidden = changes.shift();
        if (Module['_hamsterWebVisibility']) Module['_hamsterWebVisibility'](hidden ? 1 : 0);
      };
      document.addEventListener('visibilitychange', function() {
        changes.push(document.visibilityState === 'hidden');
        channel.port2.postMessage(0);
      });
    },
  },

  hamsterInputInit__deps: ['$HamsterInput'],
  hamsterInputInit: function() { HamsterInput.init(); },
  // Everything since the last call as JSON, or 0 when nothing happened; the caller frees it.
  hamsterInputTake__deps: ['$HamsterInput'],
  hamsterInputTake: function() {
    var s = HamsterInput;
    if (!s.queue.length && !s.edits.length && s.composition === null && !s.escape) return 0;
    var out = {p: s.queue, k: s.edits, x: s.escape};
    if (s.composition !== null) out.c = s.composition;
    s.queue = []; s.edits = []; s.composition = null;
    s.escape = false;
    return allocateUTF8(JSON.stringify(out));
  },
  hamsterInputText__deps: ['$HamsterInput'],
  hamsterInputText: function(on) {
    var s = HamsterInput;
    s.wanted = !!on;
    if (on) s.field.focus({preventScroll: true});
    else { s.field.blur(); s.field.value = ''; }
  },
  hamsterInputTextArea__deps: ['$HamsterInput'],
  hamsterInputTextArea: function(x, y, w, h) {
    // Beside the game's field, so that an input method shows its candidates there.
    var d = window.devicePixelRatio || 1, f = HamsterInput.field;
    var r = document.getElementById('canvas').getBoundingClientRect();
    f.style.left = (r.left + x / d) + 'px';
    f.style.top = (r.top + (y + h) / d) + 'px';
  },
});
