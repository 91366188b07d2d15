// Any bytes as a scene file: the loader either builds the scene or throws a SceneFileError.
// Anything else (a crash, a sanitizer report, another exception) is a fault of ours.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/scenefile/SceneBuilder.h"
#include "engine/services/AssetPaths.h"
#include "game/GameClasses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static cake::ClassRegistry registry = [] {
        cake::ClassRegistry r;
        cake::registerGameClasses(r);
        return r;
    }();
    static const cake::AssetPaths assets(CAKEDAY_ASSET_DIR, CAKEDAY_GEN_DIR);
    static const cake::SceneBuilder builder(registry, assets);
    try {
        auto built =
            builder.loadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
        for (auto& t : built.templates)
            builder.buildCopy(t, [](const std::string&) { return nullptr; });
    } catch (const cake::SceneFileError&) {
    }
    return 0;
}
