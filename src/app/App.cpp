#include "app/App.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/CommandLine.h"
#include "app/GameRuntime.h"
#include "app/RoundCounter.h"
#include "app/StopSignal.h"
#include "engine/audio/ClipLength.h"
#include "engine/audio/TimedAudio.h"
#include "engine/render/Camera.h"
#include "engine/scenefile/ClassReference.h"
#include "engine/services/UserFolders.h"
#include "frontends/headless/HeadlessRunner.h"
#include "frontends/sdl/drawing/StageRenderer.h"
#include "frontends/sdl/pictures/PictureCache.h"
#include "frontends/sdl/pictures/ScenePictures.h"
#include "frontends/sdl/sound/MixdownAudio.h"
#include "frontends/sdl/sound/MixerAudio.h"
#include "frontends/sdl/window/GameWindow.h"
#include "frontends/sdl/window/OffscreenCanvas.h"
#include "frontends/sdl/window/OffscreenPhotographer.h"
#include "frontends/sdl/window/SdlLinkSystem.h"
#include "frontends/sdl/window/WindowRunner.h"
#include "game/GameClasses.h"
#include "game/GameGuides.h"
#include "robot/Autoplay.h"

#if defined(__EMSCRIPTEN__)
#include "frontends/web/PageQuery.h"
#include "frontends/web/page/BrowserPage.h"
#include "frontends/web/page/PageLinks.h"
#include "frontends/web/page/PageLoop.h"
#endif

