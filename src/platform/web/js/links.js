// Links out of the game and files handed to the player: the page's origin, a web address in a new
// tab (without a way back into this page), and a file of the game's file system as a download.
mergeInto(LibraryManager.library, {
  hamsterPageOrigin: function() { return allocateUTF8(location.origin); },

  // 1 when the browser took the address; the caller has checked that it is http or https.
  hamsterUrlOpen: function(urlPtr) {
    try {
      // With noopener the browser returns no window, so a blocked pop-up cannot be told apart.
      window.open(UTF8ToString(urlPtr), '_blank', 'noopener,noreferrer');
      return 1;
    } catch (e) {
      console.error('could not open a tab: ' + e);
      return 0;
    }
  },

  hamsterFileDownload__deps: ['$FS'],
  hamsterFileDownload: function(pathPtr, namePtr) {
    try {
      var bytes = FS.readFile(UTF8ToString(pathPtr));
      var url = URL.createObjectURL(new Blob([bytes], {type: 'image/png'}));
      var a = document.createElement('a');
      a.href = url;
      a.download = UTF8ToString(namePtr);
      a.style.display = 'none';
      document.body.appendChild(a);
      a.click();
      a.remove();
      // The browser has the file once the click is handled; the address can go a little later.
      setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
      return 1;
    } catch (e) {
      console.error('could not hand the picture over as a download: ' + e);
      return 0;
    }
  },
});
