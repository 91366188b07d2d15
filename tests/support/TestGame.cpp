/*
 * Runs the game inside the test process, with log, settings and links kept in memory where tests
 * can inspect them. Time moves only when a test steps the engine, directly or through helpers such
 * as frames(), until() and tap(). Pointer helpers take world coordinates and convert them through
 * the camera. Trace events are collected as they come, and the lookups at the end filter that
 * list.
 */
#include "support/TestGame.h"

#include <unistd.h>

#include <atomic>
#include <fstream>

#include "engine/render/SpriteRenderer.h"
#include "frontends/headless/HeadlessRunner.h"
#include "support/Recorder.h"

namespace cake::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    // The process id separates test programs running side by side, and the counter separates
    // folders within one. A folder left by an earlier process with the same id is cleared below.
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("cakeday-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    // Passing an error code keeps these calls from throwing filesystem errors out of a destructor.
    // Owner rights are added first, so a folder that a test made read-only can still be emptied.
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& text) const {
    fs::create_directories((path_ / name).parent_path());
    std::ofstream(path_ / name, std::ios::binary) << text;
}

AssetPaths realAssets() {
    return AssetPaths(CAKEDAY_ASSET_DIR, CAKEDAY_GEN_DIR);
}

SceneFolder::SceneFolder(std::vector<std::pair<std::string, std::string>> scenes) {
    root_ = dir_.path() / "assets";
    fs::create_directories(root_ / "scenes");
    fs::path real = CAKEDAY_ASSET_DIR;
    // Removing the temporary folder deletes these links, not the real art and sounds they point
    // to.
    fs::create_directory_symlink(real / "art", root_ / "art");
    fs::create_directory_symlink(real / "sounds", root_ / "sounds");
    // Copied, not linked: a test may add prefabs of its own beside the game's.
    fs::copy(real / "prefabs", root_ / "prefabs", fs::copy_options::recursive);
    fs::copy_file(real / "build.json", root_ / "build.json");
    nlohmann::json catalogue = {{"scenes", nlohmann::json::array()}};
    // Each scene gets its own file and a catalogue entry, in the order given.
    for (auto& [name, text] : scenes) {
        catalogue["scenes"].push_back({{"name", name}, {"file", name + ".json"}});
        std::ofstream(root_ / "scenes" / (name + ".json")) << text;
    }
    std::ofstream(root_ / "scenes" / "catalogue.json") << catalogue.dump(2);
}

AssetPaths SceneFolder::assets() const {
    return AssetPaths(root_, CAKEDAY_GEN_DIR);
}

TestGame::TestGame(Options options) {
    GameRuntime::Config config(options.assets ? *options.assets : realAssets());
    auto log = std::make_unique<MemoryLog>();
    // The plain pointer is taken before ownership moves into the config, so the test can still
    // reach the log. Storage and links are handled the same way.
    log_ = log.get();
    auto storage = std::make_unique<MemorySettingsStorage>();
    storage->values = options.settings;
    storage_ = storage.get();
    auto links = std::make_unique<RecordingLinkSystem>();
    links_ = links.get();
    config.log = std::move(log);
    config.storage = std::move(storage);
    config.links = std::move(links);
    config.seed = options.seed;
    config.build = options.build;
    config.idleHint = options.idleHint;
    config.galleryFolder = options.gallery;
    config.traceSetup = [this](Trace& trace) {
        // The listener holds this object's address, so a TestGame must stay where it was built.
        // Dumping and parsing turns the ordered JSON into the plain kind that events_ stores.
        trace.addListener([this](const nlohmann::ordered_json& e) {
            events_.push_back(nlohmann::json::parse(e.dump()));
        });
    };
    runtime_ = std::make_unique<GameRuntime>(std::move(config));
    runtime_->registry().add(Recorder::classInfo());
}

bool TestGame::begin(const std::string& scene) {
    // An empty name is passed on as no scene at all.
    return engine().begin(scene.empty() ? std::nullopt : std::optional<std::string>(scene));
}

void TestGame::frames(int n) {
    for (int i = 0; i < n; ++i) engine().step(HeadlessRunner::kStep);
}

void TestGame::until(double t) {
    while (!clock().reached(t)) engine().step(HeadlessRunner::kStep);
}

namespace {
Vec2 toScreen(Engine& e, float wx, float wy) {
    return e.camera().worldToScreen({wx, wy, 0});
}
}  // namespace

void TestGame::down(float wx, float wy) {
    engine().input().pointer(Input::Phase::Down, toScreen(engine(), wx, wy));
}
void TestGame::move(float wx, float wy) {
    engine().input().pointer(Input::Phase::Move, toScreen(engine(), wx, wy));
}
void TestGame::up(float wx, float wy) {
    engine().input().pointer(Input::Phase::Up, toScreen(engine(), wx, wy));
}
void TestGame::tap(float wx, float wy) {
    // Press and release fall in separate frames, so the engine steps once with the pointer down
    // and once after it is lifted.
    down(wx, wy);
    frames(1);
    up(wx, wy);
    frames(1);
}
void TestGame::back() {
    engine().input().backKey();
}

void TestGame::tapObject(const std::string& name) {
    auto* o = scene().find(name);
    if (!o) throw std::runtime_error("no active object \"" + name + "\" to tap");
    Vec3 p = o->position();
    tap(p.x, p.y);
}

bool TestGame::passGate(bool rightly) {
    auto* gate = runtime_->gate();
    // Returns false at once when there is no gate or it is not open.
    if (!gate || !gate->open()) return false;
    // A grown-up reads the request while the gate settles, then taps the keys one by one.
    for (int i = 0; i < 120 && !gate->listening(); ++i) frames(1);
    // Reached after at most 120 frames of waiting, even if the gate is still not listening.
    std::vector<int> taps = gate->code();
    // A wrong answer is a single tap on the digit after the right first one, with 9 wrapping round
    // to 0.
    if (!rightly) taps = {(taps[0] + 1) % 10};
    for (int digit : taps) {
        auto* key = scene().findAny("GateKey" + std::to_string(digit));
        if (!key) return false;
        tap(key->position().x, key->position().y);
    }
    // True means the gate has closed, whichever answer was given.
    return !gate->open();
}

std::vector<nlohmann::json> TestGame::events(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (auto& e : events_)
        if (e["event"] == kind) out.push_back(e);
    return out;
}

std::vector<std::string> TestGame::scenesLoaded() const {
    std::vector<std::string> out;
    for (auto& e : events("scene")) out.push_back(e["name"]);
    return out;
}

}  // namespace cake::test
