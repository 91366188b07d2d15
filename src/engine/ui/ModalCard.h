#pragma once

#include <vector>

#include "engine/base/Vec3.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"

namespace cake {

class Scene;
class SceneObject;

// A card that pops up over the scene (a pause card, a question for the player). While it is up,
// nothing outside its object's tree can be touched, whatever size the card is drawn at; where
// one card is up on another, only the top one can. Touch routing asks upIn() and reachable();
// anyone else who must hold back while a card is up (a hint, a helper) asks anyUp().
//
// The card is up while `card` (the object itself when unset) is active and drawn at a size: a
// card shrunk to nothing is down, so a card that pops and shrinks by scaling is up from its first
// frame of growing to its last of shrinking.
//
// Two optional parts follow the card, after the frame's tweens have moved it:
//   - `veil`, a picture lying outside the card that dims the whole stage: shown exactly while the
//     card is up, never scaled with it, so a closing card does not shrink it to a dark box;
//   - `face`, a child of `card` that holds what lies on it: kept evenly scaled however the card
//     is stretched, so its round buttons stay round. Its scale in the scene is the one it has at
//     the stretch the card is drawn for; at any other it takes the smaller of the two stretches,
//     so it never outgrows the card. While another card is up on this one the face is put away
//     (scaled to nothing), so nothing of it peeks out behind the other.
class ModalCard : public Component {
  public:
    static const ClassInfo& classInfo();

    ObjectRef card;
    ObjectRef veil;
    ObjectRef face;
    ObjectRef close;  // the control that puts the card down, where the back key does too

    // Of the cards up now, those on top: no other card is up on them.
    static std::vector<const ModalCard*> onTop(const Scene& scene);

    bool up() const;

    // The objects carrying a card that is up now, in scene order.
    static std::vector<const SceneObject*> upIn(const Scene& scene);
    // The same among cards already known (touch routing keeps its own list of them), in their
    // order.
    static std::vector<const SceneObject*> upAmong(const std::vector<ModalCard*>& cards);
    static bool anyUp(const Scene& scene) { return !upIn(scene).empty(); }
    // Whether a touch may reach `object` while `up` are up: always when none is, else only inside
    // a card with no other card up on it.
    static bool reachable(const std::vector<const SceneObject*>& up, const SceneObject& object);

    bool ticks() const override { return true; }
    void tick(float dt) override;

  private:
    const SceneObject& cardObject() const;
    bool coveredByAnother() const;
    void fitFace();
    bool ownCard_ = true;  // no card was named: the object is its own card
    Vec3 faceScale_{};
    bool faceScaleKnown_ = false;
};

}  // namespace cake
