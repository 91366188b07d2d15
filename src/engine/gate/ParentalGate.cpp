#include "engine/gate/ParentalGate.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SoundSource.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/Random.h"
#include "engine/services/Trace.h"

namespace cake {

namespace {
constexpr int kSortingOrder = 30000;  // above everything a scene draws
const Color kInk{0.29f, 0.17f, 0.23f, 1};

// The keypad: three columns of keys, 1-2-3 at the top and 0 alone under 8, as on a phone.
constexpr float kKeySpacing = 1.38f;
constexpr float kKeyHalf = 0.65f;  // the whole 1.3-unit key is the target
constexpr float kKeypadX = 2.88f;  // its middle column, either side of the stage's middle
constexpr float kQuestionX = 2.3f;
constexpr float kCloseHalf = 0.62f;
constexpr float kSlotSpacing = 1.1f;

SceneObject& addPicture(SceneObject& parent, const std::string& name, const std::string& image,
                        Vec2 pos, int order) {
    auto obj = std::make_unique<SceneObject>(name);
    obj->setLocalPosition({pos.x, pos.y, 0});
    auto& sprite = obj->add<SpriteRenderer>();
    sprite.image = image;
    sprite.sortingOrder = order;
    return parent.addChild(std::move(obj));
}

SceneObject& addText(SceneObject& parent, const std::string& name, const std::string& text,
                     Vec2 pos, float size, int order) {
    auto obj = std::make_unique<SceneObject>(name);
    obj->setLocalPosition({pos.x, pos.y, 0});
    auto& t = obj->add<TextMesh>();
    t.text = text;
    t.size = size;
    t.sortingOrder = order;
    t.color = kInk;
    return parent.addChild(std::move(obj));
}

bool inside(Vec2 p, Vec2 centre, float half) {
    return std::abs(p.x - centre.x) < half && std::abs(p.y - centre.y) < half;
}

std::string keyName(int digit) {
    return "GateKey" + std::to_string(digit);
}
std::string slotName(int i) {
    return "GateSlot" + std::to_string(i);
}
}  // namespace

std::string ParentalGate::numberInWords(int n) {
    static const std::array<const char*, 21> words = {
        "zero",     "one",     "two",     "three",     "four",     "five",     "six",
        "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",   "thirteen",
        "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty"};
    return n >= 0 && n <= 20 ? words[static_cast<size_t>(n)] : std::to_string(n);
}

void ParentalGate::ask(const std::string& url, std::function<void(bool)> done) {
    if (open()) close(false);  // one question at a time: a new link replaces the one asked about
    url_ = url;
    done_ = std::move(done);
    // The control that asked was touched where the pointer is now: the keys go to the other side.
    Vec2 screen = frame_.input.pointerScreen();
    float openedAtX = frame_.camera.screenToWorld({screen.x, screen.y, 0}).x;
    build(openedAtX < 0);
    frame_.trace.emit("gate", {{"action", "shown"}, {"url", url_}});
}

void ParentalGate::build(bool keypadOnRight) {
    // Three different digits, so no key is tapped twice in a row by a grown-up either.
    code_.clear();
    while (static_cast<int>(code_.size()) < kDigits) {
        int d = random_.rangeInt(0, 10);
        if (std::find(code_.begin(), code_.end(), d) == code_.end()) code_.push_back(d);
    }
    entered_ = 0;
    quietLeft_ = kQuietSeconds;
    pressing_ = false;
    pressedOn_ = {};

    const float side = keypadOnRight ? 1.0f : -1.0f;
    for (int d = 0; d < 10; ++d) {
        int column = d == 0 ? 1 : (d - 1) % 3;
        int row = d == 0 ? 3 : (d - 1) / 3;
        keys_[static_cast<size_t>(d)] = {side * kKeypadX + (column - 1) * kKeySpacing,
                                         (1.5f - row) * kKeySpacing};
    }
    const float qx = -side * kQuestionX;
    close_ = {-side * 5.05f, 3.1f};  // on the card's corner, clear of the title

    auto root = std::make_unique<SceneObject>(kRootName);
    root->setLocalPosition({0, 0, -5});
    addPicture(*root, "GateDim", "gate/dim", {0, 0}, kSortingOrder);
    addPicture(*root, "GatePanel", "gate/panel", {0, 0}, kSortingOrder + 1);
    const Vec2 title{qx + side * 0.35f, 2.3f};
    addPicture(*root, "GateBand", "gate/band", title, kSortingOrder + 2);
    addText(*root, "GateTitle", "For grown-ups", title, 0.44f, kSortingOrder + 3);
    addText(*root, "GateQuestion", "Tap the numbers", {qx, 1.2f}, 0.42f, kSortingOrder + 2);
    std::string words;
    for (int d : code_) words += (words.empty() ? "" : ", ") + numberInWords(d);
    addText(*root, "GateNumbers", words, {qx, 0.4f}, 0.5f, kSortingOrder + 2);
    for (int i = 0; i < kDigits; ++i) {
        auto& slot = addPicture(*root, slotName(i), "gate/slot",
                                {qx + (static_cast<float>(i) - 1) * kSlotSpacing, -0.95f},
                                kSortingOrder + 2);
        addText(slot, "Number", "", {0, 0.02f}, 0.6f, kSortingOrder + 3);
    }
    for (int d = 0; d < 10; ++d) {
        auto& key = addPicture(*root, keyName(d), "gate/key", keys_[static_cast<size_t>(d)],
                               kSortingOrder + 2);
        addText(key, "Number", std::to_string(d), {0, 0.03f}, 0.64f, kSortingOrder + 3);
    }
    addPicture(*root, "GateClose", "gate/close", close_, kSortingOrder + 3);
    root->add<SoundSource>().clip = "click";
    root_ = frame_.scene.addRoot(std::move(root));
    shown_ = true;
}

ParentalGate::Hit ParentalGate::hitAt(Vec2 screen) const {
    Vec3 w = frame_.camera.screenToWorld({screen.x, screen.y, 0});
    Vec2 p{w.x, w.y};
    if (inside(p, close_, kCloseHalf)) return {Spot::Close, -1};
    for (int d = 0; d < 10; ++d)
        if (inside(p, keys_[static_cast<size_t>(d)], kKeyHalf)) return {Spot::Key, d};
    return {};
}

void ParentalGate::showPressed(const Hit& hit, bool pressed) {
    if (!root_ || hit.spot == Spot::Nothing) return;
    // A key clicks as the finger lands on it, like every button of the game.
    if (pressed)
        if (auto* click = root_->get<SoundSource>()) click->play();
    std::string name = hit.spot == Spot::Key ? keyName(hit.digit) : "GateClose";
    for (auto& child : root_->children())
        if (child->name() == name) child->setLocalScale(Vec3{1, 1, 1} * (pressed ? 0.9f : 1.0f));
}

void ParentalGate::take(const Hit& hit) {
    if (hit.spot == Spot::Close) {
        close(false);
        return;
    }
    if (hit.spot != Spot::Key) return;
    if (hit.digit != code_[static_cast<size_t>(entered_)]) {
        close(false);
        return;
    }
    for (auto& child : root_->children())
        if (child->name() == slotName(entered_) && !child->children().empty())
            if (auto* t = child->children()[0]->get<TextMesh>())
                t->text = std::to_string(hit.digit);
    if (++entered_ == kDigits) close(true);
}

void ParentalGate::close(bool passed) {
    if (root_) frame_.scene.destroy(*root_);
    root_ = {};
    shown_ = false;
    pressing_ = false;
    frame_.trace.emit("gate", {{"action", passed ? "passed" : "cancelled"}, {"url", url_}});
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done(passed);
}

void ParentalGate::run(FrameContext& frame) {
    if (!shown_) return;
    // A scene change took the gate away with it: nothing was opened.
    if (!root_) {
        close(false);
        return;
    }
    Input& input = frame.input;
    if (input.backReleased()) {
        input.swallow();
        close(false);
        return;
    }
    bool wasQuiet = quietLeft_ > 0;
    quietLeft_ -= frame.realSeconds;
    for (const auto& edge : input.edges()) {
        if (edge.down) {
            // A finger that lands while the gate is still settling counts for nothing, however
            // long it stays: its release is no answer either.
            pressing_ = !wasQuiet;
            pressedOn_ = pressing_ ? hitAt(edge.screen) : Hit{};
            showPressed(pressedOn_, true);
            continue;
        }
        if (!pressing_) continue;
        pressing_ = false;
        showPressed(pressedOn_, false);
        Hit under = hitAt(edge.screen);
        if (under == pressedOn_) take(under);
        if (!open()) break;
    }
    input.swallow();  // nothing under the gate reacts while it is open
}

}  // namespace cake
