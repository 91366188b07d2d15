#pragma once

namespace cake {

class Log;
class StoredSettings;
class Links;
class Quit;
class Random;
class Trace;
class AudioOutput;
class AssetPaths;
struct BuildSettings;
class GalleryStore;

// The outside world as the game sees it. Each has a real implementation and one for tests;
// the app (or a test) builds them and hands this bundle to the engine.
struct Services {
    Log& log;
    StoredSettings& settings;
    Links& links;
    Quit& quit;
    Random& random;
    Trace& trace;
    AudioOutput& audio;
    const AssetPaths& assets;
    const BuildSettings& build;
    GalleryStore& gallery;  // the pictures of finished cakes
};

}  // namespace cake
