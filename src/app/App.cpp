#include "app/App.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/CommandLine.h"
#include "app/GameRuntime.h"
#include "platform/headless/HeadlessRunner.h"

namespace cake {

namespace fs = std::filesystem;

namespace {

fs::path defaultSettingsFile() {
    // The user's own data folder, as the platform defines it (on Linux ~/.local/share/...).
    if (char* pref = SDL_GetPrefPath("CakeDay", "cakeday")) {
        fs::path p = fs::path(pref) / "settings.json";
        SDL_free(pref);
        return p;
    }
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : ".") / ".cakeday" / "settings.json";
}

int run(const CommandLine& cl, const char* argv0) {
    GameRuntime::Config config(AssetPaths::locate(fs::path(argv0)));

    std::shared_ptr<std::ofstream> traceOut;
    if (cl.traceFile) {
        traceOut = std::make_shared<std::ofstream>(*cl.traceFile, std::ios::trunc);
        if (!*traceOut) {
            std::cerr << "cakeday: cannot write the trace file " << *cl.traceFile << "\n";
            return kExitUsage;
        }
        config.traceSetup = [traceOut](Trace& trace) {
            trace.addListener([traceOut](const nlohmann::ordered_json& line) {
                *traceOut << line.dump() << '\n';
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
    config.storage = std::make_unique<FileSettingsStorage>(cl.settingsFile ? fs::path(*cl.settingsFile)
                                                                          : defaultSettingsFile());
    config.seed = cl.seed;

    std::unique_ptr<GameRuntime> runtime;
    try {
        runtime = std::make_unique<GameRuntime>(std::move(config));
    } catch (const std::exception& e) {
        std::cerr << "cakeday: " << e.what() << "\n";
        return kExitBadGame;
    }
    Engine& engine = runtime->engine();

    auto errors = engine.checkAllScenes();
    for (auto& e : errors) std::cerr << "cakeday: " << e << "\n";
    if (!errors.empty()) return kExitBadGame;
    if (cl.check) {
        std::cout << "all " << engine.catalogue().size() << " scenes are fine\n";
        return kExitOk;
    }

    HeadlessRunner::Options options;
    options.seconds = cl.seconds.value_or(10.0);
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

    if (!cl.headless)
        std::cerr << "cakeday: the window front end is not built yet; running the headless game for "
                  << options.seconds << " s instead\n";

    if (!engine.begin(cl.scene)) {
        std::cerr << "cakeday: " << engine.failure().value_or("the first scene could not be loaded") << "\n";
        return kExitBadGame;
    }
    HeadlessRunner runner(engine);
    int status = runner.run(options);
    if (engine.failure()) {
        std::cerr << "cakeday: " << *engine.failure() << "\n";
        return kExitBadGame;
    }
    return status;
}

}  // namespace

int runApp(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine cl;
    try {
        cl = CommandLine::parse(args);
    } catch (const CommandLine::UsageError& e) {
        std::cerr << "cakeday: " << e.what() << "\n\n" << CommandLine::usage();
        return kExitUsage;
    }
    if (cl.help) {
        std::cout << CommandLine::usage();
        return kExitOk;
    }
    try {
        return run(cl, argc > 0 ? argv[0] : "cakeday");
    } catch (const std::exception& e) {
        std::cerr << "cakeday: " << e.what() << "\n";
        return kExitFailed;
    }
}

}  // namespace cake
