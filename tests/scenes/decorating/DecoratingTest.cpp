#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/RigidBody.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/ToolkitButton.h"
#include "game/flow/GameManager.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

constexpr Vec3 kDollSpot{-0.254534f, 1.939426f, 0};
constexpr Vec3 kDesignSpot{-0.2310032f, -1.503985f, 0};

// The decorating scene as a child finds it, with a finger that presses, slides and lifts.
struct Decorating : ::testing::Test {
    std::unique_ptr<TestGame> game;

    void SetUp() override { open(); }
    void open(bool dollLeftOver = false, bool designLeftOver = false) {
        game = std::make_unique<TestGame>();
        // What an earlier visit left in the shared state, before this visit starts.
        gm().dollCheck = dollLeftOver;
        gm().cakeCheck = designLeftOver;
        ASSERT_TRUE(game->begin("Scene4"));
        game->frames(1);
    }
    GameManager& gm() { return GameManager::Instance(game->engine().state()); }
    SceneObject& obj(const std::string& name) { return *game->scene().findAny(name); }
    Vec3 at(const std::string& name) { return obj(name).position(); }

    // Down on `from`, then a slide to `to` in even steps, one frame each; the finger stays down.
    void press(Vec3 from) {
        game->down(from.x, from.y);
        game->frames(1);
    }
    void slide(Vec3 from, Vec3 to, int steps = 12) {
        for (int i = 1; i <= steps; ++i) {
            float k = float(i) / float(steps);
            game->move(from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k);
            game->frames(1);
        }
    }
    void lift(Vec3 where) {
        game->up(where.x, where.y);
        game->frames(1);
    }
    void drag(Vec3 from, Vec3 to) {
        press(from);
        slide(from, to);
        lift(to);
    }
    // Scrolls the item's strip, by its margin beside the cards, until the item sits in the middle.
    void bringIntoView(const std::string& item) {
        const std::string strip = item.starts_with("Doll") ? "DollStrip" : "CakeStrip";
        for (int tries = 0; tries < 4 && std::abs(at(item).y - at(strip).y) > 0.3f; ++tries) {
            float edge = at(strip).x + 1.33f;
            float shift = std::clamp(at(strip).y - at(item).y, -4.5f, 4.5f);
            Vec3 from{edge, at(strip).y - shift / 2, 0}, to{edge, at(strip).y + shift / 2, 0};
            press(from);
            slide(from, to, 30);
            game->frames(30);  // held still, so the strip does not glide on
            lift(to);
        }
    }
    void place(const std::string& item, Vec3 spot) {
        bringIntoView(item);
        drag(at(item), spot);
    }
    void showCakes() { game->tapObject("CakeTab"); }
    // Leaves the scene the way a child can: pause, then restart; the new visit's first frame has
    // run.
    void restartThroughPause(bool settle = true) {
        game->tapObject("Paused_Menu");
        game->seconds(1.2);
        size_t loads = game->events("scene").size();
        game->tapObject("P_Restart");
        while (game->events("scene").size() == loads && game->clock().time < 600) game->frames(1);
        game->frames(1);
        if (settle) game->frames(1);
    }

    std::vector<SceneObject*> copies() {
        std::vector<SceneObject*> out;
        game->scene().forEachObject([&](SceneObject& o) {
            if (!o.destroyed() && o.name().ends_with("(Clone)")) out.push_back(&o);
        });
        return out;
    }
    std::vector<std::string> childNames(const std::string& holder) {
        std::vector<std::string> out;
        for (auto& c : obj(holder).children())
            if (!c->destroyed()) out.push_back(c->name());
        return out;
    }
    int count(const std::string& kind, const std::string& name) {
        int n = 0;
        for (auto& e : game->events(kind))
            if (e["name"] == name && e["action"] == "play") ++n;
        return n;
    }
    int lines(const std::string& text) {
        int n = 0;
        for (auto& l : game->infoLines()) n += l == text;
        return n;
    }
    float stripOffset(const std::string& strip) {
        return obj(strip).get<ScrollView>()->scrollOffset().y;
    }
};

}  // namespace

