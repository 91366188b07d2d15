// One frame of the game at 1920x1080, drawn offscreen: an engine step, then the whole picture
// painted. The busiest scene there is (the one with the most pictures, lines of text and
// particles on screen after three seconds), the main menu with its rate prompt open (a veil over
// the whole stage, the panel on top), and tables set for one cost each, in pairs to read as a
// ratio: 100 props unturned and turned, 1,000 sparks unspun and spinning, a panel whole and with
// one and ten bites out of it. Two renderers: SDL's software renderer into memory, and SDL's GL
// renderer on a hidden window of the offscreen video driver (skipped without GL). Each is measured
// twice: as the game paints it, only what changed since the frame before (what moves on the menu
// behind the table: its sparkles and hearts), and painted whole every frame (`_whole`: what a
// frame costs when everything on it changes). The figure to read is `median_ms`.
//
//     build-bench/bench/frontend_frame

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/GameRuntime.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/SpriteMask.h"
#include "frontends/headless/HeadlessRunner.h"
#include "frontends/sdl/drawing/DrawList.h"
#include "frontends/sdl/drawing/ParticleView.h"
#include "frontends/sdl/drawing/StageRenderer.h"
#include "frontends/sdl/window/SdlPtr.h"

namespace {

using namespace cake;

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kSettleFrames = 180;

std::unique_ptr<GameRuntime> startGame(const AssetPaths& assets, const std::string& scene) {
    GameRuntime::Config config(assets);
    config.seed = 1;
    auto runtime = std::make_unique<GameRuntime>(std::move(config));
    runtime->engine().mutableCamera().setScreenSize(kWidth, kHeight);
    if (!runtime->engine().begin(scene)) return nullptr;
    for (int i = 0; i < kSettleFrames; ++i) runtime->engine().step(HeadlessRunner::kStep);
    return runtime;
}

size_t onScreen(const Scene& scene) {
    DrawList list;
    list.collect(scene);
    size_t n = 0;
    for (auto& item : list.items()) {
        if (item.kind != DrawKind::Particles) ++n;
        forEachParticle(*item.component, [&](const ParticleSprite&) { ++n; });
    }
    return n;
}

// The menu opens its rate prompt by itself on some visits (a count kept across visits decides);
// the benchmark decides instead, so that every run measures the same picture.
void showRatePrompt(Engine& engine, bool shown) {
    if (SceneObject* prompt = engine.scene().findAny("RatePrompt")) prompt->setActive(shown);
    for (int i = 0; i < 60; ++i) engine.step(HeadlessRunner::kStep);
}

const std::string& busiestScene(const AssetPaths& assets) {
    static const std::string name = [&] {
        std::string best;
        size_t most = 0;
        GameRuntime::Config config(assets);
        GameRuntime probe(std::move(config));
        for (auto& entry : probe.engine().catalogue().entries()) {
            auto game = startGame(assets, entry.name);
            if (!game || game->engine().scene().name() != entry.name)
                continue;  // moved on by itself
            size_t n = onScreen(game->engine().scene());
            if (n > most) {
                most = n;
                best = entry.name;
            }
        }
        return best;
    }();
    return name;
}

struct GlScreen {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool open() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        window =
            SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        for (int i = 0; window && i < SDL_GetNumRenderDrivers() && !renderer; ++i) {
            SDL_RendererInfo info;
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "opengl") == 0)
                renderer = SDL_CreateRenderer(
                    window, i, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        }
        return renderer != nullptr;
    }
    ~GlScreen() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

enum class Table { None, Props, TurnedProps, Sparks, SpinningSparks, Panel, OneBite, TenBites };

// One kind of thing set out on the menu's stage: props and sparks on a cleared stage, so that
// they are all there is to draw; the bitten panel in front of the menu as it stands, as a cake
// being eaten stands in front of its kitchen.
void setTable(Engine& engine, Table table) {
    std::vector<SceneObject*> roots;
    engine.scene().forEachObject([&](SceneObject& o) {
        if (!o.parent()) roots.push_back(&o);
    });
    bool panel = table == Table::Panel || table == Table::OneBite || table == Table::TenBites;
    for (SceneObject* o : roots)
        if (!panel || o->name() == "RatePrompt") o->setActive(false);
    auto sprite = [&](const std::string& name, const char* image, Vec3 at, float turn, int order) {
        auto o = std::make_unique<SceneObject>(name);
        o->setLocalPosition(at);
        o->setLocalRotation({0, 0, turn});
        auto& r = o->add<SpriteRenderer>();
        r.image = image;
        r.sortingOrder = order;
        return &engine.scene().addRoot(std::move(o));
    };
    switch (table) {
        case Table::None:
            break;
        case Table::Props:
        case Table::TurnedProps:
            for (int i = 0; i < 100; ++i)
                sprite("Prop" + std::to_string(i), "menu/btn_rate",
                       {-5.5f + 1.1f * (i % 10), 2.9f - 0.65f * (i / 10), 0},
                       table == Table::TurnedProps ? 7.0f + 3.3f * i : 0, i);
            break;
        case Table::Sparks:
        case Table::SpinningSparks: {
            auto o = std::make_unique<SceneObject>("Sparks");
            auto& e = o->add<ParticleEmitter>();
            e.image = "common/particle_star";
            e.burst = 1000;
            e.maxParticles = 1000;
            e.rate = 0;
            e.loop = false;
            e.radius = 3;
            e.speed = {0.01f, 0.05f};
            e.lifetime = 1000;
            e.sizeStart = e.sizeEnd = 0.4f;
            e.colorStart = e.colorEnd = {1, 1, 1, 1};
            e.spin = table == Table::SpinningSparks ? Vec2{90, 360} : Vec2{0, 0};
            engine.scene().addRoot(std::move(o)).get<ParticleEmitter>()->play();
            break;
        }
        case Table::Panel:
        case Table::OneBite:
        case Table::TenBites: {
            sprite("Panel", "menu/panel_rate", {0, 0, 0}, 0, 500)
                ->get<SpriteRenderer>()
                ->maskInteraction = MaskInteraction::VisibleOutsideMask;
            int bites = table == Table::TenBites ? 10 : table == Table::OneBite ? 1 : 0;
            for (int b = 0; b < bites; ++b) {
                auto m = std::make_unique<SceneObject>("Bite" + std::to_string(b));
                m->setLocalPosition({-2.6f + 0.55f * b, 1.6f - 0.3f * (b % 3), 0});
                m->setLocalScale({4, 4, 1});
                m->add<SpriteMask>().image = "common/particle_dot";
                engine.scene().addRoot(std::move(m));
            }
            break;
        }
    }
    for (int i = 0; i < 10; ++i) engine.step(HeadlessRunner::kStep);
}

