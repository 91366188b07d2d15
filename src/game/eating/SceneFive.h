#pragma once

#include "engine/script/Script.h"

namespace cake {

// The last step: the decorated cake from the decorating scene settles in with a banner, bursts
// and praise, then the child eats it bite by bite. After ten bites the end buttons spring in:
// eat the same cake again, rate the game, or go back to the menu for a new one.
class SceneFive : public Script {
  public:
    static const ClassInfo& classInfo();

    ObjectRef plainCake;  // the decorating scene's bare cake, for a visit that brought none

    void start() override;
    void update() override;

    TimedRoutine Eat_Again_Btn();
    void HomeBtn();
    TimedRoutine WaitHome();
    void ReplayBtn();
    TimedRoutine WaitReplay();
    void RateBtn();

  private:
    TimedRoutine Opening();
    void serveThePlainCakeIfNoneCame();
    void serveForEating(SceneObject& cake);
    void letTheCrumbsFall();
};

}  // namespace cake
