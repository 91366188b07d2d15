// Any bytes as the one scene of a game: if it loads, it is played for a second of frames with a
// finger going down, moving and lifting. Scripts may log their faults; nothing may crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameRuntime.h"
#include "frontends/headless/HeadlessRunner.h"

namespace fs = std::filesystem;

namespace {

// An assets folder whose catalogue holds one scene, Fuzz.json; art, sounds, prefabs and the
// build settings are the real ones.
struct FuzzFolder {
    fs::path top = fs::temp_directory_path() / ("cakeday-fuzz-" + std::to_string(::getpid()));
    ~FuzzFolder() {
        std::error_code ec;
        fs::remove_all(top, ec);
    }
};

const fs::path& fuzzAssets() {
    static const FuzzFolder folder;
    static const fs::path root = [] {
        fs::path dir = folder.top / "assets";
        fs::create_directories(dir / "scenes");
        fs::path real = CAKEDAY_ASSET_DIR;
        for (const char* sub : {"art", "sounds", "prefabs"})
            if (fs::exists(real / sub)) fs::create_directory_symlink(real / sub, dir / sub);
        fs::copy_file(real / "build.json", dir / "build.json",
                      fs::copy_options::overwrite_existing);
        std::ofstream(dir / "scenes" / "catalogue.json")
            << R"({"scenes": [{"name": "Fuzz", "file": "Fuzz.json"}]})";
        return dir;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& root = fuzzAssets();
    {
        std::ofstream out(root / "scenes" / "Fuzz.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    cake::GameRuntime::Config config(cake::AssetPaths(root, CAKEDAY_GEN_DIR));
    config.seed = 1;
    cake::GameRuntime runtime(std::move(config));
    cake::Engine& engine = runtime.engine();
    if (!engine.begin()) return 0;  // refused with its file and place: fine
    for (int frame = 0; frame < 60 && !engine.failure(); ++frame) {
        float x = static_cast<float>(frame % 12) - 6, y = static_cast<float>(frame % 7) - 3;
        if (frame % 20 == 2)
            engine.input().pointer(cake::Input::Phase::Down,
                                   engine.camera().worldToScreen({x, y, 0}));
        if (frame % 20 > 2 && frame % 20 < 12)
            engine.input().pointer(cake::Input::Phase::Move,
                                   engine.camera().worldToScreen({x, y, 0}));
        if (frame % 20 == 12)
            engine.input().pointer(cake::Input::Phase::Up,
                                   engine.camera().worldToScreen({x, y, 0}));
        if (frame == 45) engine.input().backKey();
        engine.step(cake::HeadlessRunner::kStep);
    }
    return 0;
}
