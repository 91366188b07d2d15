#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/TouchRouter.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/kitchen/Drag.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

// What the child can see of one object: where it is, how big, how turned, its picture and where
// it is drawn among the others.
struct Look {
    Vec3 position, scale, rotation;
    std::string image;
    int order = 0;
    bool active = false;
    bool operator==(const Look&) const = default;
};

Look lookOf(const SceneObject& o) {
    Look l{o.position(), o.localScale(), o.localRotation(), {}, 0, o.activeInHierarchy()};
    if (auto* sprite = o.get<SpriteRenderer>()) {
        l.image = sprite->image;
        l.order = sprite->sortingOrder;
    }
    return l;
}

// The middle of the object's collider, where a finger meant for it lands.
Vec2 middleOf(const SceneObject& o) {
    Vec2 offset;
    if (auto* box = o.get<BoxCollider2D>()) offset = box->offset;
    Vec3 p = o.transformPoint({offset.x, offset.y, 0});
    return {p.x, p.y};
}

void open(TestGame& game, const std::string& scene) {
    ASSERT_TRUE(game.begin(scene)) << game.engine().failure().value_or("");
}

// The eating scene as the decorating scene leaves it, the greeting over.
void served(TestGame& game) {
    open(game, "MainMenu");
    game.frames(1);
    auto main = std::make_unique<SceneObject>("MainObject");
    main->setLocalPosition({1.4f, 3.1f, 0});
    auto sponge = std::make_unique<SceneObject>("Cake");
    sponge->setLocalPosition({-1.4f, -3.1f, 0});
    sponge->add<SpriteRenderer>().image = "menu/panel_rate";
    main->addChild(std::move(sponge));
    SceneObject& cake = game.scene().addRoot(std::move(main));
    game.scene().keepAcrossLoads(cake);
    game.engine().requestLoad("Scene5");
    game.frames(1);
    game.seconds(1.7);
}

// The same with the cake eaten up and the end buttons in.
void eatenUp(TestGame& game) {
    served(game);
    for (int i = 0; i < 10; ++i) game.tap(-1.5f + 0.3f * static_cast<float>(i), 0.5f);
    game.seconds(1.5);
}

using Ready = std::function<void(TestGame&)>;

Ready scene(const std::string& name, double settle) {
    return [=](TestGame& g) {
        open(g, name);
        g.seconds(settle);
    };
}
Ready then(Ready first, Ready next) {
    return [=](TestGame& g) {
        first(g);
        next(g);
    };
}
Ready tapping(const std::string& name, double settle = 0.6) {
    return [=](TestGame& g) {
        g.tapObject(name);
        g.seconds(settle);
    };
}
Ready showing(const std::string& name) {
    return [=](TestGame& g) {
        g.scene().findAny(name)->setActive(true);
        g.frames(1);
    };
}
// Where its scene brings the button once the step is done; how the step gets done is not what
// these rows are about.
Ready bringing(const std::string& name, Vec2 spot) {
    return [=](TestGame& g) {
        g.scene().findAny(name)->setPosition({spot.x, spot.y, 0});
        g.frames(1);
    };
}

struct Touchable {
    const char* name;
    Ready ready;
};

}  // namespace

