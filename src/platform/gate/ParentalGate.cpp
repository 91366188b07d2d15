/*
 * Holds back a link until a sum is answered, then reports the outcome through the caller's
 * callback. ask stores the request and build puts the question into the scene as ordinary objects;
 * from then on run reads the input each frame and close ends the question in every case. root_
 * doubles as the open flag, so it has to be cleared whenever the panel goes.
 */
#include "platform/gate/ParentalGate.h"

#include <algorithm>
#include <array>

#include "platform/input/Input.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/Random.h"
#include "platform/services/Services.h"
#include "platform/services/Trace.h"

namespace cake {

namespace {
constexpr int kSortingOrder = 30000;  // above everything a scene draws
constexpr float kAnswerY = -0.55f;
constexpr float kAnswerSpacing = 1.75f;
// Twice this is less than the spacing of 1.75, so neighbouring answers never share a touch.
constexpr float kAnswerHalf = 0.68f;  // touch half-size: 1.36 world units, big enough for a finger
const Vec3 kClosePos{3.3f, 1.95f, 0};
constexpr float kCloseHalf = 0.62f;

SceneObject& addPicture(SceneObject& parent, const std::string& name, const std::string& image, Vec3 pos, int order) {
    auto obj = std::make_unique<SceneObject>(name);
    obj->setLocalPosition(pos);
    auto& sprite = obj->add<SpriteRenderer>();
    sprite.image = image;
    sprite.sortingOrder = order;
    return parent.addChild(std::move(obj));
}

void addText(SceneObject& parent, const std::string& name, const std::string& text, Vec3 pos, float size, int order,
             Color color) {
    auto obj = std::make_unique<SceneObject>(name);
    obj->setLocalPosition(pos);
    auto& t = obj->add<TextMesh>();
    t.text = text;
    t.size = size;
    t.sortingOrder = order;
    t.color = color;
    parent.addChild(std::move(obj));
}

// Centres the row on x = 0: with four choices the answers stand at -2.625, -0.875, 0.875 and
// 2.625.
float answerX(int i) { return (static_cast<float>(i) - (ParentalGate::kChoices - 1) / 2.0f) * kAnswerSpacing; }
}  // namespace

std::string ParentalGate::numberInWords(int n) {
    static const std::array<const char*, 21> words = {
        "zero",    "one",     "two",       "three",    "four",     "five",    "six",
        "seven",   "eight",   "nine",      "ten",      "eleven",   "twelve",  "thirteen",
        "fourteen", "fifteen", "sixteen",  "seventeen", "eighteen", "nineteen", "twenty"};
    return n >= 0 && n <= 20 ? words[static_cast<size_t>(n)] : std::to_string(n);
}

void ParentalGate::ask(const std::string& url, std::function<void(bool)> done) {
    // This must come before url_ and done_ are replaced: close tells the earlier caller false and
    // traces the earlier address.
    if (open()) close(false);  // one question at a time: a new link replaces the one asked about
    url_ = url;
    done_ = std::move(done);
    build();
    engine_.services().trace.emit("gate", {{"action", "shown"}, {"url", url_}});
}

void ParentalGate::build() {
    auto& random = engine_.services().random;
    // The upper bound is left out, as the shuffle below also relies on, so a is 3 to 9, b is 2 to
    // 9 and the answer lies between 5 and 18.
    int a = random.rangeInt(3, 10), b = random.rangeInt(2, 10);
    answer_ = a + b;
    choices_ = {answer_};
    while (static_cast<int>(choices_.size()) < kChoices) {
        // Wrong choices lie within 4 of the answer: for 12 they come from 8 to 16. The search
        // drops repeats and the answer itself, and eight other numbers remain for three places, so
        // the loop can finish.
        int c = answer_ + random.rangeInt(-4, 5);
        if (c > 0 && std::find(choices_.begin(), choices_.end(), c) == choices_.end()) choices_.push_back(c);
    }
    // The right answer was put in first; without this shuffle it would always be the leftmost
    // button.
    for (size_t i = choices_.size() - 1; i > 0; --i)
        std::swap(choices_[i], choices_[static_cast<size_t>(random.rangeInt(0, static_cast<int>(i) + 1))]);

    auto root = std::make_unique<SceneObject>(kRootName);
    root->setLocalPosition({0, 0, -5});
    // Sorting orders rise from the dim to the panel, then the texts and answer buttons, and last
    // the numbers and the close button, so nothing is hidden by what lies beneath it.
    addPicture(*root, "GateDim", "gate/dim", {0, 0, 0}, kSortingOrder);
    addPicture(*root, "GatePanel", "gate/panel", {0, 0.1f, 0}, kSortingOrder + 1);
    const Color ink{0.36f, 0.22f, 0.45f, 1};
    addText(*root, "GateTitle", "For grown-ups", {0, 1.95f, 0}, 0.5f, kSortingOrder + 2, ink);
    addText(*root, "GateQuestion", "What is " + numberInWords(a) + " plus " + numberInWords(b) + "?",
            {0, 0.85f, 0}, 0.42f, kSortingOrder + 2, ink);
    for (int i = 0; i < kChoices; ++i) {
        auto& button = addPicture(*root, "GateAnswer" + std::to_string(i), "gate/answer", {answerX(i), kAnswerY, 0},
                                  kSortingOrder + 2);
        addText(button, "Number", std::to_string(choices_[static_cast<size_t>(i)]), {0, 0.02f, 0}, 0.6f,
                kSortingOrder + 3, ink);
    }
    addPicture(*root, "GateClose", "gate/close", kClosePos, kSortingOrder + 3);
    // The scene owns the objects from here on; root_ only points at them.
    root_ = &engine_.scene().addRoot(std::move(root));
}

void ParentalGate::close(bool passed) {
    if (root_ && !root_->destroyed()) engine_.scene().destroy(*root_);
    root_ = nullptr;
    engine_.services().trace.emit("gate", {{"action", passed ? "passed" : "cancelled"}, {"url", url_}});
    // The callback is moved out and the members cleared before it is called, so it can call ask
    // again and its new question is not wiped out afterwards.
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done(passed);
}

void ParentalGate::run(Engine& engine) {
    if (!root_) return;
    // A scene change took the gate away with it: nothing was opened.
    if (engine.scene().findAny(kRootName) != root_) {
        // Cleared first so that close does not touch an object that is no longer in the scene; the
        // caller still hears false.
        root_ = nullptr;
        close(false);
        return;
    }
    Input& input = engine.input();
    if (input.backReleased()) {
        input.swallow();
        close(false);
        return;
    }
    if (input.pointerDown()) {
        // The root sits at x and y zero, so the buttons' local positions can be compared directly
        // with this world point.
        Vec3 p = engine.camera().screenToWorld({input.pointerScreen().x, input.pointerScreen().y, 0});
        auto inside = [&](Vec3 c, float half) { return std::abs(p.x - c.x) < half && std::abs(p.y - c.y) < half; };
        for (int i = 0; i < kChoices; ++i) {
            if (inside({answerX(i), kAnswerY, 0}, kAnswerHalf)) {
                input.swallow();
                close(choices_[static_cast<size_t>(i)] == answer_);
                return;
            }
        }
        if (inside(kClosePos, kCloseHalf)) {
            input.swallow();
            close(false);
            return;
        }
    }
    input.swallow();  // nothing under the gate reacts while it is open
}

}  // namespace cake
