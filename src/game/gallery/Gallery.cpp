/*
 * Shows the stored cake pictures in three places: on the door's frame, as photos on a board, and
 * one at a time on a big card. Waking reads just the newest usable picture, while the first
 * opening of the board reads the rest and builds the photos, which then stay for later openings.
 * Photo numbers start at 1 and index the list made at that moment, so the list and the pinned
 * copies must keep the same order. Touches come in pairs: the press stores the strip's scroll
 * offset, and the release compares against it to tell a tap from a scroll.
 */
#include "game/gallery/Gallery.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ClassTable.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/GalleryImage.h"
#include "engine/services/GalleryStore.h"
#include "engine/services/Log.h"
#include "engine/services/PngCheck.h"
#include "engine/services/StoredSettings.h"
#include "engine/services/Trace.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/ToolkitButton.h"

namespace cake {

namespace {
// A photo pressed and let go after the strip moved this far (world units) was being scrolled,
// not chosen.
constexpr float kMostScrollForTap = 0.2f;
// Pinned photos lean a little, each its own way, the same every time.
constexpr float kLeans[] = {-3, 2, -1.5f, 3, 1, -2.5f, 2.5f, -1};

// Looks at direct children only and throws when none has the name, so a photo template without its
// cake object fails at once.
SceneObject& childNamed(SceneObject& parent, std::string_view name) {
    for (auto& child : parent.children())
        if (child->name() == name) return *child;
    throw MissingObject("\"" + parent.name() + "\" has no child \"" + std::string(name) + "\"");
}
}  // namespace

const ClassInfo& Gallery::classInfo() {
    static const ClassInfo info = ClassTable<Gallery>("Gallery")
                                      .field("frameCake", &Gallery::frameCake)
                                      .field("board", &Gallery::board)
                                      .field("boardEmpty", &Gallery::boardEmpty)
                                      .field("photos", &Gallery::photos)
                                      .field("photoPins", &Gallery::photoPins)
                                      .field("photoTemplate", &Gallery::photoTemplate)
                                      .field("big", &Gallery::big)
                                      .field("bigCake", &Gallery::bigCake)
                                      .image("frameImage", &Gallery::frameImage)
                                      .image("matImage", &Gallery::matImage)
                                      .field("frameFit", &Gallery::frameFit)
                                      .field("photoFit", &Gallery::photoFit)
                                      .field("bigFit", &Gallery::bigFit)
                                      .field("photoStep", &Gallery::photoStep)
                                      .handler("OpenBoard", &Gallery::OpenBoard)
                                      .handler("CloseBoard", &Gallery::CloseBoard)
                                      .handler("PressStrip", &Gallery::PressStrip)
                                      .handler("ShowPhoto", &Gallery::ShowPhoto)
                                      .handler("CloseBig", &Gallery::CloseBig)
                                      .handler("TapBack", &Gallery::TapBack)
                                      .routine("Wiggle", &Gallery::Wiggle)
                                      .uses("GalleryDoor", &Gallery::door)
                                      .uses("GalleryFrame", &Gallery::frame)
                                      .build();
    return info;
}

// Only what is there is looked at: an empty gallery leaves the menu exactly as it was, and
// nothing is written until the board is opened.
void Gallery::awake() {
    // Asking for one still passes over unreadable files, so the door gets the newest picture that
    // can be shown, not just the first one listed.
    std::vector<Shown> newest = readable(1);
    if (newest.empty()) return;
    SceneObject& cake = require(frameCake, "frameCake");
    // The drawn cupcake must give way to the bare mat, since the cake is a sprite of its own
    // placed there.
    require<SpriteRenderer>(*frame).image = matImage;
    require<SpriteRenderer>(cake).image = GalleryImage::imageName(newest.front().file);
    fitInto(cake, newest.front(), frameFit);
    cake.setActive(true);
    newestMark_ = GalleryStore::mark(newest.front().file);
    if (settings().getInt(kSeenSetting) != *newestMark_) wiggle_ = startRoutine("Wiggle");
}

std::vector<Gallery::Shown> Gallery::readable(size_t most) {
    std::vector<Shown> found;
    for (const GalleryStore::Picture& picture : gallery().list()) {
        // Checked before the read, so no file is opened once enough pictures are found.
        if (found.size() == most) break;
        std::string why;
        auto bytes = gallery().read(picture.name, why);
        auto size = bytes ? PngCheck::header(*bytes, GalleryStore::kMostPictureSide) : std::nullopt;
        if (!size) {
            log().info("gallery: " + picture.name + " left out: " + why);
            continue;
        }
        // An 800 by 600 picture is noted as 8 by 6 units.
        found.push_back({picture.name, {size->width / 100.0f, size->height / 100.0f}});
    }
    return found;
}

// A PNG counts 100 pixels to a world unit; the sprite is scaled to fit the box, keeping its shape.
void Gallery::fitInto(SceneObject& sprite, const Shown& picture, Vec2 box) {
    // The tighter side decides: 8 by 6 units in the 1.66 by 1.24 photo box gives 0.2075 and about
    // 0.2067, so the smaller is used and neither side sticks out.
    float s = std::min(box.x / picture.size.x, box.y / picture.size.y);
    sprite.setLocalScale({s, s, 1});
}

// A swing on the nail, then a rest, until the board is opened.
TimedRoutine Gallery::Wiggle() {
    for (;;) {
        // The swings die down and end at 0, so the frame hangs straight during the rest.
        for (float degrees : {5.0f, -4.0f, 2.5f, 0.0f}) {
            bool swung = co_await tween(
                *door,
                TweenRequest::rotateTo(Vec3{0, 0, degrees}).time(0.16f).easing(Ease::InOutSine));
            // A swing that reports false ends the whole routine instead of going on to the next
            // angle.
            if (!swung) co_return;
        }
        co_await wait(2.2);
    }
}

bool Gallery::boardUp() const {
    return board && board->activeInHierarchy();
}

bool Gallery::bigUp() const {
    return big && big->activeInHierarchy();
}

void Gallery::OpenBoard() {
    if (boardUp()) return;
    // Stopping can catch the door in mid-swing, so a short turn brings it back upright.
    if (wiggle_.running()) {
        wiggle_.stop();
        tweens().run(*door, TweenRequest::rotateTo(Vec3{0, 0, 0}).time(0.16f));
    }
    // Opening the board is what counts as having looked. The mark is empty when no picture was
    // readable at waking, and then nothing is written.
    if (newestMark_ && settings().getInt(kSeenSetting) != *newestMark_)
        settings().setInt(kSeenSetting, *newestMark_);
    // The photos are built before the board is shown, and only on the first opening.
    if (!pinned_) pinPhotos();
    require(board, "board").setActive(true);
    trace().emit("gallery", {{"action", "opened"}});
}

void Gallery::pinPhotos() {
    // Set even when no picture turns up, so an empty board isn't read again on the next opening.
    pinned_ = true;
    shown_ = readable(GalleryStore::kMostPictures);
    SceneObject& strip = require(photos, "photos");
    require(boardEmpty, "boardEmpty").setActive(shown_.empty());
    strip.setActive(!shown_.empty());
    if (shown_.empty()) return;
    SceneObject& pins = require(photoPins, "photoPins");
    SceneObject& original = require(photoTemplate, "photoTemplate");
    auto& view = require<ScrollView>(strip);
    // Rounds up so a part-filled row gets its full height: 9 photos in 4 columns make (9 + 3) / 4
    // = 3 rows, 8.1 units at a step of 2.7. The content is never made shorter than the view.
    const int rows = (static_cast<int>(shown_.size()) + kColumns - 1) / kColumns;
    view.contentSize = {view.viewSize.x, std::max(view.viewSize.y, rows * photoStep.y)};
    view.setScrollOffset({0, 0});
    for (size_t i = 0; i < shown_.size(); ++i) {
        SceneObject& photo = instantiate(original, {0, 0, 0});
        const int column = static_cast<int>(i) % kColumns;
        const int row = static_cast<int>(i) / kColumns;
        photo.setName("GalleryPhoto" + std::to_string(i + 1));
        photo.setParent(&pins, false);
        // Columns are centred on the content and rows run down from its origin: with the default
        // step the four columns sit at -3.6, -1.2, 1.2 and 3.6, and the first row at -1.35.
        photo.setLocalPosition(
            {(column - (kColumns - 1) / 2.0f) * photoStep.x, -(row + 0.5f) * photoStep.y, 0});
        // Eight leans are shared out by position, so the ninth photo leans like the first.
        photo.setLocalRotation({0, 0, kLeans[i % std::size(kLeans)]});
        // This number comes back to ShowPhoto, which takes 1 off it to find the picture.
        require<ToolkitButton>(photo).itemNumber = static_cast<int>(i) + 1;
        SceneObject& cake = childNamed(photo, "GalleryPhotoCake");
        require<SpriteRenderer>(cake).image = GalleryImage::imageName(shown_[i].file);
        fitInto(cake, shown_[i], photoFit);
        photo.setActive(true);
    }
}

void Gallery::CloseBoard() {
    // The big card has to be closed first; until then the board stays up beneath it.
    if (bigUp()) return;
    require(board, "board").setActive(false);
}

void Gallery::PressStrip() {
    pressedAt_ = require<ScrollView>(require(photos, "photos")).scrollOffset();
}

bool Gallery::scrolledSincePress() {
    Vec2 now = require<ScrollView>(require(photos, "photos")).scrollOffset();
    // Either direction is enough, and the distance is between press and release, so a strip
    // dragged away and brought back to within 0.2 still counts as tapped.
    return std::abs(now.y - pressedAt_.y) > kMostScrollForTap ||
           std::abs(now.x - pressedAt_.x) > kMostScrollForTap;
}

void Gallery::TapBack() {
    // With the big card up, the strip's movement doesn't matter and the tap goes through.
    if (!bigUp() && scrolledSincePress()) return;
    back();
}

void Gallery::ShowPhoto(int number) {
    // Numbers outside the list are ignored, and so is a second photo while one is already big.
    if (number < 1 || number > static_cast<int>(shown_.size()) || bigUp()) return;
    if (scrolledSincePress()) return;
    const Shown& picture = shown_[static_cast<size_t>(number - 1)];
    SceneObject& cake = require(bigCake, "bigCake");
    require<SpriteRenderer>(cake).image = GalleryImage::imageName(picture.file);
    fitInto(cake, picture, bigFit);
    require(big, "big").setActive(true);
    trace().emit("gallery", {{"action", "opened"}, {"file", picture.file}});
}

void Gallery::CloseBig() {
    require(big, "big").setActive(false);
}

bool Gallery::back() {
    // The big card is tested first because the board is still up under it; the other way round,
    // CloseBoard would refuse and the step would be lost.
    if (bigUp()) {
        CloseBig();
        return true;
    }
    if (boardUp()) {
        CloseBoard();
        return true;
    }
    return false;
}

}  // namespace cake
