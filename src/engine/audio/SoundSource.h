#pragma once

#include <string>

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"

namespace cake {

// A sound on an object ("BtnSound", the background music). Scripts play and stop it; whether
// anything is heard is the listener volume's business.
class SoundSource : public Component {
  public:
    static const ClassInfo& classInfo();

    std::string clip;
    bool loop = false;
    bool playOnAwake = false;
    float volume = 1;

    void play();
    void stop();
    bool isPlaying() const;

    void onActivated() override;
    void onDeactivated() override;
    void onRemoved() override;
};

}  // namespace cake
