#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Vec3.h"
#include "engine/core/ObjectRef.h"
#include "engine/script/Script.h"
#include "engine/script/Uses.h"

namespace cake {

// The menu's gallery: the framed picture on the wall is its door. The frame shows the newest
// cake kept (the cupcake drawing while there is none) and wiggles on its nail while that cake has
// not been looked at; a tap opens the board, where every kept cake is a photo pinned up, newest
// first, in a grid that scrolls. A tap on a photo shows it big; a tap beside it, or the back key,
// goes back a step. Nothing on it leads out of the game.
//
// A picture the store lists but cannot read whole is left out, and the photos close up over it.
class Gallery : public Script {
  public:
    static const ClassInfo& classInfo();

    // The setting that remembers the newest cake looked at (GalleryStore::mark of its name).
    static constexpr const char* kSeenSetting = "GallerySeen";
    static constexpr int kColumns = 4;

    Uses<SceneObject> door;   // pivots on the nail
    Uses<SceneObject> frame;  // the picture in its frame, the control
    ObjectRef frameCake;      // the newest cake on the frame's mat
    ObjectRef board;          // the board's card
    ObjectRef boardEmpty;     // the dotted frame shown on an empty board
    ObjectRef photos;         // the scrolling strip the photos are pinned in
    ObjectRef photoPins;      // its content
    ObjectRef photoTemplate;  // one photo, copied for each cake
    ObjectRef big;            // the card that shows one cake big
    ObjectRef bigCake;
    std::string frameImage;      // the frame with its cupcake drawing
    std::string matImage;        // the frame with its mat bare
    Vec2 frameFit{0.6f, 0.68f};  // world units the newest cake fits in on the mat
    Vec2 photoFit{1.66f, 1.24f};
    Vec2 bigFit{7.2f, 5.4f};
    Vec2 photoStep{2.4f, 2.7f};  // from one photo to the next, across and down

    void awake() override;

    void OpenBoard();
    void CloseBoard();
    // A finger went down on the board or a photo: what it does on lifting depends on whether it
    // scrolled the strip meanwhile.
    void PressStrip();
    void ShowPhoto(int number);  // 1 for the newest
    void CloseBig();
    // A tap beside the photos or the picture shown big: back a step, unless it was a scroll.
    void TapBack();
    TimedRoutine Wiggle();

    // The back key, as the menu hands it on: closes the picture shown big, else the board.
    // False when neither is up, so the key is the menu's.
    bool back();
    bool boardUp() const;
    bool bigUp() const;

  private:
    struct Shown {
        std::string file;
        Vec2 size;  // world units at scale 1
    };
    // The newest cakes the store can read whole, at most `most`.
    std::vector<Shown> readable(size_t most);
    void pinPhotos();
    static void fitInto(SceneObject& sprite, const Shown& picture, Vec2 box);
    bool scrolledSincePress();

    std::vector<Shown> shown_;
    bool pinned_ = false;
    Vec2 pressedAt_;  // the strip's scroll when a photo was pressed
    RoutineHandle wiggle_;
    std::optional<int> newestMark_;  // of the newest cake shown on the door
};

}  // namespace cake
