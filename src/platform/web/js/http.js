// The game's GETs over fetch: no credentials, no cache, no redirect followed, aborted at the
// connect and total time-outs, and failed (and aborted) once the body grows past its cap. Finished
// requests wait here until the game's frame takes them, so replies arrive on the frame as on the desktop.
mergeInto(LibraryManager.library, {
  $HamsterHttp: {
    done: null,       // finished requests, oldest first, made at the first request
    forgotten: null,  // ids whose answer nobody waits for any more
    finished: function(id, status, error, bytes) {
      var h = HamsterHttp;
      if (h.forgotten.delete(id)) return;
      h.done.push({id: id, status: status, error: error, bytes: bytes});
    },
    reason: function(e) {
      if (e && e.name === 'TypeError') return 'could not reach the server (' + e.message + ')';
      return String(e && e.message ? e.message : e);
    },
    // Started in a task of its own (see hamsterHttpGet).
    start: function(id, url, connectMs, totalMs, maxBytes) {
      var h = HamsterHttp, abort = new AbortController(), over = false, head = null, total = null;
      var finish = function(status, error, bytes) {
        if (over) return;
        over = true;
        clearTimeout(head);
        clearTimeout(total);
        // A failure leaves nothing running: the connection and its body are dropped.
        if (error) abort.abort();
        h.finished(id, status, error, bytes || null);
      };
      head = setTimeout(function() { finish(-1, 'no reply within ' + connectMs + ' ms'); }, connectMs);
      total = setTimeout(function() { finish(-1, 'timed out after ' + totalMs + ' ms'); }, totalMs);
      fetch(url, {method: 'GET', redirect: 'manual', credentials: 'omit', cache: 'no-store', signal: abort.signal})
        .then(function(response) {
          clearTimeout(head);
          if (response.type === 'opaqueredirect') return finish(-1, 'the server answered with a redirect, which is not followed');
          var reader = response.body ? response.body.getReader() : null, parts = [], size = 0;
          var joined = function() {
            var bytes = new Uint8Array(size), at = 0;
            parts.forEach(function(p) { bytes.set(p, at); at += p.length; });
            return bytes;
          };
          var next = function() {
            if (!reader) return finish(response.status, '', new Uint8Array(0));
            return reader.read().then(function(r) {
              if (over) return;
              if (r.done) return finish(response.status, '', joined());
              size += r.value.length;
              if (size > maxBytes) return finish(-1, 'reply larger than ' + maxBytes + ' bytes');
              parts.push(r.value);
              return next();
            });
          };
          return next();
        })
        .catch(function(e) { finish(-1, HamsterHttp.reason(e)); });
    },
  },

  // A request is set up after the task that asks for it, so that a frame which asks (the main
  // scene's first, say) is drawn without waiting for it.
  hamsterHttpGet__deps: ['$HamsterHttp'],
  hamsterHttpGet: function(id, urlPtr, connectMs, totalMs, maxBytes) {
    var h = HamsterHttp, url = UTF8ToString(urlPtr);
    if (!h.done) { h.done = []; h.forgotten = new Set(); }
    setTimeout(function() { h.start(id, url, connectMs, totalMs, maxBytes); }, 0);
  },

  hamsterHttpTake__deps: ['$HamsterHttp', 'malloc'],
  hamsterHttpTake: function(idOut, statusOut, errorOut, bodyOut, sizeOut) {
    var h = HamsterHttp;
    if (!h.done || h.done.length === 0) return 0;
    var r = h.done.shift();
    HEAPF64[idOut >> 3] = r.id;
    HEAP32[statusOut >> 2] = r.status;
    HEAP32[errorOut >> 2] = r.error ? allocateUTF8(r.error) : 0;
    var body = 0, n = r.bytes ? r.bytes.length : 0;
    if (n > 0) {
      body = _malloc(n);
      HEAPU8.set(r.bytes, body);
    }
    HEAP32[bodyOut >> 2] = body;
    HEAP32[sizeOut >> 2] = n;
    return 1;
  },

  hamsterHttpForget__deps: ['$HamsterHttp'],
  hamsterHttpForget: function(id) {
    var h = HamsterHttp;
    if (!h.done) return;
    var before = h.done.length;
    h.done = h.done.filter(function(r) { return r.id !== id; });
    if (h.done.length === before) h.forgotten.add(id);
  },
});