TEST_F(Decorating, APressThatDoesNotMovePullsNothingOut) {
    press(at("Doll1"));
    game->frames(30);
    lift(at("Doll1"));
    EXPECT_TRUE(copies().empty());
    EXPECT_EQ(lines("left swipe"), 0);
    // Each of the six dolls of the shown strip answers the release.
    EXPECT_EQ(lines("inst:False"), 6);
    EXPECT_TRUE(childNames("DollsCollect").empty());
}

TEST_F(Decorating, SlidingAlongTheStripScrollsItAndPullsNothingOut) {
    Vec3 from = at("Doll2");
    float before = at("Doll2").y;
    drag(from, {from.x + 0.2f, from.y + 2.0f, 0});
    EXPECT_TRUE(copies().empty());
    EXPECT_GT(stripOffset("DollStrip"), 1.5f);
    EXPECT_GT(at("Doll2").y, before + 1.5f);
}

TEST_F(Decorating, PullingTowardsTheCakeTakesOutOneCopyThatFollowsTheFingerAndHoldsTheStrip) {
    Vec3 from = at("Doll1");
    press(from);
    slide(from, {from.x - 0.5f, from.y, 0}, 2);
    ASSERT_EQ(copies().size(), 1u);
    SceneObject& copy = *copies()[0];
    EXPECT_EQ(copy.name(), "Doll1Pic(Clone)");
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_NEAR(copy.position().x, from.x - 0.5f, 1e-3);
    EXPECT_NEAR(copy.localScale().x, 0.6f, 1e-6);
    EXPECT_FALSE(obj("DollStrip").get<ScrollView>()->enabled());

    // Back and forth, up and down, for the rest of the hold: still that one copy, under the finger,
    // and the strip stays where it was.
    float strip = at("Doll1").y;
    Vec3 here{from.x - 0.5f, from.y, 0};
    for (Vec3 next : {Vec3{from.x + 0.3f, from.y + 1.5f, 0}, Vec3{from.x - 2.0f, from.y - 1.0f, 0},
                      Vec3{from.x - 3.0f, from.y + 0.2f, 0}}) {
        slide(here, next, 6);
        here = next;
    }
    EXPECT_EQ(copies().size(), 1u);
    EXPECT_NEAR(copy.position().x, here.x, 1e-3);
    EXPECT_NEAR(copy.position().y, here.y, 1e-3);
    EXPECT_FLOAT_EQ(at("Doll1").y, strip);
    EXPECT_EQ(lines("left swipe"), 1);
}

struct Heading {
    float degrees;  // 180 is straight left, towards the cake; 90 is up the strip
    bool pulls;
};

// Items come out leftwards, within 30 degrees of straight left seen from where the finger went
// down; any other way the finger goes, the strip just scrolls.
TEST_F(Decorating, OnlyAPullWithinThirtyDegreesOfLeftTakesAnItemOut) {
    const Heading cases[] = {{180, true}, {155, true},  {205, true}, {145, false}, {215, false},
                             {90, false}, {270, false}, {0, false},  {30, false}};
    for (const Heading& c : cases) {
        SCOPED_TRACE(c.degrees);
        open();
        Vec3 from = at("Doll2");
        float rad = c.degrees * 3.14159265f / 180;
        Vec3 to{from.x + 1.2f * std::cos(rad), from.y + 1.2f * std::sin(rad), 0};
        press(from);
        slide(from, to, 8);
        EXPECT_EQ(copies().size(), c.pulls ? 1u : 0u);
        EXPECT_EQ(obj("DollStrip").get<ScrollView>()->enabled(), !c.pulls);
        lift(to);
    }
}