// Everything a child can touch in every scene answers in the frame the finger lands: it changes
// how it looks, or a sound starts, before anything the touch sets going has had time to run.
// Shades behind panels and the furniture that hides props are left out: they are there to
// catch touches that belong to nothing.
TEST(PressFeedback, EveryTouchableThingAnswersInTheFrameItIsPressed) {
    const Ready menu = scene("MainMenu", 2.6);
    const Ready batter = scene("Scene1", 4.0);
    const Ready oven = scene("Scene2", 1.3);
    const Ready filling = scene("Scene3", 1.7);
    const Ready decorating = scene("Scene4", 0.5);
    const Ready paused = then(batter, tapping("Paused_Menu"));
    const Ready grownUps = then(paused, [](TestGame& g) {
        g.tapObject("P_GrownUps");
        ASSERT_TRUE(g.passGate());
        g.seconds(0.6);
    });
    const std::vector<Touchable> rows = {
        {"PlayBtn", menu},
        {"PrivacyBtn", menu},
        {"ExitBtn", menu},
        {"SoundBtn", menu},
        {"RateBtn", menu},
        {"MoreBtn", menu},
        {"girl", menu},
        {"RatePanelYes", then(menu, tapping("RateBtn"))},
        {"RatePanelNo", then(menu, tapping("RateBtn"))},
        {"RatePanelClose", then(menu, tapping("RateBtn"))},
        {"RatePanelPrivacy", then(menu, tapping("RateBtn"))},
        {"ExitPanelYes", then(menu, tapping("ExitBtn"))},
        {"ExitPanelNo", then(menu, tapping("ExitBtn"))},
        {"RatePromptYes", then(menu, showing("RatePrompt"))},
        {"RatePromptNo", then(menu, showing("RatePrompt"))},
        {"RatePromptClose", then(menu, showing("RatePrompt"))},
        {"CallOut", then(menu, showing("CallOut"))},
        {"CallOutClose", then(menu, showing("CallOut"))},

        {"CornFlour", batter},
        {"NextBtn", then(batter, bringing("NextBtn", {2.391333f, -3.086037f}))},
        {"Paused_Menu", batter},
        {"P_Resume_X", paused},
        {"P_Home", paused},
        {"P_Restart", paused},
        {"P_More", paused},
        {"P_GrownUps", paused},
        {"GU_Close", grownUps},
        {"GU_SoundOff", grownUps},
        {"GU_Back", grownUps},
        {"GU_Restart", grownUps},
        {"GU_Home", grownUps},
        {"GU_Store", grownUps},
        {"GU_More", grownUps},

        {"ONBtn", oven},
        {"Bowl", oven},  // before the oven is open: it cannot be picked up yet
        {"Bowl", then(oven, tapping("ONBtn", 0.1))},
        {"NextBtn", then(oven, bringing("NextBtn", {2.391333f, -3.086037f}))},

        {"CreamBag", filling},
        {"NextBtn", then(filling, bringing("NextBtn", {2.391333f, -3.086037f}))},

        {"DollTab", decorating},
        {"CakeTab", decorating},
        {"Doll1", decorating},
        {"Design1", then(decorating, tapping("CakeTab"))},
        {"NextBtn", then(decorating, bringing("NextBtn", {2.498236f, -3.13f}))},

        {"Scene_5", served},  // the cake: a bite
        {"HomeBtn", eatenUp},
        {"RateBtn", eatenUp},
        {"ReplayBtn", eatenUp},
        {"EatAgain", eatenUp},
    };
    for (const auto& row : rows) {
        TestGame game;
        row.ready(game);
        SCOPED_TRACE(game.scene().name() + " " + row.name);
        SceneObject* o = game.scene().find(row.name);
        ASSERT_NE(o, nullptr);
        Vec2 at = middleOf(*o);
        ASSERT_EQ(TouchRouter::hitTest(game.scene(), at), o) << "the finger lands on it";

        const Look before = lookOf(*o);
        const size_t sounds = game.events("sound").size();
        game.down(at.x, at.y);
        game.frames(1);
        bool sounded = false;
        auto all = game.events("sound");
        for (size_t i = sounds; i < all.size(); ++i)
            sounded = sounded || all[i]["action"] == "play";
        EXPECT_TRUE(sounded || !(lookOf(*o) == before)) << "nothing answered the press";
        game.up(at.x, at.y);
        game.frames(1);
    }
}

namespace {

struct Twin {
    const char* what;
    Ready ready;
    const char* button;
    bool slidesOff;  // the finger leaves the button before it lifts: no tap
};

}  // namespace

