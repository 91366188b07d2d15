// One engine frame for a busy scene: 1,000 objects with scripts, 100 routines resuming every
// frame and 100 pending delayed calls. Target: under 1 % of a 60 Hz frame (167 us) on one core.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/GameRuntime.h"
#include "engine/core/ClassTable.h"
#include "engine/script/Script.h"
#include "frontends/headless/HeadlessRunner.h"

using namespace cake;
namespace fs = std::filesystem;

namespace {

// The load each scene object carries: every instance does the per-frame update, while the two
// flags, set from the scene's JSON, pick which ones also run a routine or keep a delayed call
// waiting.
class BusyScript : public Script {
  public:
    static const ClassInfo& classInfo() {
        // The strings must match their users: "routine" and "delayed" are keys makeAssets()
        // writes, and "Later" is the name passed to invoke().
        static const ClassInfo info = ClassTable<BusyScript>("BusyScript")
                                          .field("routine", &BusyScript::routine)
                                          .field("delayed", &BusyScript::delayed)
                                          .handler("Later", &BusyScript::Later)
                                          .build();
        return info;
    }
    bool routine = false;
    bool delayed = false;
    float sum = 0;

    void start() override {
        if (routine) startRoutine(Spin());
        if (delayed) invoke("Later", 3600);
    }
    // A little work, as a real per-frame step does: read the clock, move the object.
    void update() override {
        sum += deltaTime();
        Vec3 p = object().localPosition();
        p.x += 0.0001f;
        object().setLocalPosition(p);
    }
    // Asks for itself again, so the count of waiting calls holds even if a run outlasts the delay.
    void Later() { invoke("Later", 3600); }
    TimedRoutine Spin() {
        // Never finishes, so the routine count stays constant; the co_await is what hands control
        // back once per pass.
        for (;;) {
            sum += 1;
            co_await nextFrame();
        }
    }
};

fs::path makeAssets() {
    fs::path root = fs::temp_directory_path() / "cakeday-bench-assets";
    // Leftovers must go first: copy_file throws if build.json is already there.
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    fs::copy_file(fs::path(CAKEDAY_ASSET_DIR) / "build.json", root / "build.json");
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < 1000; ++i) {
        // The first 100 objects get the routine and the last 100 the delayed call, so none has
        // both. Object 957 sits at (7, 9) with only the delayed call.
        objects.push_back(
            {{"name", "Obj" + std::to_string(i)},
             {"position", {i % 10, i / 100}},
             {"components",
              {{{"type", "BusyScript"}, {"routine", i < 100}, {"delayed", i >= 900}}}}});
    }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // engine starts.
    std::ofstream(root / "scenes" / "Busy.json") << nlohmann::json{{"objects", objects}}.dump();
    std::ofstream(root / "scenes" / "catalogue.json")
        << R"({"scenes": [{"name": "Busy", "file": "Busy.json"}]})";
    return root;
}

void EngineFrame(benchmark::State& state) {
    fs::path root = makeAssets();
    GameRuntime::Config config(AssetPaths(root, root / "generated"));
    GameRuntime runtime(std::move(config));
    // Registered before begin(), because the scene refers to the script by its type name.
    runtime.registry().add(BusyScript::classInfo());
    Engine& engine = runtime.engine();
    engine.begin();
    engine.step(HeadlessRunner::kStep);  // the start steps
    // Guards against timing a lighter scene: after SkipWithError the loop below runs no
    // iterations.
    if (engine.routineCount() != 100 || engine.delayedCallCount() != 100)
        state.SkipWithError("scene not as expected");
    for (auto _ : state) engine.step(HeadlessRunner::kStep);
    state.counters["objects"] = static_cast<double>(engine.scene().objectCount());
    state.counters["routines"] = static_cast<double>(engine.routineCount());
    state.counters["delayed"] = static_cast<double>(engine.delayedCallCount());
    fs::remove_all(root);
}
BENCHMARK(EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
