#pragma once

#include <string>

#include "engine/core/ClassInfo.h"
#include "robot/Gesture.h"

namespace cake {

class ClassRegistry;

// What one folder of the game brings to it: the classes its scene files may name, and the guide
// the demo robot (and the idle hand) follows in each of its scenes. Each folder has one
// registration function that says both; src/game/GameClasses.cpp lists the folders.
class GameParts {
  public:
    // Either side may be left out by a caller that wants only the other.
    GameParts(ClassRegistry* classes, SceneGuides* guides) : classes_(classes), guides_(guides) {}

    void add(const ClassInfo& info);
    void guide(const std::string& scene, NextTouch next);

  private:
    ClassRegistry* classes_;
    SceneGuides* guides_;
};

using FolderRegistration = void (*)(GameParts&);

}  // namespace cake