const char* tableName(Table t) {
    switch (t) {
        case Table::None:
            return "";
        case Table::Props:
            return "100 props";
        case Table::TurnedProps:
            return "100 turned props";
        case Table::Sparks:
            return "1000 sparks";
        case Table::SpinningSparks:
            return "1000 spinning sparks";
        case Table::Panel:
            return "a panel";
        case Table::OneBite:
            return "a panel with one bite";
        case Table::TenBites:
            return "a panel with ten bites";
    }
    return "";
}

void Frame(benchmark::State& state, bool gl, bool ratePrompt, Table table = Table::None,
           bool whole = false) {
    AssetPaths assets(CAKEDAY_ASSET_DIR, CAKEDAY_GEN_DIR);
    const std::string& scene =
        ratePrompt || table != Table::None ? std::string("MainMenu") : busiestScene(assets);
    auto game = startGame(assets, scene);
    if (!game) {
        state.SkipWithError("no scene to draw");
        return;
    }
    Engine& engine = game->engine();
    showRatePrompt(engine, ratePrompt);
    if (table != Table::None) setTable(engine, table);
    MemoryLog log;
    std::string error;
    SurfacePtr memory;
    RendererPtr software;
    GlScreen screen;
    std::unique_ptr<StageRenderer> stage;
    SDL_Renderer* renderer = nullptr;
    if (gl) {
        if (!screen.open()) {
            state.SkipWithError("no GL renderer here");
            return;
        }
        renderer = screen.renderer;
        stage = StageRenderer::create(renderer, assets, log, {}, error);
    } else {
        // A screen in memory, painted as the software window is: in place, the screen's own
        // pixels keeping the stage from one frame to the next.
        memory.reset(
            SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
        if (memory) software.reset(SDL_CreateSoftwareRenderer(memory.get()));
        renderer = software.get();
        StageRenderer::Options inPlace;
        inPlace.keep = StageRenderer::Keep::Output;
        if (renderer) stage = StageRenderer::create(renderer, assets, log, inPlace, error);
    }
    StageRenderer* paint = stage.get();
    if (!paint) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto frame = [&] {
        engine.step(HeadlessRunner::kStep);
        if (whole) paint->repaintAll();
        paint->draw(engine.scene(), engine.camera());
        SDL_RenderFlush(renderer);
        // Reading one pixel waits for the GL pipeline to finish the frame.
        Uint32 pixel = 0;
        SDL_Rect one{kWidth / 2, kHeight / 2, 1, 1};
        SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
        benchmark::DoNotOptimize(pixel);
    };
    for (int i = 0; i < 30; ++i) frame();  // art drawn, caches warm

    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        frame();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1000);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["on_screen"] = static_cast<double>(onScreen(engine.scene()));
    state.SetLabel((table != Table::None ? std::string(tableName(table))
                                         : scene + (ratePrompt ? " with its rate prompt" : "")) +
                   " " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                   (whole ? ", painted whole" : ""));
}

#define CAKEDAY_FRAME(name, ...)                              \
    BENCHMARK_CAPTURE(Frame, name, __VA_ARGS__, false)        \
        ->UseManualTime()                                     \
        ->Unit(benchmark::kMillisecond);                      \
    BENCHMARK_CAPTURE(Frame, name##_whole, __VA_ARGS__, true) \
        ->UseManualTime()                                     \
        ->Unit(benchmark::kMillisecond)

CAKEDAY_FRAME(software_busiest, false, false, Table::None);
CAKEDAY_FRAME(software_rate_prompt, false, true, Table::None);
CAKEDAY_FRAME(gl_busiest, true, false, Table::None);
CAKEDAY_FRAME(gl_rate_prompt, true, true, Table::None);

#define CAKEDAY_TABLE(name, table)                              \
    CAKEDAY_FRAME(software_##name, false, false, Table::table); \
    CAKEDAY_FRAME(gl_##name, true, false, Table::table)

CAKEDAY_TABLE(props, Props);
CAKEDAY_TABLE(turned_props, TurnedProps);
CAKEDAY_TABLE(sparks, Sparks);
CAKEDAY_TABLE(spinning_sparks, SpinningSparks);
CAKEDAY_TABLE(panel, Panel);
CAKEDAY_TABLE(panel_one_bite, OneBite);
CAKEDAY_TABLE(panel_ten_bites, TenBites);

}  // namespace
