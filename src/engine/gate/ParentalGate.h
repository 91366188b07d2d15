#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Vec3.h"
#include "engine/core/ObjectRef.h"
#include "engine/input/FrameStage.h"
#include "engine/services/Links.h"

namespace cake {

class Random;
class SceneObject;

// A gate for grown-ups in front of every link out of the game. It covers the scene with a
// request written out in words ("Tap the numbers" and "four, seven, two") beside a keypad of
// digits. Only the three numbers tapped in order hand the address to the system; a wrong number,
// the close button or the back key sends the child straight back to the game. A child who taps
// at random gets through about once in a thousand openings, a grown-up in three taps.
//
// A key counts only when the finger goes down and comes up on it, judged where it went down and
// where it lifted. For a moment after the gate opens it ignores every touch, so the second tap of
// a quick double tap on the control that opened it lands nowhere; and the keypad stands on the
// other side of the stage from that control. The scene goes on running underneath.
//
// The gate sits above the engine: the runtime puts it in front of touch routing as a frame stage.
class ParentalGate : public LinkGate, public FrameStage {
  public:
    static constexpr const char* kRootName = "ParentalGate";
    static constexpr int kDigits = 3;             // numbers to tap per opening
    static constexpr double kQuietSeconds = 0.6;  // touches ignored after opening (wall time)

    ParentalGate(FrameContext& frame, Random& random) : frame_(frame), random_(random) {}

    void ask(const std::string& url, std::function<void(bool passed)> done) override;
    // Runs at the very start of the frame, before touch routing: while the gate is open, it takes
    // every touch and the back key for itself.
    void run(FrameContext& frame) override;

    bool open() const { return shown_; }
    // The numbers asked for, in order; how many of them were tapped so far.
    const std::vector<int>& code() const { return code_; }
    int entered() const { return entered_; }
    // The quiet moment after opening is over: a press now counts.
    bool listening() const { return open() && quietLeft_ <= 0; }

    static std::string numberInWords(int n);  // 0..20

  private:
    enum class Spot { Nothing, Close, Key };
    struct Hit {
        Spot spot = Spot::Nothing;
        int digit = -1;
        bool operator==(const Hit&) const = default;
    };

    void build(bool keypadOnRight);
    Hit hitAt(Vec2 screen) const;
    void take(const Hit& hit);
    void showPressed(const Hit& hit, bool pressed);
    void close(bool passed);

    FrameContext& frame_;
    Random& random_;
    bool shown_ = false;
    ObjectRef root_;
    std::string url_;
    std::function<void(bool)> done_;
    std::vector<int> code_;
    int entered_ = 0;
    double quietLeft_ = 0;
    bool pressing_ = false;  // a press that began while we listened is under way
    Hit pressedOn_;
    std::array<Vec2, 10> keys_{};  // world position of each digit's key
    Vec2 close_;
};

}  // namespace cake
