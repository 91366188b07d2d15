#pragma once

namespace cake {

// Counts whole rounds of the game: a round is one cake, from leaving the main menu (build index
// 1) for the cooking scenes after it to coming back to the menu. The demo robot's `--rounds`
// stops the run after that many.
class RoundCounter {
  public:
    static constexpr int kMainMenu = 1;

    // The build index of the scene loaded now; call it once a frame.
    void see(int buildIndex) {
        if (buildIndex == kMainMenu) {
            if (away_) ++done_;
            away_ = false;
        } else if (buildIndex > kMainMenu) {
            away_ = true;  // a cooking scene; the splash, before the menu, starts no round
        }
    }
    int done() const { return done_; }

  private:
    bool away_ = false;
    int done_ = 0;
};

}  // namespace cake
