#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/TestGame.h"

namespace cake {
class OffscreenCanvas;
}

namespace cake::test {

// Looks at the game as the child sees it: whether an object's picture changes anything on the
// screen, drawn through the real stage renderer with the real art. A prop waiting out of view or
// behind foreground furniture changes nothing.
class StageSight {
  public:
    // Looks through a screen of this size (the game's camera is set to it): a wider or narrower
    // window shows more room round the stage, where only the frame may be seen.
    StageSight(TestGame& game, int width, int height);
    ~StageSight();

    // The frame drawn with and without the object's own picture differs somewhere.
    bool shows(const std::string& name);

    // Where the object's own picture or line of text changes the frame: the screen box (pixels,
    // right and bottom exclusive) of every pixel it changes; empty when it changes none.
    struct Box {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool empty() const { return right <= left || bottom <= top; }
        bool overlaps(const Box& o) const {
            return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
        }
        bool inside(const Box& o) const {
            return left >= o.left && right <= o.right && top >= o.top && bottom <= o.bottom;
        }
    };
    Box drawnBox(const std::string& name);
    // The frame as it is now, drawn; its colour at a pixel as 0xRRGGBB.
    void draw();
    unsigned rgbAt(int x, int y) const;

  private:
    TestGame& game_;
    std::unique_ptr<OffscreenCanvas> canvas_;
};

// The screens a scene is looked at through: the stage's own shape, a narrower and a wider one.
inline constexpr std::pair<int, int> kScreenShapes[] = {{1280, 720}, {960, 720}, {1680, 720}};

// A moment of a scene's run, how to reach it from the one before, and what must and must not
// show then.
struct SightMoment {
    const char* name;
    std::function<void()> reach;
    std::vector<std::string> hidden, shown;
};

// Reaches each moment in turn and looks.
void expectSights(StageSight& sight, const std::vector<SightMoment>& moments);

}  // namespace cake::test
