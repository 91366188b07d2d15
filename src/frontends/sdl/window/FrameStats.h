#pragma once

#include <string>
#include <vector>

namespace cake {

// Frame times of a run in a window, kept per scene. A frame is what the player waits for: from
// the end of the pause before it to the moment its picture has been handed to the screen,
// presenting included (a GL driver does most of its drawing there). The run's very first frame
// is start-up (the driver sets itself up in it) and is kept apart.
class FrameStats {
  public:
    struct Summary {
        long frames = 0;
        double medianMs = 0, p99Ms = 0, worstMs = 0;
        double medianPresentMs = 0;  // of that, the time spent in presenting
    };
    struct SceneSummary {
        std::string scene;
        Summary figures;
    };

    void add(const std::string& scene, float frameMs, float presentMs);
    double firstFrameMs() const { return first_; }

    Summary overall() const;
    // In the order the scenes were first shown; a scene shown twice keeps one entry.
    std::vector<SceneSummary> perScene() const;

    // The value at fraction `q` (0..1) of the sorted times: the nearest rank, so the 99th
    // percentile of 100 frames is the 99th slowest, not an average of neighbours.
    static double quantile(std::vector<float> times, double q);

  private:
    struct Times {
        std::string scene;
        std::vector<float> frame, present;
    };
    static Summary summarise(const std::vector<float>& frame, const std::vector<float>& present);
    std::vector<Times> scenes_;
    bool seenFirst_ = false;
    double first_ = 0;
};

}  // namespace cake
