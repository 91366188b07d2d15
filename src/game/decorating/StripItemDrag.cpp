#include "game/decorating/StripItemDrag.h"

#include <cmath>
#include <vector>

#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/Log.h"
#include "engine/ui/PressFeedback.h"
#include "engine/ui/ScrollView.h"
#include "game/kitchen/Drag.h"

namespace cake {

namespace {

// As the swipe rules have it: anything of length 1e-5 or less has no direction at all.
void normalize(Vec2& v) {
    float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length > 1e-5f) {
        v.x /= length;
        v.y /= length;
    } else {
        v = {};
    }
}

}  // namespace

void StripItemDrag::start() {
    move = {};
}

Vec2 StripItemDrag::swipePointer() const {
    Vec2 p = input().pointerScreen();
    return {p.x, static_cast<float>(camera().screenHeight()) - p.y};
}

void StripItemDrag::onPointerDown() {
    // From where the finger landed: a fast swipe is already on its way by the end of this frame,
    // and measuring from there would take its first stretch away.
    Vec2 landed = input().pressScreen();
    firstPressPos = {landed.x, static_cast<float>(camera().screenHeight()) - landed.y};
    PressFeedback::of(object()).pop();
    objDrag = false;
    inst = false;
    pressedHere_ = true;
}

// A strip hidden under the finger never hears that finger lift.
void StripItemDrag::onDisable() {
    pressedHere_ = false;
}

void StripItemDrag::update() {
    if (input().pointerHeld()) {
        SwipeDedection();
        Drags();
    }
    if (input().pointerUp()) release();
}

void StripItemDrag::SwipeDedection() {
    if (objDrag) return;
    Vec2 p = swipePointer();
    secondPressPos = p;
    currentSwip = {p.x - firstPressPos.x, p.y - firstPressPos.y};
    // Only the item the finger went down on comes out: measured from their own older presses,
    // the others would follow the same finger too.
    if (inst || !pressedHere_) return;

    // The first condition of each test reads the vertical part of the swipe, the left and right
    // ones against a quarter of the screen's width; each test leaves the swipe normalized for the
    // ones after it.
    const int width = camera().screenWidth();
    const int height = camera().screenHeight();
    Vec2& s = currentSwip;
    if (down && s.y < static_cast<float>(-(height / 4))) {
        normalize(s);
        if (s.y < 0 && -0.5f < s.x && s.x < 0.5f) {
            log().info("down swipe");
            if (!inst) pullOut();
        }
    }
    if (up && s.y < static_cast<float>(height / 4)) {
        normalize(s);
        if (s.y > 0 && -0.5f < s.x && s.x < 0.5f) {
            log().info("up swipe");
            if (!inst) pullOut();
        }
    }
    if (left && s.y < static_cast<float>(width / 4)) {
        normalize(s);
        if (s.x < 0 && -0.5f < s.y && s.y < 0.5f) {
            log().info("left swipe");
            objDrag = true;
            if (!inst) pullOut();
        }
    }
    if (right && s.y < static_cast<float>(-(width / 4))) {
        normalize(s);
        if (s.x > 0 && -1.0f < s.y && s.y < 1.0f) {
            log().info("right swipe");
            if (!inst) pullOut();
        }
    }
}

void StripItemDrag::pullOut() {
    inst = true;
    SceneObject& original = require(preFabInst, "preFabInst");
    // Made where the finger is in screen numbers; the drag step of this same frame puts it under
    // the finger before anything is drawn.
    Vec2 screen = input().pointerScreen();
    SceneObject& copy = instantiate(original, {screen.x, screen.y, 0});
    copy.setLocalRotation({0, 0, 0});
    move = copy;
    copy.setLocalScale({0.6f, 0.6f, 1});
    if (auto* sprite = copy.get<SpriteRenderer>()) sprite->sortingOrder = Drag::kHeldOrder;
}

void StripItemDrag::Drags() {
    if (!move) return;
    Vec3 finger = pointerWorld();
    move->setPosition({finger.x, finger.y, 0});
    require<ScrollView>(require(srct, "srct")).setEnabled(false);
}

void StripItemDrag::release() {
    pressedHere_ = false;
    // Out of the hand, the copy goes back to its decoration's place in the drawing order: a
    // design under the doll.
    if (move)
        if (auto* sprite = move->get<SpriteRenderer>())
            if (auto* kept = preFabInst ? preFabInst->get<SpriteRenderer>() : nullptr)
                sprite->sortingOrder = kept->sortingOrder;
    require<ScrollView>(require(srct, "srct")).setEnabled(true);
    EggsUp_Func();
    move = {};
}

void StripItemDrag::EggsUp_Func() {
    log().info(std::string("inst:") + (inst ? "True" : "False"));
    if (!inst || !move) return;
    const Placement& area = placement();
    Vec3 at = move->position();
    if (!(area.minX < at.x && at.x < area.maxX && area.minY < at.y && at.y < area.maxY)) {
        MyElsePart();
        return;
    }
    log().info("move object rectTrue");
    inst = false;
    SceneObject& onCake = *holder;
    // The one placed before goes; it stays the holder's child until the end of the frame.
    std::vector<SceneObject*> before;
    for (auto& child : onCake.children()) before.push_back(child.get());
    for (SceneObject* child : before) destroy(*child);
    move->setParent(&onCake, true);
    move->setPosition(area.position);
    placingActions(*move);
    move = {};
}

void StripItemDrag::MyElsePart() {
    hintAgainSoon();
    SceneObject& copy = require(move, "move");
    RigidBody& body = copy.add<RigidBody>();
    Vec3 forward = object().worldQuat().rotate({0, 0, 1});
    body.addForce(forward * -10.0f);
    body.useGravity = true;
    copy.setLocalScale({0.5f, 0.5f, 0});
    // A delayed call rather than a routine: it keeps its time when the strip's tab is switched.
    falling_.push_back(copy);
    invoke("FallenAway", 1.0);
}

void StripItemDrag::FallenAway() {
    if (falling_.empty()) return;
    ObjectRef gone = falling_.front();
    falling_.pop_front();
    if (gone) destroy(*gone);
}

}  // namespace cake
