#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "engine/gate/ParentalGate.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

constexpr const char* kUrl = "https://example.org/cakeday/privacy";

// A game on the main menu with its opening over, so every button answers.
struct Gate : ::testing::Test {
    std::unique_ptr<TestGame> game;

    void SetUp() override { start(1); }
    // Replaces the whole game, so objects, positions and events taken from the previous one are no
    // longer valid and must be fetched again. The two seconds let the opening finish.
    void start(std::uint64_t seed) {
        game = std::make_unique<TestGame>(
            TestGame::Options{.settings = {{"sounds", 1}}, .seed = seed});
        ASSERT_TRUE(game->begin("MainMenu"));
        game->seconds(2);
    }
    ParentalGate& gate() { return *game->runtime().gate(); }
    // The name must exist in the current scene: findAny gives null for one that does not, and the
    // result is used unchecked. The gate's own parts can be found only while it is open.
    Vec3 at(const std::string& name) { return game->scene().findAny(name)->position(); }
    Vec3 key(int digit) { return at("GateKey" + std::to_string(digit)); }
    // Returns the history since the game was started, not since the last opening. A test with
    // several openings therefore looks at the last entry or counts.
    std::vector<std::string> actions() {
        std::vector<std::string> out;
        for (auto& e : game->events("gate")) out.push_back(e["action"]);
        return out;
    }
    std::vector<std::string> opened() { return game->linkSystem().opened; }
    // Opens the gate as a script would, with the pointer resting where it last was.
    void ask() {
        game->runtime().links().open(kUrl);
        ASSERT_TRUE(gate().open());
    }
    // Returns at once if the gate already listens, and otherwise steps frame by frame. The loop
    // has no other end, so call it only with the gate open.
    void settle() {
        while (!gate().listening()) game->frames(1);
    }
};

}  // namespace

TEST_F(Gate, AGrownUpReadsTheNumbersAndTapsThemInOrder) {
    ask();
    auto& words = *game->scene().findAny("GateNumbers")->get<TextMesh>();
    std::vector<int> code = gate().code();
    ASSERT_EQ(code.size(), 3u);
    EXPECT_EQ(words.text, ParentalGate::numberInWords(code[0]) + ", " +
                              ParentalGate::numberInWords(code[1]) + ", " +
                              ParentalGate::numberInWords(code[2]));
    // Measured on the game's clock, so the speed of the machine has no effect on the limit below.
    double shownAt = game->clock().time;
    settle();
    for (size_t i = 0; i < code.size(); ++i) {
        game->tap(key(code[i]).x, key(code[i]).y);
        // The slots are read after the first two taps only: the third right number closes the gate
        // and takes its objects away.
        if (i + 1 < code.size()) {
            auto* slot = game->scene().findAny("GateSlot" + std::to_string(i));
            EXPECT_EQ(slot->children()[0]->get<TextMesh>()->text, std::to_string(code[i]));
        }
    }
    EXPECT_FALSE(gate().open());
    EXPECT_LT(game->clock().time - shownAt, 1.0) << "three taps after a short moment";
    EXPECT_EQ(actions(), (std::vector<std::string>{"shown", "passed"}));
    EXPECT_EQ(opened(), (std::vector<std::string>{kUrl}));
    EXPECT_EQ(game->scene().findAny(ParentalGate::kRootName), nullptr);
}

// Touches that must not count as tapping the first number, and leave the gate waiting.
struct NoAnswer {
    const char* what;
    bool early;      // lands during the gate's quiet moment
    bool heldFirst;  // the finger was down before the gate opened
    int sameFrame;   // 1: press on an empty spot and slide onto the key within the frame
    int releaseOn;   // 0: the key, 1: another key, 2: an empty spot
};

// Adds just the parameter interface to Gate. TestWithParam would bring in ::testing::Test a second
// time, as Gate already derives from it.
class GateTouches : public Gate, public ::testing::WithParamInterface<NoAnswer> {};

