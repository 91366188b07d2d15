#include "game/eating/SceneFive.h"

#include <vector>

#include "engine/audio/SoundSource.h"
#include "engine/core/ClassTable.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Photographer.h"
#include "engine/render/SpriteBounds.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/BuildSettings.h"
#include "engine/services/GalleryStore.h"
#include "engine/services/Links.h"
#include "engine/services/Log.h"
#include "engine/services/Trace.h"
#include "engine/tween/TweenSystem.h"
#include "game/eating/CakePhotos.h"
#include "game/eating/EatScript2.h"
#include "game/flow/GameManager.h"

namespace cake {

const ClassInfo& SceneFive::classInfo() {
    static const ClassInfo info = ClassTable<SceneFive>("SceneFive")
                                      .field("plainCake", &SceneFive::plainCake)
                                      .field("photoFlash", &SceneFive::photoFlash)
                                      .routine("Eat_Again_Btn", &SceneFive::Eat_Again_Btn)
                                      .handler("HomeBtn", &SceneFive::HomeBtn)
                                      .routine("WaitHome", &SceneFive::WaitHome)
                                      .handler("ReplayBtn", &SceneFive::ReplayBtn)
                                      .routine("WaitReplay", &SceneFive::WaitReplay)
                                      .handler("RateBtn", &SceneFive::RateBtn)
                                      .uses("Text", &SceneFive::text)
                                      .uses("Scene_5", &SceneFive::scene5)
                                      .uses("WelldoneSound", &SceneFive::welldoneSound)
                                      .uses("PhotoSound", &SceneFive::photoSound)
                                      .uses("Background", &SceneFive::background)
                                      .uses("Plate", &SceneFive::plate)
                                      .uses("BgParticls1", &SceneFive::bgParticls1)
                                      .uses("BgParticls2", &SceneFive::bgParticls2)
                                      .uses("CakeParticls", &SceneFive::cakeParticls)
                                      .uses("CakeParticls1", &SceneFive::cakeParticls1)
                                      .uses("HomeBtn", &SceneFive::homeBtn)
                                      .uses("RateBtn", &SceneFive::rateBtn)
                                      .uses("ReplayBtn", &SceneFive::replayBtn)
                                      .uses("EatAgain", &SceneFive::eatAgain)
                                      .uses("DepthMask", &SceneFive::depthMask)
                                      .keeps("MainObject", &SceneFive::mainObject)
                                      .attaches(EatScript2::classInfo())
                                      .build();
    return info;
}

void SceneFive::start() {
    const bool bare = !mainObject.find();
    serveThePlainCakeIfNoneCame();
    startRoutine(Opening());
    startRoutine(KeepAPicture(bare));
}

// Started on its own, the scene has no cake carried over from the decorating scene: it serves the
// bare one the decorating scene starts from, so it can be played and checked by itself.
void SceneFive::serveThePlainCakeIfNoneCame() {
    if (mainObject.find()) return;
    SceneObject& bare = require(plainCake, "plainCake");
    instantiate(bare, bare.position()).setName("MainObject");
}

TimedRoutine SceneFive::Opening() {
    GameManager& gm = GameManager::Instance(state());

    SceneObject& cake = *mainObject;
    serveForEating(cake);
    tweens().run(cake, TweenRequest::scaleTo(Vec3{0.8f, 0.8f, 1}).time(0.5f).easing(Ease::OutBack));
    gm.eatCount = 0;
    co_await wait(0.4);

    for (auto* burst : {&bgParticls1, &bgParticls2, &cakeParticls, &cakeParticls1})
        (*burst)->play();
    tweens().run(*text,
                 TweenRequest::moveTo(0.3392251f, -1.606947f).time(0.5f).easing(Ease::Spring));
    // Put straight on its plate; the settling scale goes on meanwhile.
    mainObject->setPosition({0.85f, 2.7f, 0});
    co_await wait(1.2);

    tweens().run(*text,
                 TweenRequest::moveTo(7.578279f, -1.870346f).time(0.2f).easing(Ease::Spring));
    scene5->add<EatScript2>();
    auto& praise = *welldoneSound;
    if (!praise.isPlaying()) praise.play();
    gm.b_isEating = true;
}

// Once the cake has settled on its plate, before the first bite, its picture is kept for the
// gallery, with a click and a white flash so the child sees it taken. Eaten again, the same cake
// is not taken twice; a round that kept none (a run without a gallery, a failed save) flashes
// nothing.
TimedRoutine SceneFive::KeepAPicture(bool bare) {
    ObjectRef cake = *mainObject;
    co_await tweenEnds(*cake, TweenKind::Scale);
    CakePhotos& photos = CakePhotos::Instance(state());
    const bool takenBefore = bare ? photos.bareKept : photos.kept == cake;
    if (!cake || takenBefore || gallery().folder().empty()) co_return;
    auto shot = framing(*cake);
    if (!shot) co_return;
    photographer().prepare(scene(), *shot);
    co_await any(waitUntil([this] { return photographer().prepared(); }), wait(kMostPreparing));
    if (!cake) co_return;
    auto file = keep(*shot);
    if (!file) co_return;
    if (bare)
        photos.bareKept = true;
    else
        photos.kept = cake;
    trace().emit("gallery", {{"action", "saved"}, {"file", *file}});
    startRoutine(Flash());
    photoSound->play();
}

// The cake on its table and nothing else: what plays over it (the banner, the bursts, the pause
// button, a pointing hand, the flash itself) stays out of the picture.
std::optional<Photographer::Shot> SceneFive::framing(SceneObject& cake) {
    auto bounds = SpriteBounds::of(cake, assets());
    if (!bounds) {
        log().error("the cake's picture was not kept: the cake shows no picture");
        return std::nullopt;
    }
    SpriteBounds area = bounds->withMargin(kPictureMargin);
    return Photographer::Shot{{&*background, &*plate, &cake}, area.min, area.max, kPictureHeight};
}

std::optional<std::string> SceneFive::keep(const Photographer::Shot& shot) {
    std::string why;
    std::optional<std::string> file;
    if (auto png = photographer().take(scene(), shot, why)) file = gallery().save(*png, why);
    if (!file) log().error("the cake's picture was not kept: " + why);
    return file;
}

TimedRoutine SceneFive::Flash() {
    ObjectRef flash = require(photoFlash, "photoFlash");
    auto* white = flash->get<SpriteRenderer>();
    if (!white) co_return;
    flash->setActive(true);
    const double from = clock().time;
    for (double shown = 0; shown < kFlashSeconds && flash; shown = clock().time - from) {
        white->color.a = static_cast<float>(1 - shown / kFlashSeconds);
        co_await nextFrame();
    }
    if (flash) flash->setActive(false);
}

// The cake arrives as the decorating scene built it. Here every picture on it, doll and design
// included, loses what a bite mark covers, and nothing on it catches a touch any more: touches go
// to the bite area behind.
void SceneFive::serveForEating(SceneObject& cake) {
    cake.forEachInTree([](SceneObject& part) {
        for (auto* sprite : part.getAll<SpriteRenderer>())
            sprite->maskInteraction = MaskInteraction::VisibleOutsideMask;
        for (auto* collider : part.getAll<Collider>()) collider->setEnabled(false);
    });
}

// Once ten bites are in, the same four requests go out every frame: each button still moves only
// once, as a request like the running one is dropped and a later one goes from the target to
// itself.
void SceneFive::update() {
    GameManager& gm = GameManager::Instance(state());
    if (gm.eatCount < 10) return;
    struct Arrival {
        Uses<SceneObject> SceneFive::*button;
        float x, y, delay;
    };
    static constexpr Arrival arrivals[] = {
        {&SceneFive::homeBtn, 2.319383f, 2.69949f, 0.2f},
        {&SceneFive::rateBtn, 2.337549f, 1.468757f, 0.7f},
        {&SceneFive::replayBtn, 2.388086f, 0.09934616f, 0.9f},
        {&SceneFive::eatAgain, -2.38f, 3.8f, 0.2f},
    };
    for (const Arrival& a : arrivals)
        tweens().run(*(this->*a.button),
                     TweenRequest::moveTo(a.x, a.y).time(0.5f).after(a.delay).easing(Ease::Spring));
    gm.eatCount = 12;
    letTheCrumbsFall();
}

// The cake is eaten: the crumbs round its bites have nothing left to lie on, so they drop off the
// table, and so do those of any bite taken now. The bite template keeps its own.
void SceneFive::letTheCrumbsFall() {
    constexpr float kOutOfSight = -12;  // as far below the stage as the bite template waits
    const SceneObject& original = *depthMask;
    std::vector<SceneObject*> crumbs;
    scene().forEachObject([&](SceneObject& o) {
        if (o.name() == "BiteCrumbs" && o.parent() && o.parent() != &original && !o.destroyed())
            crumbs.push_back(&o);
    });
    for (SceneObject* c : crumbs) {
        if (!c->get<RigidBody>())
            c->add<RigidBody>();
        else if (c->position().y < kOutOfSight)
            destroy(*c);
    }
}

// The cake stays: the same one comes back without its bites, which belong to this scene.
TimedRoutine SceneFive::Eat_Again_Btn() {
    co_await wait(1);
    loadScene(loadedBuildIndex());
}

void SceneFive::HomeBtn() {
    startRoutine("WaitHome");
}

TimedRoutine SceneFive::WaitHome() {
    co_await wait(1);
    destroy(*mainObject);
    loadScene("MainMenu");
}

void SceneFive::ReplayBtn() {
    startRoutine("WaitReplay");
}

TimedRoutine SceneFive::WaitReplay() {
    co_await wait(1);
    destroy(*mainObject);
    loadScene("MainMenu");
}

void SceneFive::RateBtn() {
    links().open(build().appDetailsAddress());
}

}  // namespace cake
