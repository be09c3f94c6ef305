// Local notifications through the Notification API: shown by timers while the page lives (open or
// in the background); the permission is asked at the player's first touch, never at load.
mergeInto(LibraryManager.library, {
  $HamsterNotify: {
    timers: null,   // id -> timer of a notification still to come
    shown: null,    // id -> Notification on screen
    // Notification.permission asks the browser process each time it is read (about a millisecond),
    // and the game reads it for every reminder it schedules as the page goes: kept here instead,
    // and read again when the player answers or the browser says it changed.
    permission: null,
    // Timers run at most this far ahead (the browser's limit is 2^31 - 1 ms); a later one re-arms.
    longest: 86400000,
    supported: function() { return typeof Notification === 'function'; },
    readPermission: function() { HamsterNotify.permission = Notification.permission; },
    // Followed through the Permissions API, whose answer comes without asking the browser process
    // on the page's main thread: nothing is read while the game starts.
    watchPermission: function() {
      var h = HamsterNotify;
      if (!navigator.permissions || !navigator.permissions.query) return;
      navigator.permissions.query({name: 'notifications'}).then(function(status) {
        var follow = function() {
          var states = {granted: 'granted', denied: 'denied', prompt: 'default'};
          if (states[status.state]) h.permission = states[status.state];
          else h.readPermission();
        };
        follow();
        status.onchange = follow;
      }).catch(function() {});
    },
    arm: function(id, at, show) {
      var h = HamsterNotify, wait = Math.max(0, at - Date.now());
      h.timers.set(id, setTimeout(function() {
        if (at - Date.now() > 0) return h.arm(id, at, show);
        h.timers.delete(id);
        show();
      }, Math.min(wait, h.longest)));
    },
  },

  hamsterNotifyInit__deps: ['$HamsterNotify', '$HamsterInput'],
  hamsterNotifyInit: function() {
    var h = HamsterNotify;
    if (h.timers) return;
    h.timers = new Map();
    h.shown = new Map();
    if (!h.supported()) {
      console.log('this browser shows no notifications (the page needs https, or the browser lacks them)');
      return;
    }
    h.watchPermission();
    // Asked at the first touch, and only if the player has not answered yet.
    HamsterInput.onFirstGesture.push(function() {
      if (h.permission === null) h.readPermission();
      if (h.permission !== 'default') return;
      try {
        Promise.resolve(Notification.requestPermission()).then(function(p) {
          h.readPermission();
          console.log('notifications: ' + p);
        });
      } catch (e) {
        console.error('notifications: ' + e);
      }
    });
  },

  // 2 granted, 1 not asked yet, 0 refused or not available.
  hamsterNotifyPermission__deps: ['$HamsterNotify'],
  hamsterNotifyPermission: function() {
    var h = HamsterNotify;
    if (!h.supported()) return 0;
    if (h.permission === null) h.readPermission();
    return h.permission === 'granted' ? 2 : h.permission === 'default' ? 1 : 0;
  },

  hamsterNotifyAt__deps: ['$HamsterNotify'],
  hamsterNotifyAt: function(id, at, titlePtr, bodyPtr, iconPtr) {
    var h = HamsterNotify, title = UTF8ToString(titlePtr), body = UTF8ToString(bodyPtr), icon = UTF8ToString(iconPtr);
    h.arm(id, at, function() {
      // The permission is read when the moment comes: the player may have given it meanwhile.
      if (!h.supported() || Notification.permission !== 'granted') {
        console.log('notification ' + id + ' not shown: no permission');
        return;
      }
      try {
        var n = new Notification(title, {body: body, icon: icon || undefined, tag: 'hamster-' + id});
        h.shown.set(id, n);
        n.onclose = function() { h.shown.delete(id); };
        n.onclick = function() { window.focus(); n.close(); };
        console.log('notification ' + id + ' shown');
      } catch (e) {
        console.error('notification ' + id + ' could not be shown: ' + e);
      }
    });
  },

  hamsterNotifyClearAll__deps: ['$HamsterNotify'],
  hamsterNotifyClearAll: function() {
    var h = HamsterNotify;
    if (!h.timers) return;
    console.log('notifications cleared: ' + h.timers.size + ' to come, ' + h.shown.size + ' shown');
    h.timers.forEach(function(t) { clearTimeout(t); });
    h.timers.clear();
    h.shown.forEach(function(n) { n.close(); });
    h.shown.clear();
  },
});
