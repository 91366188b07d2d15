// The page around the game: the module's settings, and what a tablet's browser would otherwise do
// with a child's fingers.
"use strict";

var Module = {
  canvas: document.getElementById("canvas"),
  // The game's standard output is its trace (?trace): one console line per trace line, as is.
  print: function (text) {
    console.log(text);
  },
  printErr: function (text) {
    console.warn(text);
  },
  // No command line in a page: the game reads the address's query itself.
  arguments: [],
};

(function () {
  var canvas = Module.canvas;

  // No menu on a long press, no page scrolled or zoomed by a pinch or a double tap.
  ["contextmenu", "gesturestart", "dragstart", "selectstart"].forEach(function (name) {
    document.addEventListener(name, function (event) {
      event.preventDefault();
    });
  });
  document.addEventListener(
    "touchmove",
    function (event) {
      event.preventDefault();
    },
    { passive: false }
  );

  // A browser lets sound start, full screen and a turned screen be asked for only in answer to
  // a gesture, and a touch counts as one when it ends, not when it starts.
  var askedForScreen = false;
  function onGesture() {
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === "suspended") {
      sdl.audioContext.resume().catch(function () {});
    }
    if (askedForScreen) return;
    askedForScreen = true;
    // A few frames later, within the time a gesture still counts: the game has then taken in
    // the touch where it was, before the page changes size under it.
    setTimeout(askForScreen, 100);
  }
  function askForScreen() {
    var root = document.documentElement;
    var wantScreen = root.requestFullscreen && !document.fullscreenElement;
    var full = wantScreen ? root.requestFullscreen({ navigationUI: "hide" }) : Promise.resolve();
    Promise.resolve(full)
      .then(function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock("landscape");
      })
      .catch(function () {});
  }
  window.addEventListener("touchend", onGesture);
  window.addEventListener("pointerup", onGesture);
  window.addEventListener("keydown", onGesture);

  // A finger is the game's pointer as it is (SDL reads the touches): the mouse events a browser
  // would make from the same finger afterwards must not arrive as a second tap.
  ["touchstart", "touchend", "touchcancel"].forEach(function (name) {
    canvas.addEventListener(
      name,
      function (event) {
        if (event.cancelable) event.preventDefault();
      },
      { passive: false }
    );
  });

  // Out of sight the game gets no frames; its sound stops with them.
  document.addEventListener("visibilitychange", function () {
    var sdl = Module.SDL2;
    if (!sdl || !sdl.audioContext) return;
    if (document.hidden) sdl.audioContext.suspend().catch(function () {});
    else if (askedForScreen) sdl.audioContext.resume().catch(function () {});
  });

  // Key presses go to the game (its back key is Escape) once the page is touched.
  canvas.addEventListener("pointerdown", function () {
    canvas.focus();
  });

  // Installable and playable offline: only where a service worker may be, and only served.
  if ("serviceWorker" in navigator && /^https?:$/.test(location.protocol)) {
    window.addEventListener("load", function () {
      navigator.serviceWorker.register("sw.js").catch(function () {});
    });
  }
})();
