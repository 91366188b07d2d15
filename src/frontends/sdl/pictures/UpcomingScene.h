#pragma once

#include <future>
#include <string>
#include <vector>

#include "frontends/sdl/pictures/ImageLibrary.h"

namespace cake {

class Engine;
class StageRenderer;

// Prefetch of the next scene: while a scene plays, the one the game's flow says comes next is read
// from its file in the background and its pictures are rasterised into the disk picture cache on
// one core, so that the change of scene finds them ready. It waits a second into each scene first,
// counted once no cover hides the scene: a scene's own start comes before any work for the next,
// and the lifted cover's texture is evicted before the next scene's are made.
class UpcomingScene {
  public:
    static constexpr int kSettleFrames = 60;

    UpcomingScene() = default;
    UpcomingScene(const UpcomingScene&) = delete;
    UpcomingScene& operator=(const UpcomingScene&) = delete;
    ~UpcomingScene();

    // Once a frame, after it is presented.
    void frame(Engine& engine, StageRenderer& stage);

  private:
    std::string sceneKey_;
    int frames_ = 0;
    bool asked_ = false;
    struct Art {
        ImageLibrary::Wants wants;
        std::vector<std::string> shownFirst;  // by its first frame, from the top down
    };
    std::future<Art> art_;
};

}  // namespace cake
