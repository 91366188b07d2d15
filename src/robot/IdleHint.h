#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/ObjectRef.h"
#include "engine/input/FrameStage.h"
#include "robot/Gesture.h"

namespace cake {

class SharedState;

// The idle hand. When a step waits for the child and nothing has touched the glass for a while,
// or right after a try that did not work, a pointing hand plays the gesture the scene's guide
// would have the demo robot play, slowly and over again: for a drag it presses on the prop,
// carries it along the way and lifts over the target; for a tap it taps; a hold is held. It goes
// at the first touch and comes back after the next quiet spell.
//
// It shows only where a press would reach something drawn under the hand: a card, the loading
// cover or the pause button standing in front of that spot takes the touch itself (and is drawn
// over the hand), and so does the overlay in front of the whole scene (`covered`, the grown-ups'
// gate). The hand has no collider, so it never takes a touch; it is an object of the scene and
// goes with it. Each time it comes or goes it writes a `hint` trace line.
class IdleHint : public FrameStage {
  public:
    static constexpr double kQuietSeconds = 3.0;
    // After a failed try: long enough to see the prop settle back first.
    static constexpr double kAfterFailedTry = 0.4;
    // A guide is asked a few times a second, as the robot asks it, not in every frame; a touch
    // is seen in the frame it comes.
    static constexpr double kLookEvery = 0.25;
    // Over every prop and button of a scene, under its cards (from 209), the pause button (230)
    // and the loading cover (1000).
    static constexpr int kSortingOrder = 200;
    static constexpr const char* kHandName = "IdleHand";

    // `state`: where scripts leave their IdleHintCue. `guides`: the scenes the hand serves.
    IdleHint(SharedState& state, SceneGuides guides, std::function<bool()> covered);

    void run(FrameContext& frame) override;

    // What the hand shows now, if it shows.
    const std::optional<Gesture>& shown() const { return shown_; }

  private:
    std::optional<Gesture> pointable(const Scene& scene) const;
    void show(FrameContext& frame, const Gesture& gesture);
    void hide(FrameContext& frame);
    void animate(double sinceShown);

    SharedState& state_;
    SceneGuides guides_;
    std::function<bool()> covered_;
    std::optional<Gesture> wanted_;  // what the guide says now, untouched
    std::optional<Gesture> shown_;
    double quietSince_ = 0;
    double shownAt_ = 0;
    double nextLook_ = 0;
    ObjectRef hand_;
    bool hangs_ = false;  // from above, for a spot near the top
    std::string sceneName_;
    int sceneIndex_ = -1;
};

}  // namespace cake