TEST_F(Decorating, ADollReleasedOverTheCakeTakesHerPlaceAndTheNextOneReplacesHer) {
    place("Doll1", {0.4f, 0.8f, 0});
    ASSERT_EQ(childNames("DollsCollect"), (std::vector<std::string>{"Doll1Pic(Clone)"}));
    SceneObject& first = *obj("DollsCollect").children()[0];
    EXPECT_NEAR(first.position().x, kDollSpot.x, 1e-4);
    EXPECT_NEAR(first.position().y, kDollSpot.y, 1e-4);
    EXPECT_EQ(first.localScale().x, 1.0f);
    EXPECT_EQ(count("sound", "D_ChangeSound"), 1);
    EXPECT_EQ(count("particles", "BgParticls1"), 1);
    EXPECT_EQ(lines("move object rectTrue"), 1);
    EXPECT_TRUE(gm().dollCheck);
    EXPECT_TRUE(obj("DollStrip").get<ScrollView>()->enabled());

    place("Doll3", {-1.0f, 2.5f, 0});
    EXPECT_EQ(childNames("DollsCollect"), (std::vector<std::string>{"Doll3Pic(Clone)"}));
    EXPECT_EQ(copies().size(), 1u);
    // A doll alone does not bring the next button.
    EXPECT_EQ(count("sound", "EndSound"), 0);
}

TEST_F(Decorating, ADesignTakesThePlainCakesPlace) {
    showCakes();
    place("Design2", {-1.0f, -2.0f, 0});
    ASSERT_EQ(childNames("CakesCollect"), (std::vector<std::string>{"Design2Pic(Clone)"}));
    SceneObject& design = *obj("CakesCollect").children()[0];
    EXPECT_NEAR(design.position().x, kDesignSpot.x, 1e-4);
    EXPECT_NEAR(design.position().y, kDesignSpot.y, 1e-4);
    EXPECT_EQ(design.localScale().x, 1.0f);
    EXPECT_EQ(obj("Cake").localScale().x, 0.0f);
    EXPECT_EQ(obj("Cake").localScale().y, 0.0f);
    EXPECT_EQ(count("sound", "ChangeSound"), 1);
    EXPECT_EQ(count("particles", "EndParticls"), 1);
    EXPECT_TRUE(gm().cakeCheck);
}

namespace {

// A world x or y that survives the trip to screen pixels and back unchanged, so a release can
// land exactly on a border.
float exact(const Camera& camera, float target, bool vertical) {
    float v = target;
    for (int i = 0; i < 64; ++i) {
        for (float c : {v, std::nextafter(target, 1e9f), std::nextafter(target, -1e9f)}) {
            Vec3 w{vertical ? 0 : c, vertical ? c : 0, 0};
            Vec2 s = camera.worldToScreen(w);
            Vec3 back = camera.screenToWorld({s.x, s.y, 0});
            if ((vertical ? back.y : back.x) == target) return c;
        }
        v = std::nextafter(v, i % 2 ? 1e9f : -1e9f);
    }
    return target;
}

}  // namespace

struct Release {
    const char* name;
    bool dolls;
    float x, y;
    bool placed;
};