// Plays one faulty touch in stages: an optional press before the gate opens, the press itself, and
// the release. The rows choose which stages are altered; the final proper tap shows that the gate
// still works and had counted nothing.
TEST_P(GateTouches, AreNoAnswer) {
    const NoAnswer& c = GetParam();
    const Vec2 empty{0.0f, -2.9f};  // below the keys, inside the card
    if (c.heldFirst) {
        game->down(empty.x, empty.y);
        game->frames(1);
    }
    ask();
    if (!c.early) settle();
    int first = gate().code()[0];
    // The other key is the next digit, with 9 wrapping round to 0.
    Vec3 k = key(first), other = key((first + 1) % 10);
    if (!c.heldFirst) {
        // No frame runs between this press and the move after it, so the gate sees the finger on
        // the key in the first frame it is down. Only the place of the press tells that it began
        // elsewhere.
        if (c.sameFrame) game->down(empty.x, empty.y);
        (c.sameFrame ? game->move(k.x, k.y) : game->down(k.x, k.y));
        game->frames(1);
    }
    // Matters for the early press, which is held until the gate listens and then lifted on the
    // key. In the other rows the gate is listening already.
    settle();
    game->frames(3);
    Vec3 r = c.releaseOn == 0 ? k : (c.releaseOn == 1 ? other : Vec3{empty.x, empty.y, 0});
    // The finger that was down from the start reaches the key only now, then lifts there.
    if (c.heldFirst) game->move(k.x, k.y);
    game->move(r.x, r.y);
    game->up(r.x, r.y);
    game->frames(2);
    EXPECT_TRUE(gate().open()) << c.what;
    EXPECT_EQ(gate().entered(), 0) << c.what;

    // The same key, pressed and released properly, counts.
    game->tap(k.x, k.y);
    EXPECT_EQ(gate().entered(), 1) << c.what;
    EXPECT_TRUE(opened().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GateTouches,
    // clang-format off
    ::testing::Values(
        NoAnswer{"pressed on the key, lifted on another key",                     false, false, 0, 1},
        NoAnswer{"pressed on the key, slid off and lifted beside it",             false, false, 0, 2},
        NoAnswer{"pressed beside the key, slid onto it in the same frame",        false, false, 1, 0},
        NoAnswer{"pressed on the key while the gate settled, lifted on it later", true,  false, 0, 0},
        NoAnswer{"a finger already down when the gate opened, lifted on the key", false, true,  0, 0}),
    // clang-format on
    [](const auto& row) {
        std::string n;
        for (const char* ch = row.param.what; *ch; ++ch)
            n += std::isalnum(static_cast<unsigned char>(*ch)) ? *ch : '_';
        return n;
    });

// One game goes through four openings, so this also shows that a cancelled gate can be opened
// again. No way out may open the link.
TEST_F(Gate, AWrongNumberTheCloseButtonOrTheBackKeySendTheChildBackToTheGame) {
    enum class Way { WrongFirst, WrongSecond, Close, Back };
    for (Way way : {Way::WrongFirst, Way::WrongSecond, Way::Close, Way::Back}) {
        ask();
        settle();
        std::vector<int> code = gate().code();
        switch (way) {
            case Way::WrongSecond:
                game->tap(key(code[0]).x, key(code[0]).y);
                [[fallthrough]];
            case Way::WrongFirst: {
                // Adding 5 modulo 10 always gives a different digit: 7 becomes 2 and 3 becomes 8.
                // After the fall-through the comparison is with the second number, as the first
                // has been tapped correctly.
                int wrong = (code[way == Way::WrongFirst ? 0 : 1] + 5) % 10;
                game->tap(key(wrong).x, key(wrong).y);
                break;
            }
            case Way::Close:
                game->tap(at("GateClose").x, at("GateClose").y);
                break;
            case Way::Back:
                game->back();
                // The back key takes effect in the next frame, so the gate is not yet closed
                // before this.
                game->frames(1);
                break;
        }
        EXPECT_FALSE(gate().open()) << static_cast<int>(way);
        EXPECT_EQ(actions().back(), "cancelled");
    }
    EXPECT_TRUE(opened().empty());
}

TEST_F(Gate, ThePressesAndReleasesItTakesReachNothingUnderneath) {
    game->tapObject("RateBtn");  // shows the rate panel
    ASSERT_TRUE(game->scene().find("RatePanel"));
    ask();
    settle();
    // This button would close the panel if the tap reached it, so the panel still being there
    // shows that the gate kept the tap.
    game->tapObject("RatePanelNo");  // under the veil
    EXPECT_TRUE(game->scene().find("RatePanel")) << "the panel behind the gate stays open";
    EXPECT_TRUE(gate().open());
}

// The controls of the menu that open a link, and how a child gets to each.
struct Opener {
    const char* control;
    bool behindRatePanel;
};
const Opener kOpeners[] = {
    {"PrivacyBtn", false}, {"MoreBtn", false}, {"RatePanelYes", true}, {"RatePanelPrivacy", true}};

TEST_F(Gate, NoKeyLiesOnOrNearTheControlThatOpenedIt) {
    for (const Opener& o : kOpeners) {
        start(7);
        if (o.behindRatePanel) game->tapObject("RateBtn");
        game->tapObject(o.control);
        ASSERT_TRUE(gate().open()) << o.control;
        auto& control = *game->scene().findAny(o.control);
        // The collider's size is in the control's own units. Multiplying by the scale of the
        // control and each of its parents gives half the size in the scene, where the key
        // positions are measured.
        Vec2 size = control.get<BoxCollider2D>()->size;
        Vec2 half{size.x / 2, size.y / 2};
        for (const SceneObject* p = &control; p; p = p->parent()) {
            half.x *= p->localScale().x;
            half.y *= p->localScale().y;
        }
        Vec3 c = control.position();
        for (int d = 0; d < 10; ++d) {
            Vec3 k = key(d);
            // The gap is the distance between the centres less both half sizes, with 0.65 for the
            // key; below zero means they overlap along that axis. With centres 3 apart and a half
            // width of 1, the gap is 3 - 1 - 0.65 = 1.35. One clear axis is enough to keep two
            // boxes apart, hence the larger gap.
            float gapX = std::abs(k.x - c.x) - half.x - 0.65f;
            float gapY = std::abs(k.y - c.y) - half.y - 0.65f;
            EXPECT_GT(std::max(gapX, gapY), 0.5f) << o.control << " and key " << d;
        }
    }
}

// A child taps the "yes" that opens the gate twice, quickly, as children do.
TEST_F(Gate, AQuickDoubleTapOnTheControlThatOpensItNeverPassesIt) {
    int openings = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        for (const Opener& o : kOpeners) {
            start(seed);
            if (o.behindRatePanel) game->tapObject("RateBtn");
            // Taken before the first tap, because the second must land on the same spot whatever
            // the gate has put there by then.
            Vec3 p = game->scene().find(o.control)->position();
            // The remainders vary the timing with the seed: the gap runs from 1 to 12 frames, the
            // first press lasts 1 to 3 and the second 1 to 4. The second tap can thus fall in
            // different moments of the gate's opening.
            int gap = 1 + static_cast<int>(seed % 12);  // frames between the taps
            game->down(p.x, p.y);
            game->frames(1 + static_cast<int>(seed % 3));
            game->up(p.x, p.y);
            game->frames(gap);
            game->down(p.x, p.y);
            game->frames(1 + static_cast<int>(seed % 4));
            game->up(p.x, p.y);
            game->frames(30);
            ASSERT_TRUE(gate().open()) << o.control << ", seed " << seed;
            EXPECT_EQ(gate().entered(), 0) << o.control << ", seed " << seed;
            ++openings;
        }
    }
    EXPECT_EQ(openings, 160);
    EXPECT_TRUE(opened().empty());
}

