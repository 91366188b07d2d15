// Linked into cakeday.js ahead of the game (--pre-js): the game's lasting files.
//
// The game keeps its settings, and the gallery beside them, in the folder SDL gives it
// (SDL_GetPrefPath("CakeDay", "cakeday")). In a page that folder is in memory: here it is an
// IndexedDB mount, read in before main runs, and copied back after every durable write the game
// makes (it calls Module.cakedayFilesWritten once the new file has its name).
//
// The reading starts as soon as this script runs (preInit), not once the wasm is compiled
// (preRun): a first visit's IndexedDB takes some 30 ms to open, which then overlaps the compile
// instead of coming after it. The file system is plain JavaScript by then; only main waits.
Module.preInit = Module.preInit || [];
Module.preInit.push(function () {
  var folder = "/libsdl/CakeDay/cakeday";
  FS.mkdirTree(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency("cakeday-files");
  FS.syncfs(true, function (error) {
    // A browser that keeps nothing (private mode, storage refused) still plays: it forgets.
    if (error) console.warn("cakeday: saved files could not be read: " + error);
    removeRunDependency("cakeday-files");
  });
});

(function () {
  // One copy at a time; writes made while one runs are taken by one more copy after it, so the
  // last state written is always the last copied.
  var copying = false;
  var again = false;
  function copyOut() {
    copying = true;
    again = false;
    FS.syncfs(false, function (error) {
      if (error) console.warn("cakeday: saved files could not be kept: " + error);
      copying = false;
      if (again) copyOut();
    });
  }
  Module.cakedayFilesWritten = function () {
    if (copying) again = true;
    else copyOut();
  };
  // The page loaded afresh, once the last copy is done: the game from its splash, as after a
  // start, with everything it saved.
  Module.cakedayStartAgain = function () {
    if (copying) setTimeout(Module.cakedayStartAgain, 50);
    else location.reload();
  };
})();