TEST_F(Decorating, ReleasedOnTheBorderOrOutsideTheCopyFallsAwayAndIsGoneOneSecondLater) {
    const Camera& cam = game->engine().camera();
    const Release cases[] = {
        {"doll inside, near the right edge", true, 1.5f, 0.0f, true},
        {"doll on the right edge", true, exact(cam, 1.54f, false), 0.0f, false},
        {"doll on the top edge", true, 0.0f, exact(cam, 4.33f, true), false},
        {"doll beside the cake", true, 2.2f, 0.0f, false},
        {"design inside, near the top", false, 0.0f, 1.1f, true},
        {"design on the top edge", false, 0.0f, exact(cam, 1.15f, true), false},
        {"design on the right edge", false, exact(cam, 1.15f, false), -1.0f, false},
        {"design up where a doll would fit", false, 0.0f, 2.5f, false},
    };
    for (const Release& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        if (!c.dolls) showCakes();
        // Where the finger lifts, exactly: the top edge lies off the stage, where only the
        // numbers reach.
        const std::string item = c.dolls ? "Doll1" : "Design1";
        const std::string holder = c.dolls ? "DollsCollect" : "CakesCollect";
        Vec3 from = at(item);
        press(from);
        slide(from, {from.x - 0.5f, from.y, 0}, 2);
        slide({from.x - 0.5f, from.y, 0}, {c.x, c.y, 0});
        ASSERT_EQ(copies().size(), 1u);
        SceneObject& copy = *copies()[0];
        lift({c.x, c.y, 0});
        if (c.placed) {
            EXPECT_EQ(childNames(holder).size(), 1u);
            continue;
        }
        EXPECT_TRUE(childNames(holder).empty());
        ASSERT_NE(copy.get<RigidBody>(), nullptr);
        EXPECT_TRUE(copy.get<RigidBody>()->useGravity);
        EXPECT_EQ(copy.localScale().x, 0.5f);
        float dropped = copy.position().y;
        game->seconds(0.9);
        ASSERT_EQ(copies().size(), 1u);
        EXPECT_LT(copy.position().y, dropped - 2.0f);  // falling
        game->seconds(0.15);
        EXPECT_TRUE(copies().empty());
        EXPECT_EQ(lines("move object rectTrue"), 0);
    }
}

TEST_F(Decorating, TheNextButtonComesOnceBothAreOnOncePerVisit) {
    Vec3 parked = at("NextBtn");
    // Parked behind the side panel, the button is out of sight and out of reach.
    game->tap(parked.x, parked.y);
    game->seconds(0.6);
    EXPECT_EQ(count("sound", "NxtSound"), 0);
    EXPECT_EQ(game->scenesLoaded().size(), 1u);
    place("Doll2", {0.0f, 1.5f, 0});
    game->frames(2);
    EXPECT_EQ(at("NextBtn").x, parked.x);
    showCakes();
    bringIntoView("Design4");
    Vec3 from = at("Design4");
    press(from);
    slide(from, {-0.5f, -1.0f, 0});
    lift({-0.5f, -1.0f, 0});
    // The design went on in the frame just gone; the scene sees both flags in its next step.
    game->frames(1);
    EXPECT_NEAR(at("NextBtn").x, 2.498236f, 1e-5);
    EXPECT_NEAR(at("NextBtn").y, -3.13f, 1e-5);
    EXPECT_EQ(count("sound", "EndSound"), 1);
    EXPECT_EQ(count("particles", "EndParticls"), 2);  // the design's burst and the reveal's
    EXPECT_FALSE(gm().dollCheck);
    EXPECT_FALSE(gm().cakeCheck);
    EXPECT_TRUE(gm().bolCheck);

    // Changing the dress and the doll again brings no second reveal.
    place("Design5", {0.0f, -2.0f, 0});
    game->tapObject("DollTab");
    place("Doll4", {0.0f, 2.0f, 0});
    game->frames(5);
    EXPECT_EQ(count("sound", "EndSound"), 1);
    EXPECT_EQ(count("particles", "EndParticls"), 3);
    EXPECT_TRUE(gm().dollCheck);
    EXPECT_TRUE(gm().cakeCheck);
}

// Whatever an earlier visit left in the shared flags, a visit starts with a bare cake and the
// flags say so: the next button waits for a doll and a design on this cake.
TEST_F(Decorating, AVisitsFlagsSayWhatItsOwnCakeHolds) {
    struct LeftOver {
        bool doll, design;
    };
    for (LeftOver c : {LeftOver{true, false}, LeftOver{false, true}, LeftOver{true, true}}) {
        SCOPED_TRACE(std::to_string(c.doll) + std::to_string(c.design));
        open(c.doll, c.design);
        EXPECT_FALSE(gm().dollCheck);
        EXPECT_FALSE(gm().cakeCheck);
        Vec3 parked = at("NextBtn");
        if (c.doll) {
            showCakes();
            place("Design1", {0.0f, -1.0f, 0});
        } else {
            place("Doll1", {0.0f, 1.0f, 0});
        }
        game->frames(2);
        EXPECT_EQ(count("sound", "EndSound"), 0);
        EXPECT_EQ(at("NextBtn").x, parked.x);
    }
}

