#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/TouchRouter.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/SpriteRenderer.h"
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

// The eating scene as the decorating scene leaves it, with its end buttons in.
void eatenUp(TestGame& game) {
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
    const Ready grownUps = then(paused, tapping("P_GrownUps"));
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
        for (size_t i = sounds; i < all.size(); ++i) sounded = sounded || all[i]["action"] == "play";
        EXPECT_TRUE(sounded || !(lookOf(*o) == before)) << "nothing answered the press";
        game.up(at.x, at.y);
        game.frames(1);
    }
}
