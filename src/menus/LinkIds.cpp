/*
 * Settles in awake which addresses the menus' links use and keeps them in static strings, so that
 * other code can read them without finding the object.
 */
#include "menus/LinkIds.h"

#include "platform/core/ClassTable.h"
#include "platform/services/BuildSettings.h"

namespace cake {

std::string LinkIds::appId;
std::string LinkIds::PrivacyPolicy;
std::string LinkIds::moreGames;

const ClassInfo& LinkIds::classInfo() {
    static const ClassInfo info = ClassTable<LinkIds>("LinkIds")
                                      .field("myprivacypolicy", &LinkIds::myprivacypolicy)
                                      .field("moreGamesPlayStore", &LinkIds::moreGamesPlayStore)
                                      .build();
    return info;
}

void LinkIds::awake() {
    PrivacyPolicy = myprivacypolicy.empty() ? build().privacyPolicy : myprivacypolicy;
    // Unlike the other two, this one has no scene field that could replace the build settings'
    // address.
    appId = build().appDetailsAddress();
    moreGames = moreGamesPlayStore.empty() ? build().moreGames : moreGamesPlayStore;
}

}  // namespace cake
