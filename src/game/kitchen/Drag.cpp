#include "game/kitchen/Drag.h"

#include <array>
#include <optional>
#include <string_view>

#include "engine/anim/SpriteAnimator.h"
#include "engine/anim/ToolkitSprite.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/ClassTable.h"
#include "engine/input/Input.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/PressFeedback.h"
#include "engine/ui/ToolkitButton.h"
#include "game/batter/BatterSpots.h"
#include "game/filling/FillingSpots.h"
#include "game/oven/OvenSpots.h"

namespace cake {

namespace {

// Every bound is strict: a prop exactly on an edge is still outside.
struct Region {
    float left, right, bottom, top;
    bool contains(Vec3 p) const { return left < p.x && p.x < right && bottom < p.y && p.y < top; }
};

constexpr Region kBowl{-2.08f, 1.62f, -3.47f, -0.74f};
constexpr Region kOven{-2.47f, 2.82f, 0.29f, 2.69f};
constexpr Region kCake{-2.32f, 1.82f, -3.3f, 2.0f};

constexpr Vec2 kWaitingSpot = BatterSpots::waiting;
constexpr Vec2 kFlourWaitingSpot = BatterSpots::flourWaiting;
constexpr Vec2 kMixerRest = BatterSpots::mixerRest;
constexpr Vec2 kBowlHome = OvenSpots::bowlOnCounter;
constexpr Vec2 kCreamBagHome = FillingSpots::bagHome;

// An ingredient's part of the pour: tipped over the bowl, it hands the rest to the batter scene.
struct Pour {
    std::string_view prop;
    std::optional<float> tipDegrees;
    Vec2 pourAt;
    std::string_view adding;
    Uses<SoundSource> Drag::*sound;
    Vec2 home;  // where it glides back to when let go short of the bowl
};

// The jug glides back like the other five. Left where it was let go, a child could drop it behind
// the fridge or half off the stage, where there is no picking it up again; at the waiting spot it
// is where the child first saw it.
constexpr std::array<Pour, 6> kPours{{
    {"CornFlour", 81.44f, {1.267182f, 0.7251933f}, "CornAdding", &Drag::flourSound, kWaitingSpot},
    {"Sugar", 81.44f, {1.267182f, 0.7251933f}, "SugarAdding", &Drag::flourSound, kWaitingSpot},
    {"BakingPowder",
     81.44f,
     {1.267182f, 0.7251933f},
     "BackingPowderAdding",
     &Drag::flourSound,
     kWaitingSpot},
    {"Flour",
     297.45f,
     {-0.9757365f, 0.978426f},
     "FlourAdding",
     &Drag::flourSound,
     kFlourWaitingSpot},
    {"MilkJug", 81.44f, {1.267182f, 0.7251933f}, "MilkAdding", &Drag::milkSound, kWaitingSpot},
    {"Egg", std::nullopt, {0.4635901f, 0.7251933f}, "EggAdding", &Drag::eggSound, kWaitingSpot},
}};

const Pour* pourOf(std::string_view prop) {
    for (auto& p : kPours)
        if (p.prop == prop) return &p;
    return nullptr;
}

}  // namespace

const ClassInfo& Drag::classInfo() {
    static const ClassInfo info = ClassTable<Drag>("Drag")
                                      .field("offset", &Drag::offset)
                                      .sound("pourClip", &Drag::pourClip)
                                      // Which of these a prop needs is up to its rule, and a
                                      // scene without the pick-up sound goes on without it.
                                      .keeps("PickUpSound", &Drag::pickUpSound)
                                      .keeps("Scene_1", &Drag::batterScene)
                                      .keeps("FlourSound", &Drag::flourSound)
                                      .keeps("MilkSound", &Drag::milkSound)
                                      .keeps("EggSound", &Drag::eggSound)
                                      .keeps("MixerSound", &Drag::mixerSound)
                                      .keeps("MixingLayer", &Drag::mixingLayer)
                                      .keeps("Indication", &Drag::indication)
                                      .keeps("Indication2", &Drag::indication2)
                                      .keeps("ONBtn", &Drag::onBtn)
                                      .keeps("Scene_3", &Drag::fillingScene)
                                      .keeps("FillingSound", &Drag::fillingSound)
                                      .keeps("CakeCream", &Drag::cakeCream)
                                      .keeps("CreamParticls", &Drag::creamParticls)
                                      .build();
    return info;
}

std::vector<std::string> Drag::looksUpFor(std::string_view prop) {
    // The names are the class table's: a Drag bound to nothing only says them.
    Drag d;
    for (auto& use : classInfo().uses) use.bind(d);
    auto names = [](std::initializer_list<const UsedObject*> uses) {
        std::vector<std::string> out;
        for (auto* u : uses) out.emplace_back(u->name());
        return out;
    };
    if (auto* p = pourOf(prop)) return names({&d.batterScene, &(d.*p->sound)});
    if (prop == "Mixer") return names({&d.batterScene, &d.mixerSound, &d.mixingLayer});
    if (prop == "Bowl") return names({&d.indication, &d.indication2, &d.onBtn});
    if (prop == "CreamBag")
        return names({&d.fillingScene, &d.fillingSound, &d.cakeCream, &d.creamParticls});
    return {};
}

void Drag::onTouchDown() {
    // The finger has the prop now: a glide home or an arrival still running would pull it away
    // from under the finger and let it jump back once it ended.
    tweens().stop(object(), TweenRequest::Kind::Move);
    // Measured from where the finger landed, not where it is by the end of this frame: a quick
    // grab moves on before the frame is over, and the prop must go with it, not stay behind.
    Vec2 landed = input().pressScreen();
    offset = object().position() - camera().screenToWorld({landed.x, landed.y, 0});
    held_ = true;
    input().setCursorVisible(false);
    // The prop answers the finger at once: it swells a little, a soft sound, and it comes to the
    // front. A scene without the sound still lets its props be picked up.
    PressFeedback::of(object()).pop();
    if (auto* source = pickUpSound.find()) source->play();
    lift();
    ActionDownEvent.raise();
    if (object().name() == "Bowl") {
        SceneObject& hint = *indication2;
        tweens().stop(hint, TweenRequest::Kind::Move);
        hint.setPosition({-5.38f, 1.15f, 0});
    }
    // The press frame is a drag step of its own: the prop stays exactly where it is, and a prop
    // picked up while already over its target acts at once.
    dragStep();
}

void Drag::onTouchDrag() {
    dragStep();
}

void Drag::onTouchUp() {
    // Where the finger lifted counts: a flick that ends over the bowl pours.
    dragStep();
    if (gone()) return;
    held_ = false;
    putDown();
    input().setCursorVisible(true);
    ActionUpEvent.raise();
    releaseRule();
}

void Drag::dragStep() {
    if (gone()) return;
    object().setPosition(pointerWorld() + offset);
    dragRule();
    ActionMoveEvent.raise();
}

void Drag::removeSelf() {
    object().removeComponent(*this);
}

void Drag::onDisable() {
    putDown();
    if (!held_) return;
    held_ = false;
    input().setCursorVisible(true);
}

void Drag::lift() {
    auto* sprite = object().get<SpriteRenderer>();
    if (!sprite) return;
    if (!restingOrder_) restingOrder_ = sprite->sortingOrder;
    sprite->sortingOrder = kHeldOrder;
}

void Drag::putDown() {
    if (!restingOrder_) return;
    if (auto* sprite = object().get<SpriteRenderer>()) sprite->sortingOrder = *restingOrder_;
    restingOrder_.reset();
}

void Drag::dragRule() {
    SceneObject& prop = object();
    const Vec3 at = prop.position();
    const std::string& name = prop.name();

    if (auto* pour = pourOf(name)) {
        if (!kBowl.contains(at)) return;
        removeSelf();
        if (pour->tipDegrees)
            tweens().run(
                prop,
                TweenRequest::rotateTo({0, 0, *pour->tipDegrees}).time(0.2f).easing(Ease::Linear));
        tweens().run(
            prop,
            TweenRequest::moveTo(pour->pourAt.x, pour->pourAt.y).time(0.2f).easing(Ease::Linear));
        sendMessage(*batterScene, pour->adding);
        auto& sound = *(this->*pour->sound);
        if (!pourClip.empty()) sound.clip = pourClip;
        sound.play();
        return;
    }

    if (name == "Mixer") {
        if (kBowl.contains(at)) {
            sendMessage(*batterScene, "MixingFunc");
            if (gone()) return;  // that step finished the mixing
            auto& sound = *mixerSound;
            if (!sound.isPlaying()) sound.play();
        } else {
            require<ToolkitSprite>(prop).setSprite("mixer");
            auto& mixing = *mixingLayer;
            if (mixing.isPlaying()) mixing.pause();
        }
        return;
    }

    if (name == "Bowl") {
        if (!kOven.contains(at)) return;
        removeSelf();
        tweens().run(prop, TweenRequest::scaleTo(0.5f, 0.3f).time(0.2f).easing(Ease::Spring));
        tweens().run(prop,
                     TweenRequest::moveTo(0.01477483f, 0.4276491f).time(0.2f).easing(Ease::Linear));
        indication->setPosition({-1.38f, 1.15f, 0});
        auto& button = *onBtn;
        button.setEnabled(true);
        button.setActionUp("OFFBtn_Func");
        return;
    }

    if (name == "CreamBag") {
        tweens().run(prop, TweenRequest::scaleTo(0.8f, 0.8f).time(0.2f).easing(Ease::Spring));
        if (kCake.contains(at)) {
            sendMessage(*fillingScene, "CreamFilling");
            if (gone()) return;
            auto& sound = *fillingSound;
            if (!sound.isPlaying()) sound.play();
        } else {
            auto& cream = *cakeCream;
            if (cream.isPlaying()) {
                cream.pause();
                creamParticls->stop();
            }
            auto& sound = *fillingSound;
            if (sound.isPlaying()) sound.stop();
        }
        return;
    }
}

void Drag::releaseRule() {
    hintAgainSoon();
    SceneObject& prop = object();
    const std::string& name = prop.name();

    if (auto* pour = pourOf(name)) {
        tweens().run(
            prop, TweenRequest::moveTo(pour->home.x, pour->home.y).time(0.2f).easing(Ease::Spring));
        return;
    }
    if (name == "Mixer") {
        // Off and at rest, whether it was let go over the bowl or beside it.
        require<ToolkitSprite>(prop).setSprite("mixer");
        tweens().run(
            prop, TweenRequest::moveTo(kMixerRest.x, kMixerRest.y).time(0.2f).easing(Ease::Linear));
        mixerSound->stop();
        mixingLayer->pause();
        return;
    }
    if (name == "Bowl") {
        tweens().run(
            prop, TweenRequest::moveTo(kBowlHome.x, kBowlHome.y).time(0.2f).easing(Ease::Spring));
        return;
    }
    if (name == "CreamBag") {
        tweens().run(prop, TweenRequest::scaleTo(1, 1).time(0.2f).easing(Ease::Spring));
        tweens().run(
            prop,
            TweenRequest::moveTo(kCreamBagHome.x, kCreamBagHome.y).time(0.2f).easing(Ease::Linear));
        cakeCream->pause();
        creamParticls->stop();
        fillingSound->stop();
        return;
    }
}

}  // namespace cake