namespace cake {

namespace fs = std::filesystem;

namespace {

// One step of the demo robot; with --rounds it closes the game once that many cakes are eaten.
void playOn(const CommandLine& cl, Engine& engine, Autoplay& robot, RoundCounter& rounds) {
    rounds.see(engine.scene().buildIndex());
    if (cl.rounds && rounds.done() >= *cl.rounds) {
        if (!engine.services().quit.requested()) engine.services().quit.request();
        return;
    }
    robot.beforeFrame();
}

fs::path defaultSettingsFile() {
    // The user's own data folder, as the platform defines it (on Linux ~/.local/share/...).
#if defined(__unix__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    // The place SDL would pick, but SDL takes any XDG_DATA_HOME as it is, an empty or relative one
    // too, and would put the settings at the root or under whatever folder the game started in.
    if (auto data = UserFolders::dataHome()) return *data / "CakeDay" / "cakeday" / "settings.json";
#else
    if (char* pref = SDL_GetPrefPath("CakeDay", "cakeday")) {
        fs::path p = fs::path(pref) / "settings.json";
        SDL_free(pref);
        return p;
    }
#endif
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : ".") / ".cakeday" / "settings.json";
}

// SDL's libraries are shut down after everything that used them is gone: this is made first.
struct SdlLibraries {
    ~SdlLibraries() {
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
};

// Everything a game holds while it runs, made once and kept until it ends; in a browser it
// outlives main, whose frames the page calls one by one. The libraries are shut down last.
struct Session {
    explicit Session(CommandLine c) : cl(std::move(c)) {}
    SdlLibraries libraries;
    const CommandLine cl;
    std::optional<AssetPaths> assets;
    std::unique_ptr<GameRuntime> runtime;
    std::shared_ptr<PictureCache> pictures;
    std::unique_ptr<GameWindow> window;
    std::unique_ptr<StageRenderer> stage;
    std::unique_ptr<WindowRunner> runner;
    std::optional<Autoplay> robot;
    RoundCounter rounds;
    // A page's sound device, opened once its first frame is on the screen.
    MixerAudio* soundAfterFirstFrame = nullptr;
};

// How far a page's start has come, for the browser's own timeline (and bench/web.sh): nothing on
// the desktop, whose start-up figures come from --stats.
void startMark([[maybe_unused]] const char* name) {
#if defined(__EMSCRIPTEN__)
    BrowserPage::mark(name);
#endif
}

// run() says so when the window is open and its loop is still to be run.
constexpr int kWindowOpen = -1;

// The most memory the process ever held, in kilobytes (Linux; 0 where it cannot be told).
long peakMemoryKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

bool writeStats(const std::string& file, nlohmann::ordered_json figures) {
    figures["peakMemoryKb"] = peakMemoryKb();
    std::ofstream out(file, std::ios::trunc);
    out << figures.dump(2) << '\n';
    return static_cast<bool>(out);
}

// Sound without a device: each clip "plays" for its length of game time.
std::unique_ptr<AudioOutput> timedAudio(const Clock& clock, const AssetPaths& assets) {
    return std::make_unique<TimedAudio>(clock, [assets](const std::string& clip) {
        if (auto file = assets.sound(clip))
            if (auto seconds = clipDurationSeconds(*file)) return *seconds;
        return 1.0;
    });
}

int openWindow(Session& s, Engine& engine, const AssetPaths& assets, Log& log) {
    const CommandLine& cl = s.cl;
    GameWindow::Options wo;
    wo.size = cl.size;
    wo.software = cl.software;
#if defined(__ANDROID__) || defined(__IPHONEOS__)
    wo.fullscreen = !cl.windowed;
#else
    wo.fullscreen = cl.fullscreen;
#endif
    // The first scene is loaded, and the pictures it opens with are drawn on the other cores,
    // while the window and its renderer are made: the two waits overlap instead of adding up.
    // Until the window exists the camera assumes the size asked for; a full screen is not known
    // yet, so there the pictures wait for it.
    auto [width, height] = wo.size.value_or(std::pair{1280, 720});
    engine.mutableCamera().setScreenSize(width, height);
    if (!engine.begin(cl.scene)) {
        std::cerr << "cakeday: " << engine.failure().value_or("the first scene could not be loaded")
                  << "\n";
        return kExitBadGame;
    }
    startMark("cakeday-scene");
    // Pictures drawn in an earlier run are read back from the user's cache folder. A page's
    // folders are in memory until it copies them out, and a copy of pictures costs more than
    // drawing them again: there, none.
    std::shared_ptr<PictureCache>& pictures = s.pictures;
#if !defined(__EMSCRIPTEN__)
    if (auto folder = PictureCache::defaultFolder()) {
        pictures = std::make_shared<PictureCache>(*folder);
        if (!pictures->refusal().empty()) {
            log.error("picture cache folder " + folder->string() + " " + pictures->refusal() +
                      "; pictures are not kept this run");
            pictures.reset();
        }
    }
    std::shared_ptr<PictureCache> earlySource = pictures;
#else
    // The page's one thread would spend most of its start drawing the first scene's art: that
    // art comes drawn at build time for the page's usual size (tools/startpictures), the very
    // pixels drawn here. Only read: a picture of another size is drawn as before, not kept.
    std::shared_ptr<PictureCache> earlySource =
        PictureCache::readOnly(assets.root().parent_path() / "start-pictures");
#endif
    ImageLibrary::Prefetch early;
    if (!wo.fullscreen)
        early =
            ScenePictures::prefetch(engine.scene(), assets, engine.camera().scale(), earlySource);

    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "cakeday: SDL did not start: " << SDL_GetError() << "\n";
        return kExitFailed;
    }
    std::string error;
    auto& window = s.window = GameWindow::open(wo, error);
    if (!window) {
        std::cerr << "cakeday: " << error << "\n";
        return kExitFailed;
    }
    startMark("cakeday-window");
    StageRenderer::Options ro;
    if (cl.fontFile) ro.font = *cl.fontFile;
    ro.gallery = &engine.services().gallery;
    // A window that keeps its pixels holds the stage itself: a second stage-sized copy would
    // cost its size in memory and a copy of it every frame.
    if (window->keepsItsPixels()) ro.keep = StageRenderer::Keep::Output;
    ro.takeInBetweenFrames = true;
    auto& stage = s.stage = StageRenderer::create(window->renderer(), assets, log, ro, error);
    if (!stage) {
        // No font means no countdown, no titles: not a game a child can play.
        std::cerr << "cakeday: " << error << "\n";
        return kExitFailed;
    }
    startMark("cakeday-drawing");
    Camera screen;
    auto [outWidth, outHeight] = window->outputSize();
    screen.setScreenSize(outWidth, outHeight);
    stage->images().setCache(pictures);
    stage->images().setPixelsPerUnit(screen.scale());
    stage->images().adopt(std::move(early));
    startMark("cakeday-pictures");
    s.runner = std::make_unique<WindowRunner>(engine, *window, *stage);
    if (cl.autoplay) {
        s.robot.emplace(engine, gameGuides());
        s.runner->beforeFrame = [&s, &engine] { playOn(s.cl, engine, *s.robot, s.rounds); };
    }
    return kWindowOpen;
}

WindowRunner::Options windowOptions(const CommandLine& cl) {
    WindowRunner::Options options;
    options.seconds = cl.seconds;
    options.frames = cl.frames;
    options.screenshots = cl.screenshots;
    return options;
}

// After the window's last frame: what the run comes to, and its figures written.
int windowDone(Session& session, int status) {
    const CommandLine& cl = session.cl;
    Engine& engine = session.runtime->engine();
    WindowRunner& runner = *session.runner;
    if (engine.failure()) {
        std::cerr << "cakeday: " << *engine.failure() << "\n";
        return kExitBadGame;
    }
    if (cl.statsFile) {
        const auto& s = runner.stats();
        nlohmann::ordered_json figures = {{"mode", "window"},
                                          {"renderer", s.renderer},
                                          {"frames", s.frames},
                                          {"firstFrameEpochNs", s.firstFrameEpochNs},
                                          {"medianFrameMs", s.medianFrameMs},
                                          {"p99FrameMs", s.p99FrameMs},
                                          {"worstFrameMs", s.worstFrameMs},
                                          {"medianPresentMs", s.medianPresentMs},
                                          {"firstFrameMs", s.firstFrameMs}};
        auto& scenes = figures["scenes"] = nlohmann::ordered_json::array();
        for (const auto& [scene, f] : s.scenes)
            scenes.push_back({{"name", scene},
                              {"frames", f.frames},
                              {"medianFrameMs", f.medianMs},
                              {"p99FrameMs", f.p99Ms},
                              {"worstFrameMs", f.worstMs},
                              {"medianPresentMs", f.medianPresentMs}});
        if (!writeStats(*cl.statsFile, figures))
            std::cerr << "cakeday: cannot write " << *cl.statsFile << "\n";
    }
    return status == 3 ? kExitNoPicture : status;
}

int runHeadless(const CommandLine& cl, Engine& engine, const AssetPaths& assets, Log& log,
                MixdownAudio* mixdown) {
    HeadlessRunner::Options options;
    // The robot plays a whole round in about two minutes of game time; a headless run of it
    // goes on long enough for that unless told otherwise.
    options.seconds = cl.seconds.value_or(cl.autoplay ? 300.0 * cl.rounds.value_or(1) : 10.0);
    options.probes = cl.probes;
    options.screenshots = cl.screenshots;
    if (cl.inputFile) {
        try {
            options.input = InputScript::load(*cl.inputFile);
        } catch (const InputScript::Error& e) {
            std::cerr << "cakeday: " << e.what() << "\n";
            return kExitBadGame;
        }
    }
    if (cl.size) engine.mutableCamera().setScreenSize(cl.size->first, cl.size->second);
    if (!engine.begin(cl.scene)) {
        std::cerr << "cakeday: " << engine.failure().value_or("the first scene could not be loaded")
                  << "\n";
        return kExitBadGame;
    }
    HeadlessRunner runner(engine);
    std::optional<Autoplay> robot;
    RoundCounter rounds;
    if (cl.autoplay) {
        robot.emplace(engine, gameGuides());
        runner.beforeFrame = [&] { playOn(cl, engine, *robot, rounds); };
    }
    // The canvas is only made for the first screenshot: a run without pictures needs no fonts.
    std::unique_ptr<OffscreenCanvas> canvas;
    std::string canvasError;
    StageRenderer::Options ro;
    if (cl.fontFile) ro.font = *cl.fontFile;
    ro.gallery = &engine.services().gallery;
    runner.renderTo = [&](const std::string& file) {
        const Camera& camera = engine.camera();
        if (canvas && (canvas->surface()->w != camera.screenWidth() ||
                       canvas->surface()->h != camera.screenHeight()))
            canvas.reset();
        if (!canvas && canvasError.empty()) {
            canvas = OffscreenCanvas::create(camera.screenWidth(), camera.screenHeight(), assets,
                                             log, ro, canvasError);
        }
        if (!canvas) {
            log.error("no picture made of " + file + ": " + canvasError);
            return false;
        }
        canvas->draw(engine.scene(), camera);
        std::string error;
        if (!canvas->savePng(file, error)) {
            log.error(error);
            return false;
        }
        return true;
    };
    long steps = 0;
    runner.afterFrame = [&] { ++steps; };
    // A stop asked for while the game was still starting ends it after its first frame: that is
    // the frame in hand, and the files then hold a run of the game, not an empty one.
    runner.stopRequested = [&] { return steps > 0 && StopSignal::raised(); };
    int status = runner.run(options);
    if (StopSignal::raised())
        log.info("asked to stop; stopped after " + std::to_string(steps) + " frames");
    if (engine.failure()) {
        std::cerr << "cakeday: " << *engine.failure() << "\n";
        return kExitBadGame;
    }
    if (mixdown && !mixdown->finish()) {
        std::cerr << "cakeday: cannot write the sound file " << *cl.audioOut << "\n";
        status = kExitFailed;
    }
    if (cl.statsFile && !writeStats(*cl.statsFile, {{"mode", "headless"},
                                                    {"frames", steps},
                                                    {"gameSeconds", engine.clock().time}}))
        std::cerr << "cakeday: cannot write " << *cl.statsFile << "\n";
    return status;
}

int run(Session& s, const char* argv0) {
    const CommandLine& cl = s.cl;
    // Before anything else: the sound system puts in a handler of its own where it finds none,
    // and a headless run never reads the quit events that one makes, so a stop asked for while
    // the game starts would be lost and the run would go on to its end.
    if (cl.headless) StopSignal::install();
#if defined(__GLIBC__)
    // Pictures come and go in big pixel buffers at every scene change. A fixed threshold keeps
    // them in their own mappings, handed back to the system when freed; glibc's sliding one
    // would soon serve them from the heap, which keeps the high-water mark of every scene.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // Each thread that draws pictures would otherwise get a heap of its own, and each keeps the
    // high-water mark of its small allocations; the big pixel buffers are mappings anyway, so a
    // few shared heaps cost the drawing next to nothing (measured: about 1 MiB less at the peak).
    mallopt(M_ARENA_MAX, 4);
#endif
    // Started from the PATH, argv[0] is a bare name: SDL knows the folder the binary is really in.
    fs::path executable = argv0;
    if (char* base = SDL_GetBasePath()) {
        executable = fs::path(base) / executable.filename();
        SDL_free(base);
    }
    const AssetPaths& assets = s.assets.emplace(AssetPaths::locate(executable));
    GameRuntime::Config config(assets);

    std::shared_ptr<std::ofstream> traceOut;
    if (cl.traceFile) {
        traceOut = std::make_shared<std::ofstream>(*cl.traceFile, std::ios::trunc);
        if (!*traceOut) {
            std::cerr << "cakeday: cannot write the trace file " << *cl.traceFile << "\n";
            return kExitUsage;
        }
        config.traceSetup = [traceOut](Trace& trace) {
            trace.addListener([traceOut](const nlohmann::ordered_json& line) {
                // A file name from outside need not be UTF-8: it must not end the run.
                *traceOut << line.dump(-1, ' ', false,
                                       nlohmann::ordered_json::error_handler_t::replace)
                          << '\n';
                traceOut->flush();  // a run that is killed still leaves a readable trace
            });
        };
    }
    if (cl.logFile) {
        std::FILE* f = std::fopen(cl.logFile->c_str(), "w");
        if (!f) {
            std::cerr << "cakeday: cannot write the log file " << *cl.logFile << "\n";
            return kExitUsage;
        }
        config.log = std::make_unique<StreamLog>(f, true);
    } else {
        config.log = std::make_unique<StreamLog>(stderr);
    }
    Log& log = *config.log;
    const fs::path settingsFile =
        cl.settingsFile ? fs::path(*cl.settingsFile) : defaultSettingsFile();
    config.storage = std::make_unique<FileSettingsStorage>(settingsFile);
    config.galleryFolder = GalleryStore::besideSettings(settingsFile);
    if (!cl.check) {
        // The cakes' pictures are drawn offscreen in the window as headless, at their own size
        // whatever the window's; in the window on the other cores while the game goes on.
        StageRenderer::Options photos;
        if (cl.fontFile) photos.font = *cl.fontFile;
        config.photographer =
            std::make_unique<OffscreenPhotographer>(assets, log, photos, !cl.headless);
    }
    config.seed = cl.seed;
    // The robot plays the gestures itself; a hand pointing at them too would only be in the way.
    config.idleHint = !cl.autoplay;

    if (!cl.headless && !cl.check) {
        // One tap must arrive once: as a finger, never again as a mouse click made from it.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
        SDL_SetHint(SDL_HINT_APP_NAME, "Cake Day");
        // Asked for software drawing, the window gets none of GL either: SDL would otherwise
        // present the software picture through a GL texture.
        if (cl.software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (cl.audioOut)
            std::cerr << "cakeday: --audio-out is for --headless runs; the window plays aloud\n";
        if (cl.inputFile || !cl.probes.empty())
            std::cerr << "cakeday: --input and --probe are for --headless runs; ignored\n";
#if defined(__EMSCRIPTEN__)
        config.links = std::make_unique<PageLinks>(log);
        // A browser keeps a page silent until it is touched anyway: the device, and the clips the
        // first scene plays, come after the first frame, not before it.
        constexpr bool deviceAfterFirstFrame = true;
#else
        config.links = std::make_unique<SdlLinkSystem>(log);
        constexpr bool deviceAfterFirstFrame = false;
#endif
        if (!cl.nosound)
            config.audio = [&s, &assets, &log](const Clock& clock) -> std::unique_ptr<AudioOutput> {
                std::string why;
                if (deviceAfterFirstFrame) {
                    if (auto audio = MixerAudio::withoutDevice(assets, log, why)) {
                        s.soundAfterFirstFrame = audio.get();
                        return audio;
                    }
                } else if (auto audio = MixerAudio::open(assets, log, why)) {
                    return audio;
                }
                log.error(why + "; the game goes on without sound");
                return timedAudio(clock, assets);
            };
    }
    MixdownAudio* mixdown = nullptr;
    std::string mixdownError;
    if (cl.headless && cl.audioOut)
        config.audio = [&](const Clock& clock) -> std::unique_ptr<AudioOutput> {
            auto audio = MixdownAudio::open(clock, assets, log, *cl.audioOut, mixdownError);
            mixdown = audio.get();
            if (audio) return audio;
            return timedAudio(clock, assets);
        };

    std::unique_ptr<GameRuntime>& runtime = s.runtime;
    try {
        runtime = std::make_unique<GameRuntime>(std::move(config));
    } catch (const std::exception& e) {
        std::cerr << "cakeday: " << e.what() << "\n";
        return kExitBadGame;
    }
    if (!mixdownError.empty()) {
        std::cerr << "cakeday: " << mixdownError << "\n";
        return kExitFailed;
    }
    Engine& engine = runtime->engine();
    startMark("cakeday-services");

    // A run loads and checks each scene as it is played; only --check reads them all.
    if (cl.check) {
        auto errors = engine.checkAllScenes();
        for (auto& e : errors) std::cerr << "cakeday: " << e << "\n";
        if (!errors.empty()) return kExitBadGame;
        std::cout << "all " << engine.catalogue().size() << " scenes are fine\n";
        return kExitOk;
    }
    return cl.headless ? runHeadless(cl, engine, assets, log, mixdown)
                       : openWindow(s, engine, assets, log);
}

}  // namespace

int runApp(int argc, char** argv) {
    startMark("cakeday-main");
#if defined(__EMSCRIPTEN__)
    // A page has no command line: its address's query stands for the checking options.
    std::vector<std::string> args = PageQuery::arguments(BrowserPage::query());
#else
    std::vector<std::string> args(argv + 1, argv + argc);
#endif
    CommandLine cl;
    try {
        cl = CommandLine::parse(args);
    } catch (const CommandLine::UsageError& e) {
        // One line that says what is wrong and where the list is; the list itself would bury it.
        std::cerr << "cakeday: " << e.what() << " (see cakeday --help)\n";
        return kExitUsage;
    }
    if (cl.help) {
        std::cout << CommandLine::usage();
        return kExitOk;
    }
    if (cl.version) {
        std::cout << CommandLine::versionText() << "\n";
        return kExitOk;
    }
    if (cl.classes) {
        ClassRegistry registry;
        registerGameClasses(registry);
        std::cout << classReference(registry);
        return kExitOk;
    }
    try {
        auto session = std::make_unique<Session>(cl);
        int status = run(*session, argc > 0 ? argv[0] : "cakeday");
        if (status != kWindowOpen) return status;
#if defined(__EMSCRIPTEN__)
        session->runner->start(windowOptions(session->cl));
        // The page calls the frames from here on; main returns at once and the session stays.
        PageLoop::start([s = session.release()] {
            // In the frame after the first, not at the end of it: the first is only seen once
            // the browser has it back.
            if (s->soundAfterFirstFrame && s->runner->stats().frames > 0) {
                s->soundAfterFirstFrame->openDevice();
                s->soundAfterFirstFrame = nullptr;
            }
            WindowRunner::Frame frame = s->runner->frame();
            if (frame == WindowRunner::Frame::Drawn && s->runner->stats().frames == 1)
                BrowserPage::firstFrameShown();
            if (frame != WindowRunner::Frame::Stop) return true;
            int ended = windowDone(*s, s->runner->finish());
            // The exit panel's "leave" cannot close a page: it starts the game again instead.
            // A check's run (the robot's rounds, a set number of frames) just ends.
            bool checking = s->cl.autoplay || s->cl.frames || s->cl.seconds;
            if (ended == kExitOk && !checking && s->runtime->engine().services().quit.requested())
                BrowserPage::startAgain();
            return false;
        });
        return kExitOk;
#else
        return windowDone(*session, session->runner->run(windowOptions(session->cl)));
#endif
    } catch (const std::exception& e) {
        std::cerr << "cakeday: " << e.what() << "\n";
        return kExitFailed;
    }
}

}  // namespace cake
