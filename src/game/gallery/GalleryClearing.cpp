/*
 * Empties the picture store in two steps, with a question card between the request and the deed.
 * The card's own visibility is the only state: asking shows it, and either answer hides it.
 * Clearing goes ahead only while the card is up.
 */
#include "game/gallery/GalleryClearing.h"

#include <string>

#include "engine/core/ClassTable.h"
#include "engine/services/GalleryStore.h"
#include "engine/services/Log.h"
#include "engine/services/Trace.h"

namespace cake {

const ClassInfo& GalleryClearing::classInfo() {
    static const ClassInfo info = ClassTable<GalleryClearing>("GalleryClearing")
                                      .field("ask", &GalleryClearing::ask)
                                      .handler("AskClear", &GalleryClearing::AskClear)
                                      .handler("ClearGallery", &GalleryClearing::ClearGallery)
                                      .handler("KeepGallery", &GalleryClearing::KeepGallery)
                                      .build();
    return info;
}

void GalleryClearing::AskClear() {
    require(ask, "ask").setActive(true);
}

void GalleryClearing::ClearGallery() {
    SceneObject& card = require(ask, "ask");
    // A second tap on yes while the card goes away clears nothing more.
    if (!card.activeInHierarchy()) return;
    // Hidden before the store is touched, so the card goes away even when clearing fails.
    card.setActive(false);
    std::string why;
    int removed = gallery().clear(why);
    // A negative result means failure and is logged with the store's reason; zero still counts as
    // cleared and is traced.
    if (removed < 0) {
        log().error("gallery: not cleared: " + why);
        return;
    }
    trace().emit("gallery", {{"action", "cleared"}, {"count", removed}});
}

void GalleryClearing::KeepGallery() {
    require(ask, "ask").setActive(false);
}

}  // namespace cake
