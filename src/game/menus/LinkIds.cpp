/*
 * Fills one Ids record in the shared state from the scene's fields or the build settings; other
 * scripts read it back through ids().
 */
#include "game/menus/LinkIds.h"

#include "engine/core/ClassTable.h"
#include "engine/core/SharedState.h"
#include "engine/services/BuildSettings.h"

namespace cake {

LinkIds::Ids& LinkIds::ids(SharedState& state) {
    return state.get<Ids>();
}

const ClassInfo& LinkIds::classInfo() {
    static const ClassInfo info = ClassTable<LinkIds>("LinkIds")
                                      .field("myprivacypolicy", &LinkIds::myprivacypolicy)
                                      .field("moreGamesPlayStore", &LinkIds::moreGamesPlayStore)
                                      .build();
    return info;
}

void LinkIds::awake() {
    Ids& links = ids(state());
    // A field set in the scene wins over the build settings. appId has no such field, so it comes
    // from the build alone.
    links.PrivacyPolicy = myprivacypolicy.empty() ? build().privacyPolicy : myprivacypolicy;
    links.appId = build().appDetailsAddress();
    links.moreGames = moreGamesPlayStore.empty() ? build().moreGames : moreGamesPlayStore;
}

}  // namespace cake
