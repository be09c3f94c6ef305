// The baseline of the web game's benchmarks: the same pictures drawn on a canvas at the device's
// resolution on every animation frame, with nothing else. Its first frame is the first one that
// draws every picture; the pictures are named by ?pictures=a.svg,b.svg (paths under the page's
// folder).
(function () {
  var canvas = document.getElementById('canvas');
  var ctx = canvas.getContext('2d', { alpha: false });
  var names = (new URLSearchParams(location.search).get('pictures') || '').split(',').filter(Boolean);
  var images = names.map(function (n) {
    var img = new Image();
    img.decoding = 'async';
    img.src = n;
    return img;
  });
  function fit() {
    var d = window.devicePixelRatio || 1, r = canvas.getBoundingClientRect();
    canvas.width = Math.max(1, Math.round(r.width * d));
    canvas.height = Math.max(1, Math.round(r.height * d));
  }
  fit();
  window.addEventListener('resize', fit);
  var columns = Math.max(1, Math.ceil(Math.sqrt(images.length)));
  function frame() {
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    var w = canvas.width / columns, h = canvas.height / columns, drawn = 0;
    images.forEach(function (img, i) {
      if (!img.complete || img.naturalWidth === 0) return;
      ctx.drawImage(img, (i % columns) * w, Math.floor(i / columns) * h, w, h);
      ++drawn;
    });
    if (drawn === images.length && window.bareFirstFrameMs === undefined) window.bareFirstFrameMs = performance.now();
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
})();
