// Our TweenSystem against the tweeny library on the same work: 10,000 move tweens running at
// once, each on its own scene object, with a mix of easings, stepped at 60 Hz. Both write the
// result into the object's world x/y and keep its depth, as a 2D move does. Read the
// per_tween_step counter: the time one tween costs in one frame.
//
//     build-bench/bench/tween_vs_tweeny

#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/tween/TweenSystem.h"

namespace {

using namespace cake;

constexpr int kTweens = 10000;
constexpr float kDt = 1.0f / 60;

// The same curve on both sides, by index.
constexpr Ease kOurs[] = {Ease::Linear,    Ease::InOutQuad, Ease::OutCubic,  Ease::InQuart,
                          Ease::OutQuint,  Ease::InOutSine, Ease::OutExpo,   Ease::InCirc,
                          Ease::OutBounce, Ease::OutBack,   Ease::OutElastic};
constexpr int kEaseMix = sizeof(kOurs) / sizeof(kOurs[0]);

struct Job {
    float x0, y0, x1, y1, seconds;
    int ease;
};

std::vector<Job> jobs() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-5, 5), secs(0.5f, 2.0f);
    std::vector<Job> out;
    for (int i = 0; i < kTweens; ++i)
        out.push_back({pos(rng), pos(rng), pos(rng), pos(rng), secs(rng), i % kEaseMix});
    return out;
}

std::vector<std::unique_ptr<SceneObject>> props(const std::vector<Job>& work) {
    std::vector<std::unique_ptr<SceneObject>> out;
    for (auto& j : work) {
        out.push_back(std::make_unique<SceneObject>("Prop"));
        out.back()->setPosition({j.x0, j.y0, 1});
    }
    return out;
}

using Tweeny = tweeny::tween<float, float>;

Tweeny makeTweeny(const Job& j) {
    auto t =
        tweeny::from(j.x0, j.y0).to(j.x1, j.y1).during(static_cast<uint16_t>(j.seconds * 1000));
    switch (j.ease) {
        case 0:
            return t.via(tweeny::easing::linear);
        case 1:
            return t.via(tweeny::easing::quadraticInOut);
        case 2:
            return t.via(tweeny::easing::cubicOut);
        case 3:
            return t.via(tweeny::easing::quarticIn);
        case 4:
            return t.via(tweeny::easing::quinticOut);
        case 5:
            return t.via(tweeny::easing::sinusoidalInOut);
        case 6:
            return t.via(tweeny::easing::exponentialOut);
        case 7:
            return t.via(tweeny::easing::circularIn);
        case 8:
            return t.via(tweeny::easing::bounceOut);
        case 9:
            return t.via(tweeny::easing::backOut);
        default:
            return t.via(tweeny::easing::elasticOut);
    }
}

void perTweenCounter(benchmark::State& state, int tweens) {
    state.counters["per_tween_step"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * tweens,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Looping requests, so the work stays the same however long the benchmark runs.
void OursStep(benchmark::State& state) {
    auto work = jobs();
    auto objects = props(work);
    TweenSystem tweens;
    for (int i = 0; i < kTweens; ++i)
        tweens.run(*objects[i], TweenRequest::moveTo(work[i].x1, work[i].y1)
                                    .time(work[i].seconds)
                                    .easing(kOurs[work[i].ease])
                                    .looping(LoopType::Loop));
    tweens.step(kDt);
    for (auto _ : state) tweens.step(kDt);
    benchmark::DoNotOptimize(objects[0]->position());
    if (tweens.activeCount() != kTweens) state.SkipWithError("tweens went missing");
    perTweenCounter(state, kTweens);
}

// tweeny has no loop of its own: a finished tween is sent back to its start, as a loop does.
void TweenyStep(benchmark::State& state) {
    auto work = jobs();
    auto objects = props(work);
    std::vector<Tweeny> tweens;
    std::vector<float> progressPerFrame;
    for (auto& j : work) {
        tweens.push_back(makeTweeny(j));
        progressPerFrame.push_back(kDt / j.seconds);
    }
    for (auto _ : state) {
        for (size_t i = 0; i < tweens.size(); ++i) {
            Tweeny& t = tweens[i];
            if (t.progress() >= 1) t.seek(0.0f, true);
            const auto& v = t.step(progressPerFrame[i], true);
            SceneObject& o = *objects[i];
            o.setPosition({v[0], v[1], o.position().z});
        }
    }
    benchmark::DoNotOptimize(objects[0]->position());
    perTweenCounter(state, kTweens);
}

// The rules at work: every frame, every tween is asked for again, as a script does for a prop a
// finger holds; each repeat is looked up, compared and dropped.
void OursStepWithEveryRequestRepeated(benchmark::State& state) {
    auto work = jobs();
    auto objects = props(work);
    TweenSystem tweens;
    auto request = [&](int i) {
        return TweenRequest::moveTo(work[i].x1, work[i].y1)
            .time(work[i].seconds)
            .easing(kOurs[work[i].ease])
            .looping(LoopType::Loop);
    };
    for (int i = 0; i < kTweens; ++i) tweens.run(*objects[i], request(i));
    tweens.step(kDt);
    for (auto _ : state) {
        for (int i = 0; i < kTweens; ++i) tweens.run(*objects[i], request(i));
        tweens.step(kDt);
    }
    if (tweens.activeCount() != kTweens) state.SkipWithError("tweens went missing");
    perTweenCounter(state, kTweens);
}

BENCHMARK(OursStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(TweenyStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(OursStepWithEveryRequestRepeated)->Unit(benchmark::kMicrosecond);

}  // namespace
