#pragma once

#include <deque>

#include "engine/core/ClassTable.h"
#include "engine/script/Script.h"
#include "engine/script/Uses.h"

namespace cake {

// One item of a decorations strip. Swiping in one of the item's pull-out directions takes a copy
// of its decoration out of the strip; the copy follows the finger while it is held, and on release
// it either takes its place on the cake (replacing the one before it) or falls away.
//
// The held and released steps follow the primary button itself, not a touch on this item: every
// item of the shown strip measures the finger against its own last press, but only the item the
// finger went down on pulls out a copy. `CakesDrag` and `DollDrag` differ only in where their
// copies go and what placing one does.
class StripItemDrag : public Script {
  public:
    // Screen pixels, measured from the bottom-left corner with y up, so that "up" is up.
    Vec2 firstPressPos;
    Vec2 secondPressPos;
    Vec2 currentSwip;
    ObjectRef srct;            // the strip: the object carrying its scroll view
    ObjectRef preFabInst;      // the decoration that is copied out
    ObjectRef move;            // the copy under the finger
    Uses<SceneObject> holder;  // where a placed copy goes: each item kind names its own
    bool objDrag = false;
    bool inst = false;
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;

    void start() override;
    void onPointerDown() override;
    void onDisable() override;
    void update() override;

    void SwipeDedection();
    void Drags();
    void EggsUp_Func();
    void MyElsePart();
    // Delayed call: the oldest copy that fell away is gone.
    void FallenAway();

  protected:
    // Where a released copy counts as on the cake (strict bounds, world units) and where it sits.
    struct Placement {
        float minX, maxX, minY, maxY;
        Vec3 position;
    };
    virtual const Placement& placement() const = 0;
    virtual void placingActions(SceneObject& placed) = 0;

    // The fields and handlers both item kinds share, for their class tables.
    template <class T>
    static ClassTable<T>& describe(ClassTable<T>& table);

  private:
    Vec2 swipePointer() const;
    void pullOut();
    void release();

    std::deque<ObjectRef> falling_;
    bool pressedHere_ = false;  // the finger now down went down on this item
};

template <class T>
ClassTable<T>& StripItemDrag::describe(ClassTable<T>& table) {
    return table.field("firstPressPos", &T::firstPressPos)
        .field("secondPressPos", &T::secondPressPos)
        .field("currentSwip", &T::currentSwip)
        .field("srct", &T::srct)
        .field("preFabInst", &T::preFabInst)
        .field("move", &T::move)
        .field("objDrag", &T::objDrag)
        .field("inst", &T::inst)
        .field("up", &T::up)
        .field("down", &T::down)
        .field("left", &T::left)
        .field("right", &T::right)
        .handler("SwipeDedection", &T::SwipeDedection)
        .handler("Drags", &T::Drags)
        .handler("EggsUp_Func", &T::EggsUp_Func)
        .handler("MyElsePart", &T::MyElsePart)
        .handler("FallenAway", &T::FallenAway);
}

}  // namespace cake