TEST_F(Decorating, RestartingFromThePauseCardStartsAgainFromTheBareCake) {
    // A doll placed, then the step started again: a design alone on the new cake brings no next
    // button, and a doll beside it does.
    place("Doll1", {0.0f, 1.0f, 0});
    restartThroughPause();
    ASSERT_EQ(game->scenesLoaded(), (std::vector<std::string>{"Scene4", "Scene4"}));
    EXPECT_TRUE(childNames("DollsCollect").empty());
    EXPECT_FALSE(gm().dollCheck);
    EXPECT_FALSE(gm().bolCheck);
    showCakes();
    place("Design1", {0.0f, -1.0f, 0});
    game->frames(2);
    EXPECT_EQ(count("sound", "EndSound"), 0);
    game->tapObject("DollTab");
    place("Doll2", {0.0f, 1.0f, 0});
    game->frames(1);
    EXPECT_EQ(count("sound", "EndSound"), 1);
    EXPECT_NEAR(at("NextBtn").x, 2.498236f, 1e-5);

    // Both changed after the reveal, then started again: the new cake is bare, and so is the way
    // on.
    showCakes();
    place("Design2", {0.0f, -1.0f, 0});
    game->tapObject("DollTab");
    place("Doll3", {0.0f, 1.0f, 0});
    ASSERT_TRUE(gm().dollCheck && gm().cakeCheck);
    restartThroughPause();
    Vec3 parked = at("NextBtn");
    EXPECT_GT(parked.x, 4.0f);
    game->frames(10);
    EXPECT_EQ(count("sound", "EndSound"), 1);
    EXPECT_EQ(at("NextBtn").x, parked.x);
    EXPECT_FALSE(gm().dollCheck || gm().cakeCheck);
}

TEST_F(Decorating, ThePauseButtonOpensThePanelThisScenesWayAndTheStripsStay) {
    Vec3 strip = at("DollStrip");
    game->tapObject("Paused_Menu");
    EXPECT_EQ(lines("Paused Fun Activate"), 1);
    game->seconds(0.45);
    EXPECT_EQ(obj("P_Bg").localScale().x, 0.0f);  // the pop waits half a second
    game->seconds(0.7);
    EXPECT_NEAR(obj("P_Bg").localScale().x, 1.0f, 1e-3);
    EXPECT_NEAR(obj("P_Bg").localScale().y, 1.0f, 1e-3);
    EXPECT_FALSE(obj("Paused_Menu").get<ToolkitButton>()->enabled());
    EXPECT_TRUE(obj("P_Resume_X").get<ToolkitButton>()->enabled());
    EXPECT_EQ(obj("Panel").localPosition(), (Vec3{200, -100, 0}));
    EXPECT_NEAR(at("DollStrip").x, strip.x, 1e-5);
    EXPECT_NEAR(at("DollStrip").y, strip.y, 1e-5);
    EXPECT_FALSE(obj("PauseExtra").activeSelf());  // this way of opening shows no ribbon

    game->tapObject("P_Resume_X");
    game->seconds(0.8);
    EXPECT_NEAR(obj("P_Bg").localScale().x, 0.0f, 1e-3);
    // Closed again, the strips are where the child left them and still give out dolls.
    place("Doll2", {0.0f, 1.0f, 0});
    EXPECT_EQ(childNames("DollsCollect"), (std::vector<std::string>{"Doll2Pic(Clone)"}));
    EXPECT_TRUE(game->errorLines().empty());
}

