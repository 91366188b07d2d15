// The eating scene's end buttons: once the cake is eaten, four delayed move requests are issued
// in every frame, and most of them wait out their delay only to be dropped. This measures one
// frame of the tween system with that many requests waiting plus four new ones: the cost should
// grow by a small constant per waiting request (per_pending), not faster.
//
//     build-bench/bench/delayed_requests

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/tween/TweenSystem.h"

namespace {

using namespace cake;

constexpr float kDt = 1.0f / 60;
constexpr int kPerFrame = 4;

struct Button {
    const char* name;
    float x, y;
};
constexpr Button kButtons[kPerFrame] = {
    {"HomeBtn", 2.319383f, 2.69949f},
    {"RateBtn", 2.337549f, 1.468757f},
    {"ReplayBtn", 2.388086f, 0.09934616f},
    {"EatAgain", -2.38f, 3.8f},
};

void FrameWithPendingRequests(benchmark::State& state) {
    const auto pending = static_cast<int>(state.range(0));
    // The delay that keeps `pending` requests waiting at four new ones a frame.
    const float delay = static_cast<float>(pending / kPerFrame) * kDt;
    std::vector<std::unique_ptr<SceneObject>> buttons;
    for (auto& b : kButtons) buttons.push_back(std::make_unique<SceneObject>(b.name));
    TweenSystem tweens;
    auto frame = [&] {
        for (int i = 0; i < kPerFrame; ++i)
            tweens.run(*buttons[i], TweenRequest::moveTo(kButtons[i].x, kButtons[i].y)
                                        .time(0.5f)
                                        .after(delay)
                                        .easing(Ease::Spring));
        tweens.step(kDt);
    };
    // Run into the steady state first: the queue full and the first moves long done.
    for (int i = 0; i < pending / kPerFrame + 120; ++i) frame();
    for (auto _ : state) frame();
    state.counters["pending"] = static_cast<double>(tweens.pendingCount());
    state.counters["per_pending"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * pending,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(FrameWithPendingRequests)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
