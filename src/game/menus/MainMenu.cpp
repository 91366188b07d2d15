/*
 * Plays the menu's opening in staggered steps, then leaves the scene to its button handlers. Both
 * slides run inside routines, because something has to follow them: each ends by asking for the
 * title's pulse. The buttons' scale-ups are plain tweens that nothing here waits for. PlayButton
 * reaches the next scene through the WaitPlay routine.
 */
#include "game/menus/MainMenu.h"

#include "engine/core/ClassTable.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/services/BuildSettings.h"
#include "engine/services/Links.h"
#include "engine/tween/TweenSystem.h"

namespace cake {

const ClassInfo& MainMenu::classInfo() {
    static const ClassInfo info = ClassTable<MainMenu>("MainMenu")
                                      .handler("TextEffect", &MainMenu::TextEffect)
                                      .handler("PlayButton", &MainMenu::PlayButton)
                                      .routine("WaitPlay", &MainMenu::WaitPlay)
                                      .handler("PrivacyButton", &MainMenu::PrivacyButton)
                                      .uses("Text", &MainMenu::text)
                                      .uses("girl", &MainMenu::girl)
                                      .uses("PlayBtn", &MainMenu::playBtn)
                                      .uses("PrivacyBtn", &MainMenu::privacyBtn)
                                      .uses("BgParticls1", &MainMenu::bgParticls1)
                                      .uses("BgParticls2", &MainMenu::bgParticls2)
                                      .uses("CakeParticls", &MainMenu::cakeParticls)
                                      .uses("CakeParticls1", &MainMenu::cakeParticls1)
                                      .build();
    return info;
}

void MainMenu::start() {
    // The title's slide is due to end at 0.8 + 0.3 = 1.1 s, when the pulse begins; the girl's ends
    // at 1.2 + 0.3 = 1.5 s and asks again.
    startRoutine(pulseAfter(tween(*text, TweenRequest::moveTo(-0.9800554f, -2.758924f)
                                             .time(0.3f)
                                             .after(0.8f)
                                             .easing(Ease::Spring))));
    // mainMenuNextTouch taps play only once this scale has reached 0.99, so a smaller end value
    // would leave the guide waiting.
    tweens().run(*playBtn, TweenRequest::scaleTo(1, 1).time(0.5f).after(1.0f).easing(Ease::Spring));
    tweens().run(*privacyBtn,
                 TweenRequest::scaleTo(1, 1).time(0.5f).after(1.3f).easing(Ease::Spring));
    startRoutine(pulseAfter(tween(
        *girl,
        TweenRequest::moveTo(1.621672f, -1.458062f).time(0.3f).after(1.2f).easing(Ease::Spring))));
    // Pointers let the loop play the members themselves, not copies of them.
    for (auto* burst : {&bgParticls1, &bgParticls2, &cakeParticls, &cakeParticls1})
        (*burst)->play();
}

TimedRoutine MainMenu::pulseAfter(Wait slide) {
    // On false the routine ends without asking for the pulse.
    bool slidIn = co_await slide;
    if (slidIn) TextEffect();
}

// Asked for twice (after the title's and the girl's slide); the second request is the same as
// the running pulse and does not disturb it.
void MainMenu::TextEffect() {
    tweens().run(*text, TweenRequest::scaleTo(1.05f, 1.05f)
                            .time(0.3f)
                            .easing(Ease::Spring)
                            .looping(LoopType::PingPong));
}

void MainMenu::PlayButton() {
    // Started by its registered name, so this string must match the one in classInfo.
    startRoutine("WaitPlay");
}

TimedRoutine MainMenu::WaitPlay() {
    co_await wait(0.5);
    loadScene("Scene1");
}

void MainMenu::PrivacyButton() {
    // Opens the build's address directly; a myprivacypolicy set on LinkIds does not change this
    // button.
    links().open(build().privacyPolicy);
}

}  // namespace cake
