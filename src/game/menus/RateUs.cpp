/*
 * Decides at each start of the script whether to show the rate panel, using a counter shared for
 * the run and a stored flag that ends the prompting for good. GoingToStore sets that flag, and
 * start reads it before anything else.
 */
#include "game/menus/RateUs.h"

#include <string>

#include "engine/core/ClassTable.h"
#include "engine/core/SharedState.h"
#include "engine/services/Links.h"
#include "engine/services/Log.h"
#include "engine/services/StoredSettings.h"
#include "game/menus/LinkIds.h"

namespace cake {

const ClassInfo& RateUs::classInfo() {
    static const ClassInfo info = ClassTable<RateUs>("RateUs")
                                      .field("oth", &RateUs::oth)
                                      .handler("HideAllPanel", &RateUs::HideAllPanel)
                                      .handler("GoingToStore", &RateUs::GoingToStore)
                                      .build();
    return info;
}

void RateUs::start() {
    if (settings().getInt("RateUs") == 1) return;
    auto& counter = state().get<Visits>().counter;
    ++counter;
    log().info(std::to_string(counter));
    // The counter begins at 1, so the third start brings it to 4 and shows the panel. Going back
    // to 2 rather than 1 makes the next showing come after two more starts: 3, then 4.
    if (counter % 4 == 0) {
        counter = 2;
        require(oth, "oth").setActive(true);
    }
}

void RateUs::HideAllPanel() {
    require(oth, "oth").setActive(false);
}

// Written once the store is open, never for a tap that the grown-ups' gate turned back.
void RateUs::GoingToStore() {
    links().open(LinkIds::ids(state()).appId,
                 whileAlive([this] { settings().setInt("RateUs", 1); }));
}

}  // namespace cake