// A child who cannot read taps all over the screen, holds, slides, and opens the gate again and
// again. The odds by chance are one in a thousand per opening; none of these get through.
TEST_F(Gate, AStormOfRandomTapsOverManyOpeningsNeverPassesIt) {
    // A fixed seed repeats the same sequence of draws. Each draw has its own declaration or
    // statement, since two draws among the arguments of one call could happen in either order.
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> x(-6.6f, 6.6f), y(-3.7f, 3.7f);
    std::uniform_int_distribution<int> hold(1, 12), pause(1, 20), slide(0, 3);
    int openings = 0, firstRight = 0, secondRight = 0;
    for (int round = 0; round < 300; ++round) {
        game->tapObject("MoreBtn");
        ASSERT_TRUE(gate().open());
        ++openings;
        int furthest = 0;
        for (int t = 0; t < 60 && gate().open(); ++t) {
            float fx = x(rng), fy = y(rng);
            game->down(fx, fy);
            game->frames(hold(rng));
            // True for one of the values 0 to 3, so about a quarter of the touches slide to a new
            // spot before lifting.
            if (slide(rng) == 0) {
                fx = x(rng);
                fy = y(rng);
                game->move(fx, fy);
            }
            game->up(fx, fy);
            game->frames(1);
            // Read after each release while the gate is still open, because a wrong number closes
            // it. The highest count is kept for the tallies below.
            if (gate().open()) furthest = std::max(furthest, gate().entered());
            game->frames(pause(rng));
        }
        firstRight += furthest >= 1;
        secondRight += furthest >= 2;
        // Sixty touches may all miss the keys and leave the gate open. It is closed here so that
        // the next round can tap the menu button again.
        if (gate().open()) {
            game->back();
            game->frames(1);
        }
        game->frames(10);
    }
    EXPECT_EQ(openings, 300);
    EXPECT_TRUE(opened().empty());
    int passed = 0;
    for (auto& a : actions()) passed += a == "passed";
    EXPECT_EQ(passed, 0);
    // The storm really reached the keys, so the gate, not a miss, kept it out.
    EXPECT_GT(firstRight, 10);
    std::cout << "first number right " << firstRight << " times, two right " << secondRight
              << " times in " << openings << " openings\n";
}

// Every key, and the close button, clicks and dips in the frame the finger lands on it, before
// the lift that counts it; a press while the gate settles gets neither.
TEST_F(Gate, AKeyClicksAndDipsAsTheFingerLands) {
    ask();
    auto clicks = [&] {
        int n = 0;
        for (auto& e : game->events("sound")) n += e["name"] == ParentalGate::kRootName;
        return n;
    };
    Vec3 k = key(gate().code()[0]);
    game->down(k.x, k.y);
    game->frames(1);
    EXPECT_EQ(clicks(), 0) << "settling";
    game->up(k.x, k.y);
    game->frames(1);
    settle();
    for (std::string name :
         {"GateKey" + std::to_string(gate().code()[0]), std::string("GateClose")}) {
        SCOPED_TRACE(name);
        const int before = clicks();
        Vec3 p = at(name);
        game->down(p.x, p.y);
        game->frames(1);
        EXPECT_EQ(clicks(), before + 1);
        EXPECT_LT(game->scene().findAny(name)->localScale().x, 1.0f);
        game->up(p.x, p.y);
        game->frames(1);
    }
}
