/*
 * Moves a loading bar forward by a fixed step each frame in two runs, with a timed hold between
 * them. The update loop and the play_it routine take turns through fill_bar: the loop clears it at
 * the midway mark, and the routine sets it again after the wait.
 */
#include "game/flow/loading_screen.h"

#include "engine/core/ClassTable.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/Log.h"

namespace cake {

const ClassInfo& loading_screen::classInfo() {
    static const ClassInfo info = ClassTable<loading_screen>("loading_screen")
                                      .field("midway_object", &loading_screen::midway_object)
                                      .field("bar", &loading_screen::bar)
                                      .routine("play_it", &loading_screen::play_it)
                                      .build();
    return info;
}

void loading_screen::start() {
    fill_bar = true;
    show_it = true;
    go_next = true;
}

// Counted in frames, not time: the cover is meant to feel the same length on every device.
void loading_screen::update() {
    auto& image = require<UiImage>(require(bar, "bar"));
    // Nothing moves during the hold or once the bar is full.
    if (!(image.fillAmount() < 1) || !fill_bar) return;
    image.setFillAmount(image.fillAmount() + kFillPerFrame);
    // From an empty bar, 106 frames reach 0.742 and pass this mark; show_it keeps the hold from
    // starting twice.
    if (image.fillAmount() > kMidwayMark && show_it) {
        require(midway_object, "midway_object").setActive(true);
        fill_bar = false;
        show_it = false;
        startRoutine("play_it");
    }
    if (image.fillAmount() > kFullMark && go_next) {
        log().info("working well");
        image.setFillAmount(1);
        object().setActive(false);
        go_next = false;
    }
}

TimedRoutine loading_screen::play_it() {
    co_await wait(kMidwayHold);
    fill_bar = true;
}

}  // namespace cake
