#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"

namespace cake {

// One sprite clip: pictures shown in turn at `fps`, once or over and over.
struct SpriteClip {
    std::string name;
    std::vector<std::string> frames;
    float fps = 12;
    bool loop = true;

    double length() const { return fps > 0 ? static_cast<double>(frames.size()) / fps : 0; }
};

// The sprite toolkit's animation player. It shows a clip's frames through the object's
// SpriteRenderer (or, lacking one, its UiImage), advancing in the simulation stage by each
// frame's game time from the frame it was started in.
//
// Two flags, as the scenes read them: playing, and paused. Pausing keeps playing set, so "is the
// mixing animation playing (paused or not)?" is one question. A clip that plays once calls the
// completion handler a single time when it reaches its end, with the last picture left showing
// and playing cleared; a looping clip never completes.
class SpriteAnimator : public Component {
  public:
    static const ClassInfo& classInfo();

    std::vector<SpriteClip> clips;
    std::string defaultClip;   // empty: the first clip
    bool playOnStart = false;  // play the default clip when the object is first active

    // The default clip from its first frame; no effect while that clip already plays (paused or
    // not), so a step that runs every frame can call it freely.
    void play();
    // Another clip by name; false (and nothing changes) when there is no such clip.
    bool play(std::string_view clipName);
    void pause();
    void resume();
    void stop();
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }

    // One handler, replacing any set before.
    void setCompletionHandler(std::function<void()> handler) { onComplete_ = std::move(handler); }
    // Called once, after the completion handler, when the clip playing now reaches its end;
    // dropped unheard if it is stopped or another clip starts first.
    void whenClipEnds(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

    const SpriteClip* currentClip() const {
        return current_ >= 0 && current_ < static_cast<int>(clips.size())
                   ? &clips[static_cast<size_t>(current_)]
                   : nullptr;
    }
    int currentFrame() const { return frame_; }
    double clipTime() const { return time_; }
    const SpriteClip* findClip(std::string_view name) const;
    const SpriteClip* defaultClipInfo() const;

    void onActivated() override;
    // A copy plays on as the original did, but a completion handler belongs to whoever set it.
    void onCopied() override {
        onComplete_ = nullptr;
        listeners_.clear();
    }
    bool ticks() const override { return true; }
    void tick(float dt) override;

  private:
    void start(const SpriteClip& clip);
    void show(int frame);

    // An index, not a pointer: a script may add clips while one plays.
    int current_ = -1;
    double time_ = 0;
    int frame_ = -1;
    bool playing_ = false;
    bool paused_ = false;
    bool startedOnce_ = false;
    std::function<void()> onComplete_;
    std::vector<std::function<void()>> listeners_;
};

}  // namespace cake
