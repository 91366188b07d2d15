/*
 * Works out which cards are up from the scene's present state on each call and caches no answer.
 * upIn() collects the cards and upAmong() filters them into the objects that carry them, which
 * need not be the objects `card` names. One card counts as lying on another when its carrying
 * object is in the other's tree; reachable(), onTop() and coveredByAnother() all rest on that.
 * tick() then brings the veil and face into line.
 */
#include "engine/ui/ModalCard.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/ClassTable.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace cake {

const ClassInfo& ModalCard::classInfo() {
    static const ClassInfo info =
        ClassTable<ModalCard>("ModalCard")
            .custom("card", "object",
                    [](ModalCard& m, const nlohmann::json& v, FieldContext& ctx) {
                        m.card = ctx.resolveObject(v);
                        // Lets up() tell a named card that is gone from one never named;
                        // cardObject() falls back to the object itself in both cases.
                        m.ownCard_ = false;
                    })
            .field("veil", &ModalCard::veil)
            .field("face", &ModalCard::face)
            .field("close", &ModalCard::close)
            .validate([](const ModalCard& m, FieldContext& ctx) {
                const SceneObject& card = m.cardObject();
                if (m.veil && m.veil->inTreeOf(card))
                    ctx.fail("the veil lies on the card, so it would shrink with it");
                // fitFace() divides by the card's scale alone, so a scaled object between card and
                // face would spoil the fit.
                if (m.face && m.face->parent() != &card)
                    ctx.fail("the face must be a child of the card");
            })
            .build();
    return info;
}

const SceneObject& ModalCard::cardObject() const {
    return card ? *card : object();
}

bool ModalCard::up() const {
    if (!ownCard_ && !card) return false;  // its card is gone: nothing is up
    const SceneObject& c = cardObject();
    if (c.destroyed() || !c.activeInHierarchy()) return false;
    Vec3 s = c.lossyScale();
    // Only an exact zero on x or y counts as down; a mirrored card, with a negative scale, is
    // still up.
    return s.x != 0 && s.y != 0;
}

std::vector<const SceneObject*> ModalCard::upIn(const Scene& scene) {
    std::vector<ModalCard*> cards;
    scene.forEachObject([&](SceneObject& o) {
        for (auto* m : o.getAll<ModalCard>()) cards.push_back(m);
    });
    return upAmong(cards);
}

std::vector<const SceneObject*> ModalCard::upAmong(const std::vector<ModalCard*>& cards) {
    std::vector<const SceneObject*> out;
    for (const ModalCard* m : cards) {
        const SceneObject& o = m->object();
        if (m->removed() || o.destroyed() || !o.activeInHierarchy()) continue;
        if (!m->enabled() || !m->up()) continue;
        // An object carrying two cards that are up is listed once.
        if (std::find(out.begin(), out.end(), &o) == out.end()) out.push_back(&o);
    }
    return out;
}

bool ModalCard::reachable(const std::vector<const SceneObject*>& up, const SceneObject& object) {
    if (up.empty()) return true;
    for (const SceneObject* card : up) {
        if (!object.inTreeOf(*card)) continue;
        // With B up inside A's tree, an object on A alone fails here because B covers A, while one
        // in B's tree gets through on B's own turn. Cards in separate trees don't block each
        // other.
        bool onTop = std::none_of(up.begin(), up.end(), [&](const SceneObject* other) {
            return other != card && other->inTreeOf(*card);
        });
        if (onTop) return true;
    }
    return false;
}

std::vector<const ModalCard*> ModalCard::onTop(const Scene& scene) {
    auto up = upIn(scene);
    std::vector<const ModalCard*> out;
    for (const SceneObject* card : up) {
        bool covered = std::any_of(up.begin(), up.end(), [&](const SceneObject* other) {
            return other != card && other->inTreeOf(*card);
        });
        if (covered) continue;
        // The list holds objects, and an object may carry several cards, so each is tested again
        // for being enabled and up.
        for (auto* m : card->getAll<ModalCard>())
            if (m->enabled() && m->up()) out.push_back(m);
    }
    return out;
}

bool ModalCard::coveredByAnother() const {
    const Scene* scene = object().scene();
    if (!scene) return false;
    for (const SceneObject* other : upIn(*scene))
        if (other != &object() && other->inTreeOf(object())) return true;
    return false;
}

void ModalCard::tick(float) {
    bool isUp = up();
    if (veil && veil->activeSelf() != isUp) veil->setActive(isUp);
    // A card that is down is not drawn: its face is fitted from the first frame it is up.
    if (face && isUp) fitFace();
}

void ModalCard::fitFace() {
    SceneObject& f = *face;
    // Read once, before the first fit overwrites it; reading it later would take an earlier fit
    // for the scene's own scale.
    if (!faceScaleKnown_) {
        faceScale_ = f.localScale();
        faceScaleKnown_ = true;
    }
    Vec3 stretch = cardObject().lossyScale();
    if (stretch.x == 0 || stretch.y == 0) return;  // nothing is drawn; keep the last fit
    if (coveredByAnother()) {
        f.setLocalScale({0, 0, faceScale_.z});
        return;
    }
    // `even` is the smaller world scale, and dividing by the stretch turns it back into a local
    // one. A face of 0.5 x 1 on a card stretched 2 x 1 gives 1 and keeps 0.5 x 1; at stretch 1 x 1
    // it gives 0.5, so the face becomes 0.5 x 0.5.
    float even = std::min(std::abs(stretch.x * faceScale_.x), std::abs(stretch.y * faceScale_.y));
    f.setLocalScale({even / std::abs(stretch.x), even / std::abs(stretch.y), faceScale_.z});
}

}  // namespace cake
