/*
 * Shows a call-out with a sound on every second request to show it. The count is kept in the
 * stored settings, so it carries on from one run to the next. awake hides the call-out before the
 * first request, ShowCallOut decides by the count, and CloseCallOut and RateUs answer its buttons.
 * RateUs opens the link but leaves the call-out and the count as they are.
 */
#include "game/menus/RateUSDailouge.h"

#include "engine/audio/SoundSource.h"
#include "engine/core/ClassTable.h"
#include "engine/services/BuildSettings.h"
#include "engine/services/Links.h"
#include "engine/services/StoredSettings.h"

namespace cake {

const ClassInfo& RateUSDailouge::classInfo() {
    static const ClassInfo info = ClassTable<RateUSDailouge>("RateUSDailouge")
                                      .field("CallOut", &RateUSDailouge::CallOut)
                                      .field("aSrc", &RateUSDailouge::aSrc)
                                      .handler("ShowCallOut", &RateUSDailouge::ShowCallOut)
                                      .handler("CloseCallOut", &RateUSDailouge::CloseCallOut)
                                      .handler("RateUs", &RateUSDailouge::RateUs)
                                      .build();
    return info;
}

void RateUSDailouge::awake() {
    require(CallOut, "CallOut").setActive(false);
}

void RateUSDailouge::ShowCallOut() {
    // Wraps at the top of the range as the counter always has, instead of overflowing.
    int next = static_cast<int>(static_cast<unsigned>(settings().getInt("ratecount")) + 1u);
    settings().setInt("ratecount", next);
    // A stored 4 has just become 5, so nothing shows; the next request makes it 6 and the call-out
    // appears. The test against zero also holds for negative counts after a wrap, where an odd
    // number leaves -1.
    if (settings().getInt("ratecount") % 2 != 0) return;
    require(CallOut, "CallOut").setActive(true);
    require<SoundSource>(require(aSrc, "aSrc")).play();
}

void RateUSDailouge::CloseCallOut() {
    require(CallOut, "CallOut").setActive(false);
}

void RateUSDailouge::RateUs() {
    links().open(build().appDetailsAddress());
}

}  // namespace cake
