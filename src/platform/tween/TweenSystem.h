#pragma once

namespace cake {

class SceneObject;

// Runs every TweenRequest of the scene (move, scale, rotate).
class TweenSystem {
public:
    void step(float dt);
    // The object is going away: its tweens end without finishing.
    void forget(SceneObject& object);
    void clear();
};

}  // namespace cake
