#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/RobotRun.h"

using namespace cake::test;
using nlohmann::json;

// The demo robot, through the real binary, from the bare cake: a doll and a design pulled out of
// the strips as a child would, next tapped, and the decorated cake arrives in the eating scene.
TEST(DecoratingAutoplay, TheRobotDressesTheCakeAndCarriesItToTheEatingScene) {
    std::vector<std::string> args{"--scene", "Scene4",  "--seconds",
                                  "16",      "--probe", "0.5:MainObject"};
    const std::vector<std::string> watched{"MainObject", "Doll1Pic(Clone)", "Design1Pic(Clone)"};
    for (int tenths = 20; tenths <= 150; tenths += 5)
        for (const auto& name : watched) {
            args.push_back("--probe");
            args.push_back(std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + ":" +
                           name);
        }
    auto r = runRobotHeadless(args);
    ASSERT_EQ(r.run.exitCode, 0) << r.run.err;
    auto& trace = r.trace;

    std::optional<double> arrived;
    std::optional<json> home;
    for (auto& e : trace) {
        if (e["event"] == "scene" && e["name"] == "Scene5" && !arrived)
            arrived = e["t"].get<double>();
        if (e["event"] == "probe" && e["name"] == "MainObject" && e["t"].get<double>() < 1)
            home = e;
    }
    ASSERT_TRUE(arrived.has_value()) << "the eating scene never loaded";
    EXPECT_EQ(r.errors, std::vector<std::string>{});
    ASSERT_TRUE(home && (*home)["found"].get<bool>());

    // The first look after the load: the cake, and on it the doll and the design, each where it was
    // placed on the cake, however the eating scene has moved and scaled the cake since.
    double first = -1;
    std::map<std::string, json> seen;
    for (auto& e : trace) {
        if (e["event"] != "probe" || e["t"].get<double>() <= *arrived) continue;
        if (first < 0) first = e["t"].get<double>();
        if (e["t"].get<double>() == first) seen[e["name"].get<std::string>()] = e;
    }
    ASSERT_EQ(seen.size(), watched.size());
    for (const auto& name : watched) ASSERT_TRUE(seen[name]["found"].get<bool>()) << name;
    const json& cake = seen["MainObject"];
    float scale = cake["scale"][0].get<float>();
    struct Spot {
        const char* name;
        float x, y;
    };
    for (Spot s : {Spot{"Doll1Pic(Clone)", -0.254534f, 1.939426f},
                   Spot{"Design1Pic(Clone)", -0.2310032f, -1.503985f}}) {
        SCOPED_TRACE(s.name);
        const json& p = seen[s.name]["position"];
        for (int axis = 0; axis < 2; ++axis) {
            float spot = axis == 0 ? s.x : s.y;
            float expected = cake["position"][axis].get<float>() +
                             scale * (spot - (*home)["position"][axis].get<float>());
            EXPECT_NEAR(p[axis].get<float>(), expected, 2e-3) << "axis " << axis;
        }
    }
}