TEST_F(Decorating, TabsSwitchTheStripsAndTouchNothingElse) {
    place("Doll1", {0.0f, 2.0f, 0});
    bringIntoView("Doll3");
    game->seconds(2);
    float dollScroll = stripOffset("DollStrip");
    ASSERT_GT(dollScroll, 0.5f);
    struct Tap {
        const char* tab;
        bool dolls;
    };
    int clicks = 0;
    for (Tap t : {Tap{"CakeTab", false}, Tap{"CakeTab", false}, Tap{"DollTab", true},
                  Tap{"DollTab", true}}) {
        SCOPED_TRACE(t.tab);
        game->tapObject(t.tab);
        EXPECT_EQ(obj("DollPanel").activeSelf(), t.dolls);
        EXPECT_EQ(obj("CakePanel").activeSelf(), !t.dolls);
        EXPECT_EQ(count("sound", "BtnSound"), ++clicks);
        EXPECT_EQ(childNames("DollsCollect").size(), 1u);
    }
    game->frames(30);
    EXPECT_NEAR(stripOffset("DollStrip"), dollScroll, 1e-4);
}

struct EarlierTaps {
    const char* name;
    bool designs;
    std::vector<std::string> tapped;  // pressed and let go where they stand, in this order
    std::string dragged;              // then pulled far left, over the cake, and let go
};

// Items tapped before still measure the finger from their own presses; seen from there, a later
// pull on another item lies straight left too. Only the item the finger went down on comes out.
TEST_F(Decorating, OnlyTheItemThePressBeganOnPullsOutACopy) {
    const EarlierTaps cases[] = {
        {"one doll tapped above", false, {"Doll1"}, "Doll2"},
        {"dolls tapped above and below", false, {"Doll1", "Doll3", "Doll1"}, "Doll2"},
        {"a design tapped above", true, {"Design1"}, "Design2"},
    };
    for (const EarlierTaps& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        if (c.designs) showCakes();
        for (const std::string& item : c.tapped) {
            press(at(item));
            lift(at(item));
        }
        Vec3 from = at(c.dragged);
        Vec3 to{-0.3f, from.y + (c.designs ? -0.4f : 0.4f), 0};
        press(from);
        slide(from, to, 20);
        ASSERT_EQ(copies().size(), 1u);
        EXPECT_EQ(copies()[0]->name(), c.dragged + "Pic(Clone)");
        EXPECT_EQ(lines("left swipe"), 1);
        lift(to);
        game->frames(1);
        const std::string holder = c.designs ? "CakesCollect" : "DollsCollect";
        EXPECT_EQ(childNames(holder), (std::vector<std::string>{c.dragged + "Pic(Clone)"}));
        EXPECT_EQ(copies().size(), 1u);
        EXPECT_EQ(count("sound", c.designs ? "ChangeSound" : "D_ChangeSound"), 1);
    }
}

TEST_F(Decorating, TheDecoratedCakeArrivesInTheEatingScene) {
    place("Doll5", {0.0f, 2.0f, 0});
    showCakes();
    place("Design3", {0.0f, -1.5f, 0});
    game->frames(1);
    game->tapObject("NextBtn");
    double tapped = game->clock().time;
    game->seconds(0.6);
    ASSERT_EQ(game->scenesLoaded(), (std::vector<std::string>{"Scene4", "Scene5"}));
    EXPECT_NEAR(game->events("scene")[1]["t"].get<double>(), tapped + 0.4, 0.03);
    EXPECT_EQ(count("sound", "NxtSound"), 1);
    SceneObject* cake = game->scene().find("MainObject");
    ASSERT_NE(cake, nullptr);
    EXPECT_EQ(childNames("DollsCollect"), (std::vector<std::string>{"Doll5Pic(Clone)"}));
    EXPECT_EQ(childNames("CakesCollect"), (std::vector<std::string>{"Design3Pic(Clone)"}));
    EXPECT_EQ(obj("Cake").localScale().x, 0.0f);
    EXPECT_EQ(game->scene().find("DollStrip"), nullptr);
    EXPECT_TRUE(game->errorLines().empty());
}
