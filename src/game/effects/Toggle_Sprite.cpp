#include "game/effects/Toggle_Sprite.h"

#include "engine/audio/SoundSource.h"
#include "engine/core/ClassTable.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/Random.h"

namespace cake {

const ClassInfo& Toggle_Sprite::classInfo() {
    static const ClassInfo info = ClassTable<Toggle_Sprite>("Toggle_Sprite")
                                      .images("spritesToToggle", &Toggle_Sprite::spritesToToggle)
                                      .field("onOffAfterTime", &Toggle_Sprite::onOffAfterTime)
                                      .field("onOffRandomly", &Toggle_Sprite::onOffRandomly)
                                      .field("minRange", &Toggle_Sprite::minRange)
                                      .field("maxRange", &Toggle_Sprite::maxRange)
                                      .routine("Toggle", &Toggle_Sprite::Toggle)
                                      .build();
    return info;
}

void Toggle_Sprite::onEnable() {
    // One draw per enabled period: every interval until the next enabling is the same.
    if (onOffRandomly) onOffAfterTime = random().range(minRange, maxRange);
    startRoutine("Toggle");
}

// Switching the script itself off and on must not leave two blinks running over each other.
void Toggle_Sprite::onDisable() {
    stopAllRoutines();
}

void Toggle_Sprite::show(bool spriteRenderer, size_t entry) {
    if (spritesToToggle.size() < 2) throw MissingObject("spritesToToggle needs two pictures");
    const std::string& picture = spritesToToggle[entry];
    if (spriteRenderer) {
        require<SpriteRenderer>(object()).image = picture;
        return;
    }
    auto* image = object().get<UiImage>();
    if (!image)
        throw MissingObject("\"" + object().name() +
                            "\" has neither a SpriteRenderer nor a UiImage");
    image->image = picture;
}

TimedRoutine Toggle_Sprite::Toggle() {
    // The enabling step leaves the picture as it was: an object hidden while showing the
    // alternate keeps it until the resting picture's turn comes round.
    for (;;) {
        co_await wait(onOffAfterTime);
        bool spriteRenderer = object().get<SpriteRenderer>() != nullptr;
        show(spriteRenderer, 1);
        co_await wait(onOffAfterTime);
        show(spriteRenderer, 0);
        if (auto* sound = object().get<SoundSource>()) sound->play();
    }
}

}  // namespace cake