// The squash is laid over the button's own animations: the intro's spring of the play button and
// the next button's endless pulse go on under it, and once it is over the button is exactly where
// the same game without the press would have it.
TEST(PressFeedback, AButtonsSquashLeavesItsOwnAnimationsAsTheyWouldHaveBeen) {
    const std::vector<Twin> rows = {
        {"the play button growing in", scene("MainMenu", 1.2), "PlayBtn", false},
        {"the next button pulsing",
         then(scene("Scene1", 4.0), bringing("NextBtn", {2.391333f, -3.086037f})), "NextBtn", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TestGame pressed, untouched;
        row.ready(pressed);
        row.ready(untouched);
        auto both = [&](int n) {
            pressed.frames(n);
            untouched.frames(n);
        };
        SceneObject& a = *pressed.scene().find(row.button);
        SceneObject& b = *untouched.scene().find(row.button);
        Vec2 at = middleOf(a);
        pressed.down(at.x, at.y);
        both(4);
        EXPECT_LT(a.localScale().x, b.localScale().x * 0.95f) << "squashed under the finger";
        EXPECT_NEAR(a.localScale().x / b.localScale().x, a.localScale().y / b.localScale().y, 1e-4);
        if (row.slidesOff) {
            pressed.move(at.x - 3, at.y + 2);
            both(1);
        }
        Vec2 lift = row.slidesOff ? Vec2{at.x - 3, at.y + 2} : at;
        pressed.up(lift.x, lift.y);
        both(18);
        EXPECT_EQ(a.localScale(), b.localScale());
        EXPECT_EQ(a.localRotation(), b.localRotation());
    }
}

// One click for one tap, heard in the frame the finger lands, not again when the handler runs or
// the next scene is asked for.
TEST(PressFeedback, EachTapClicksOnceAsTheFingerLands) {
    const Ready menu = scene("MainMenu", 2.6);
    const Ready batter = scene("Scene1", 4.0);
    const Ready oven = scene("Scene2", 1.3);
    const Ready decorating = scene("Scene4", 0.5);
    const std::vector<Touchable> rows = {
        {"PlayBtn", menu},
        {"SoundBtn", menu},
        {"NextBtn", then(batter, bringing("NextBtn", {2.391333f, -3.086037f}))},
        {"P_Home", then(batter, tapping("Paused_Menu"))},
        {"ONBtn", oven},
        {"NextBtn", then(oven, bringing("NextBtn", {2.391333f, -3.086037f}))},
        {"DollTab", decorating},
        {"CakeTab", decorating},
        {"NextBtn", then(decorating, bringing("NextBtn", {2.498236f, -3.13f}))},
        {"HomeBtn", eatenUp},
        {"ReplayBtn", eatenUp},
        {"RateBtn", eatenUp},
        {"EatAgain", eatenUp},
    };
    for (const auto& row : rows) {
        TestGame game;
        row.ready(game);
        SCOPED_TRACE(game.scene().name() + " " + row.name);
        Vec2 at = middleOf(*game.scene().find(row.name));
        const size_t before = game.events("sound").size();
        game.down(at.x, at.y);
        game.frames(1);
        const double landed = game.clock().time;
        game.up(at.x, at.y);
        game.seconds(1.3);
        std::vector<double> clicks;
        auto sounds = game.events("sound");
        for (size_t i = before; i < sounds.size(); ++i)
            if (sounds[i]["name"] == "BtnSound" && sounds[i]["action"] == "play")
                clicks.push_back(sounds[i]["t"]);
        ASSERT_EQ(clicks.size(), 1u);
        EXPECT_NEAR(clicks[0], landed, 1e-6);
    }
}

// Next and the end buttons show they were pressed until their scene goes, so nobody taps them
// again in that second; rate does not take the child anywhere and comes back up.
TEST(PressFeedback, NextAndTheEndButtonsStayPressedUntilTheirSceneGoes) {
    struct Row {
        const char* name;
        Ready ready;
        bool staysDown;
    };
    const std::vector<Row> rows = {
        {"NextBtn", then(scene("Scene1", 4.0), bringing("NextBtn", {2.391333f, -3.086037f})), true},
        {"NextBtn", then(scene("Scene2", 1.3), bringing("NextBtn", {2.391333f, -3.086037f})), true},
        {"NextBtn", then(scene("Scene3", 1.7), bringing("NextBtn", {2.391333f, -3.086037f})), true},
        {"NextBtn", then(scene("Scene4", 0.5), bringing("NextBtn", {2.498236f, -3.13f})), true},
        {"HomeBtn", eatenUp, true},
        {"ReplayBtn", eatenUp, true},
        {"EatAgain", eatenUp, true},
        {"RateBtn", eatenUp, false},
    };
    for (const auto& row : rows) {
        // Beside a twin game nobody touches: a button may have a pulse of its own.
        TestGame game, twin;
        row.ready(game);
        row.ready(twin);
        SCOPED_TRACE(game.scene().name() + " " + row.name);
        SceneObject& button = *game.scene().find(row.name);
        SceneObject& resting = *twin.scene().find(row.name);
        auto both = [&](int n) {
            game.frames(n);
            twin.frames(n);
        };
        const size_t loads = game.events("scene").size();
        Vec2 at = middleOf(button);
        game.down(at.x, at.y);
        both(1);
        game.up(at.x, at.y);
        both(10);
        for (int frame = 0; game.events("scene").size() == loads && frame < 120; ++frame) {
            if (row.staysDown) {
                EXPECT_LT(button.localScale().x, resting.localScale().x * 0.95f)
                    << "back up before its scene went";
            } else {
                EXPECT_EQ(button.localScale(), resting.localScale());
            }
            both(1);
        }
        if (row.staysDown) {
            EXPECT_GT(game.events("scene").size(), loads);
        }
    }
}

// A prop in the hand is drawn above everything on the stage, the furniture it waits behind too,
// and goes back to its place in the drawing order however the hold ends.
TEST(PressFeedback, AHeldPropIsDrawnInFrontUntilTheHoldEndsHoweverItEnds) {
    struct Row {
        const char* how;
        std::function<void(TestGame&, SceneObject& prop)> end;
    };
    const std::vector<Row> rows = {
        {"let go", [](TestGame& g, SceneObject& p) { g.up(p.position().x, p.position().y); }},
        {"poured into the bowl", [](TestGame& g, SceneObject&) { g.move(-0.4f, -1.6f); }},
        {"hidden while held", [](TestGame&, SceneObject& p) { p.setActive(false); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        TestGame game;
        open(game, "Scene1");
        game.until(4.0);
        SceneObject& prop = *game.scene().find("CornFlour");
        auto& sprite = *prop.get<SpriteRenderer>();
        const int resting = sprite.sortingOrder;
        const int furniture = game.scene().find("Fridge")->get<SpriteRenderer>()->sortingOrder;
        const int next = game.scene().find("NextBtn")->get<SpriteRenderer>()->sortingOrder;
        Vec3 p = prop.position();
        game.down(p.x + 0.1f, p.y);
        game.frames(1);
        EXPECT_GT(sprite.sortingOrder, std::max(furniture, next));
        game.move(p.x - 0.3f, p.y - 0.2f);
        game.frames(2);
        EXPECT_GT(sprite.sortingOrder, std::max(furniture, next));
        row.end(game, prop);
        game.frames(1);
        EXPECT_EQ(sprite.sortingOrder, resting);
        game.up(0, 0);
        game.frames(1);
    }
}

// The little swell of a prop picked up and the shake of one that cannot be yet come back to
// exactly what the prop had.
TEST(PressFeedback, APickedUpPropSwellsAndAWaitingOneShakesAndBothComeBackExactly) {
    struct Row {
        const char* what;
        Ready ready;
        const char* prop;
        bool scale;  // swells (true) or turns (false)
    };
    const std::vector<Row> rows = {
        {"the corn flour picked up", scene("Scene1", 4.0), "CornFlour", true},
        {"the bowl before the oven opens", scene("Scene2", 1.3), "Bowl", false},
        {"the bowl once the oven is open", then(scene("Scene2", 1.3), tapping("ONBtn", 0.1)),
         "Bowl", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TestGame game;
        row.ready(game);
        SceneObject& prop = *game.scene().find(row.prop);
        const Vec3 scale = prop.localScale(), turn = prop.localRotation();
        Vec2 at = middleOf(prop);
        game.down(at.x, at.y);
        game.frames(3);
        if (row.scale) {
            EXPECT_GT(prop.localScale().x, scale.x * 1.03f);
            EXPECT_EQ(prop.localRotation(), turn);
        } else {
            EXPECT_NE(prop.localRotation().z, turn.z);
            EXPECT_EQ(prop.localScale(), scale);
        }
        game.frames(30);
        EXPECT_EQ(prop.localScale(), scale);
        EXPECT_EQ(prop.localRotation(), turn);
        game.up(at.x, at.y);
        game.frames(1);
    }
}

// A finger held still near a button's rim while the button squashes under it still taps it when
// it lifts: the lift is judged against the button as it stands.
TEST(PressFeedback, AFingerHeldNearTheRimStillTapsTheSquashedButton) {
    TestGame game;
    open(game, "Scene2");
    game.until(1.3);
    SceneObject& button = *game.scene().find("ONBtn");
    const Vec2 half{button.get<BoxCollider2D>()->size.x / 2,
                    button.get<BoxCollider2D>()->size.y / 2};
    Vec3 rim = button.transformPoint({half.x * 0.97f, half.y * 0.97f, 0});
    ASSERT_EQ(TouchRouter::hitTest(game.scene(), {rim.x, rim.y}), &button);
    game.down(rim.x, rim.y);
    game.frames(10);
    game.up(rim.x, rim.y);
    game.frames(1);
    EXPECT_NE(game.scene().find("Bowl")->get<Drag>(), nullptr) << "the oven opened";
}

// A design pulled out of its strip is drawn above the doll already on the cake while it is in the
// hand, and goes under her again once it is placed.
TEST(PressFeedback, ADesignInTheHandIsDrawnAboveTheDollAndUnderHerOncePlaced) {
    TestGame game;
    open(game, "Scene4");
    game.frames(2);
    auto pull = [&](const std::string& item, Vec3 to) -> SceneObject* {
        Vec3 from = game.scene().find(item)->position();
        game.down(from.x, from.y);
        game.frames(1);
        SceneObject* copy = nullptr;
        for (int i = 1; i <= 12; ++i) {
            float k = static_cast<float>(i) / 12;
            game.move(from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k);
            game.frames(1);
            game.scene().forEachObject([&](SceneObject& o) {
                if (!o.destroyed() && o.name() == item + "Pic(Clone)" && !o.parent()) copy = &o;
            });
        }
        return copy;
    };
    auto order = [](SceneObject& o) { return o.get<SpriteRenderer>()->sortingOrder; };
    SceneObject* doll = pull("Doll1", {0.4f, 0.8f, 0});
    ASSERT_NE(doll, nullptr);
    game.up(0.4f, 0.8f);
    game.frames(1);
    ASSERT_EQ(doll->parent(), game.scene().find("DollsCollect"));
    const int dollOrder = order(*doll);

    game.tapObject("CakeTab");
    SceneObject* design = pull("Design1", {0.2f, 1.9f, 0});  // right over the doll
    ASSERT_NE(design, nullptr);
    EXPECT_GT(order(*design), dollOrder);
    game.move(0.2f, -1.0f);
    game.frames(1);
    game.up(0.2f, -1.0f);
    game.frames(1);
    ASSERT_EQ(design->parent(), game.scene().find("CakesCollect"));
    EXPECT_LT(order(*design), dollOrder);
    EXPECT_EQ(order(*design),
              game.scene().findAny("Design1Pic")->get<SpriteRenderer>()->sortingOrder);
}
