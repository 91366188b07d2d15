#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/SpriteAnimator.h"
#include "engine/audio/SoundSource.h"
#include "engine/base/Vec3.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/script/Script.h"
#include "engine/script/Uses.h"
#include "engine/ui/ToolkitButton.h"
#include "game/kitchen/ActionEvent.h"

namespace cake {

// The one touch script that lets a child pick a prop up and bring it where it is used: an
// ingredient or the mixer to the bowl, the bowl into the oven, the cream bag over the cake. The
// prop follows the finger; what happens when it reaches its target, or is let go short of it, is
// a rule keyed by the prop's name. A prop no rule names only follows the finger.
//
// A touch is held, for the rules, on every frame the finger is on the glass: the press frame and
// the release frame too. So a quick flick that lifts over the bowl pours, instead of gliding back
// because the lift came before the next drag step; and the press frame moves the prop only as far
// as the finger has moved since it landed, so it never jumps.
class Drag : public Script {
  public:
    static const ClassInfo& classInfo();
    // Where a prop in the hand is drawn: above the props, the furniture, the decorations and the
    // next button, below the pause card.
    static constexpr int kHeldOrder = 200;

    Vec3 offset;  // the prop's position minus the point the finger landed on
    // What the ingredient's pouring sound plays: the four powders share one sound, but each
    // sounds like itself. Empty: the sound's own clip.
    std::string pourClip;
    // Whoever wants to hear of a press, a drag step or a release; nothing in the game listens yet.
    ActionEvent ActionDownEvent;
    ActionEvent ActionMoveEvent;
    ActionEvent ActionUpEvent;

    Uses<SoundSource> pickUpSound;
    // The batter's: where a pour or the mixing goes, and what it sounds like.
    Uses<SceneObject> batterScene;
    Uses<SoundSource> flourSound, milkSound, eggSound, mixerSound;
    Uses<SpriteAnimator> mixingLayer;
    // The oven's: the hints and the button the bowl in the oven hands on to.
    Uses<SceneObject> indication, indication2;
    Uses<ToolkitButton> onBtn;
    // The filling's.
    Uses<SceneObject> fillingScene;
    Uses<SoundSource> fillingSound;
    Uses<SpriteAnimator> cakeCream;
    Uses<ParticleEmitter> creamParticls;

    // The objects the rule for a prop of that name finds in its scene, for the scene checks.
    static std::vector<std::string> looksUpFor(std::string_view prop);

    void onTouchDown() override;
    void onTouchDrag() override;
    void onTouchUp() override;
    // Taken off (or hidden) while a finger holds it: the release never comes, so the cursor
    // comes back and the prop goes back to its place in the drawing order here.
    void onDisable() override;

  private:
    void dragStep();
    void dragRule();
    void releaseRule();
    // Pours, drops and holds all start with the prop where the finger put it.
    void removeSelf();
    bool gone() const { return removed(); }
    // The held prop is drawn above everything on the stage (the furniture and the decorations
    // too) and goes back to its own place in the drawing order when the hold ends, however it
    // ends.
    void lift();
    void putDown();

    bool held_ = false;
    std::optional<int> restingOrder_;
};

}  // namespace cake
