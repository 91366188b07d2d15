#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Vec3.h"

namespace cake {

class Scene;
class SceneObject;

// Takes a still picture of part of the scene as it stands: only the objects asked for (with
// everything beneath them), so what plays over them (bursts, a banner, the pause button, the
// grown-ups' gate, a flash) stays out of it. The front end that draws the game makes it; a run
// that draws nothing has none.
class Photographer {
  public:
    struct Shot {
        std::vector<const SceneObject*> subjects;  // drawn in their scene order and sorting
        Vec2 min, max;                             // the world area the picture shows
        int height = 512;                          // pixels; the width follows the area's shape
    };

    virtual ~Photographer() = default;
    // Begins drawing the pictures `shot` will need beside the game, where the front end can (a
    // window, whose frames must not wait for them); take() then waits only for what is not done.
    virtual void prepare(const Scene&, const Shot&) {}
    // Whether what prepare() began is done; always, where it began nothing.
    virtual bool prepared() const { return true; }
    // The picture as PNG bytes, drawn at its own size (never a smaller frame enlarged); nothing,
    // and why, when it cannot be made.
    virtual std::optional<std::string> take(const Scene& scene, const Shot& shot,
                                            std::string& why) = 0;
};

// For a run that draws nothing (tests of the game without pictures): no picture is ever taken.
class NoPhotographer : public Photographer {
  public:
    std::optional<std::string> take(const Scene&, const Shot&, std::string& why) override {
        why = "this run draws no pictures";
        return std::nullopt;
    }
};

}  // namespace cake
