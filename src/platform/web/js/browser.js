// The browser's services the game asks for: the wall clock and its zone (Date, Intl), the
// player's languages, the page's query, the durable storage (localStorage) and the console.
mergeInto(LibraryManager.library, {
  $HamsterZones: {
    formats: null,
    format: function(zone) {
      if (!HamsterZones.formats) HamsterZones.formats = new Map();
      var f = HamsterZones.formats.get(zone);
      if (f === undefined) {
        try {
          f = new Intl.DateTimeFormat('en-US', {timeZone: zone, hourCycle: 'h23', era: 'short', year: 'numeric',
            month: 'numeric', day: 'numeric', hour: 'numeric', minute: 'numeric', second: 'numeric'});
        } catch (e) {
          f = null;
        }
        HamsterZones.formats.set(zone, f);
      }
      return f;
    },
    // The zone's UTC offset in seconds at an instant (milliseconds since 1970), from its local time.
    offsetAt: function(f, ms) {
      var parts = {};
      f.formatToParts(new Date(ms)).forEach(function(p) { parts[p.type] = p.value; });
      var year = parseInt(parts.year, 10);
      if (parts.era === 'BC' || parts.era === 'B') year = 1 - year;
      var local = new Date(0);
      local.setUTCFullYear(year, parseInt(parts.month, 10) - 1, parseInt(parts.day, 10));
      local.setUTCHours(parseInt(parts.hour, 10), parseInt(parts.minute, 10), parseInt(parts.second, 10), 0);
      var whole = Math.floor(ms / 1000) * 1000;
      return Math.round((local.getTime() - whole) / 1000);
    },
  },

  // The game's log lines. One written in an animation frame goes to the console in a task of its
  // own after the frame, so that the frame is drawn without waiting for the console; any other
  // line, and an error, goes at once, after the lines before it.
  $HamsterConsole: {
    lines: null,
    flush: function() {
      var lines = HamsterConsole.lines;
      HamsterConsole.lines = null;
      if (lines) lines.forEach(function(line) { console.log(line); });
    },
  },
  hamsterConsoleLine__deps: ['$HamsterConsole'],
  hamsterConsoleLine: function(kind, textPtr) {
    var c = HamsterConsole, text = UTF8ToString(textPtr);
    if (kind === 1) {
      if (!c.lines) {
        c.lines = [];
        setTimeout(c.flush, 0);
      }
      c.lines.push(text);
      return;
    }
    c.flush();
    if (kind === 2) console.error(text);
    else console.log(text);
  },

  hamsterClockNowMs: function() { return Date.now(); },
  // Date knows the device's zone rules at any instant.
  hamsterClockOffsetAt: function(ms) { return -new Date(ms).getTimezoneOffset() * 60; },
  hamsterZoneKnown__deps: ['$HamsterZones'],
  hamsterZoneKnown: function(zonePtr) { return HamsterZones.format(UTF8ToString(zonePtr)) ? 1 : 0; },
  hamsterZoneOffsetAt__deps: ['$HamsterZones'],
  hamsterZoneOffsetAt: function(zonePtr, ms) {
    var f = HamsterZones.format(UTF8ToString(zonePtr));
    return f ? HamsterZones.offsetAt(f, ms) : 0;
  },
  hamsterBrowserLanguages__deps: [],
  hamsterBrowserLanguages: function() {
    var list = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ''];
    return allocateUTF8(list.join(','));
  },
  // The value of a query parameter of the page's address; 0 when it has none.
  hamsterBrowserQuery__deps: [],
  hamsterBrowserQuery: function(namePtr) {
    var v = new URLSearchParams(location.search).get(UTF8ToString(namePtr));
    return v === null ? 0 : allocateUTF8(v);
  },

  // Every stored entry whose key starts with the prefix, as a JSON object; 0 when the storage
  // cannot be used at all. The caller frees it.
  hamsterStorageLoad__deps: [],
  hamsterStorageLoad: function(prefixPtr) {
    var prefix = UTF8ToString(prefixPtr), out = {};
    try {
      var s = window.localStorage;
      for (var i = 0; i < s.length; ++i) {
        var k = s.key(i);
        if (k !== null && k.indexOf(prefix) === 0) out[k.substring(prefix.length)] = s.getItem(k);
      }
    } catch (e) {
      console.error('storage unavailable: ' + e);
      return 0;
    }
    return allocateUTF8(JSON.stringify(out));
  },
  // 0 when the value is stored; otherwise why not, as text the caller frees.
  hamsterStorageSet__deps: [],
  hamsterStorageSet: function(keyPtr, valuePtr) {
    try {
      window.localStorage.setItem(UTF8ToString(keyPtr), UTF8ToString(valuePtr));
      return 0;
    } catch (e) {
      var full = e && (e.name === 'QuotaExceededError' || e.code === 22 || e.code === 1014);
      return allocateUTF8(full ? "the browser's storage for this site is full" : "the browser's storage is not available");
    }
  },

  // One call for the whole list: made file by file through the C library, the asset folder's
  // marks cost the start several milliseconds of system calls. Each is made in its folder's node,
  // found once: FS.mknod would walk the whole path again for each file, and checking for a folder
  // or file that is already there by its error costs a stack trace each time.
  hamsterFilesMark__deps: ['$FS'],
  hamsterFilesMark: function(folderPtr, pathsPtr) {
    var folder = UTF8ToString(folderPtr), nodes = new Map();
    // The node of a name in a folder of the memory file system (the only kind the page mounts),
    // or null.
    var child = function(dir, name) {
      return dir.contents && Object.prototype.hasOwnProperty.call(dir.contents, name) ? dir.contents[name] : null;
    };
    var folderNode = function(path) {
      var node = nodes.get(path);
      if (node) return node;
      var cut = path.lastIndexOf('/');
      if (cut <= 0) {
        node = FS.analyzePath(path).exists ? FS.lookupPath(path).node : FS.mkdir(path);
      } else {
        node = child(folderNode(path.substring(0, cut)), path.substring(cut + 1)) || FS.mkdir(path);
      }
      nodes.set(path, node);
      return node;
    };
    UTF8ToString(pathsPtr).split('\n').forEach(function(rel) {
      if (!rel) return;
      var path = folder + '/' + rel, cut = path.lastIndexOf('/');
      try {
        var dir = folderNode(path.substring(0, cut)), name = path.substring(cut + 1);
        if (child(dir, name)) return;
        if (dir.contents && dir.node_ops.mknod) dir.node_ops.mknod(dir, name, 33188, 0);   // a regular file, rw-r--r--
        else FS.mknod(path, 33188, 0);
      } catch (e) {
        console.error('could not mark asset ' + path + ': ' + e);
      }
    });
  },
});
