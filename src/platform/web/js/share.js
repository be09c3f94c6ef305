// The system's share sheet through the Web Share API: the text and its link, and the picture as a
// file where the browser can share files. When the browser has no share sheet, or refuses this
// share for any reason but the player's cancelling it, the game is told to show its own panel.
mergeInto(LibraryManager.library, {
  $HamsterShare: {
    fallback: false,
  },

  hamsterShareAvailable: function() { return typeof navigator.share === 'function' ? 1 : 0; },

  hamsterShareStart__deps: ['$HamsterShare', '$FS'],
  hamsterShareStart: function(textPtr, urlPtr, imagePtr) {
    var text = UTF8ToString(textPtr), url = UTF8ToString(urlPtr), image = UTF8ToString(imagePtr);
    var data = {text: text};
    if (url) data.url = url;
    if (image && typeof File === 'function' && typeof navigator.canShare === 'function') {
      try {
        var file = new File([FS.readFile(image)], 'hamster.png', {type: 'image/png'});
        if (navigator.canShare({files: [file]})) data.files = [file];
      } catch (e) {
        console.error('the picture cannot be shared: ' + e);
      }
    }
    try {
      navigator.share(data).then(function() { console.log('shared through the system share sheet'); }, function(e) {
        if (e && e.name === 'AbortError') return;   // the player closed the sheet
        console.error('the share sheet refused: ' + e);
        HamsterShare.fallback = true;
      });
    } catch (e) {
      console.error('the share sheet refused: ' + e);
      HamsterShare.fallback = true;
    }
  },

  // 1 once after a share the browser refused.
  hamsterShareTakeFallback__deps: ['$HamsterShare'],
  hamsterShareTakeFallback: function() {
    var f = HamsterShare.fallback;
    HamsterShare.fallback = false;
    return f ? 1 : 0;
  },
});
