#pragma once

#include "engine/script/Script.h"

namespace cake {

// The main menu's greeting: the title and the girl slide in, the buttons pop up, the sparkles
// start, and the title keeps gently pulsing. Also the play and privacy buttons.
class MainMenu : public Script {
  public:
    static const ClassInfo& classInfo();

    void start() override;
    void TextEffect();
    void PlayButton();
    TimedRoutine WaitPlay();
    void PrivacyButton();
};

}  // namespace cake
