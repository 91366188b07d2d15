#pragma once

#include <string>

#include "engine/scenefile/ClassRegistry.h"

namespace cake {

// Every class a scene file may name, and what it may set and call on each, read from the class
// tables themselves so it says what the game accepts today:
//
//     SceneTwo (script)
//       field myText: object
//       handler ONBtn_Func
//       routine WaitNext
//       uses ONBtn: ToolkitButton
//       keeps MainObject: object
//       attaches EatScript2
std::string classReference(const ClassRegistry& registry);

}  // namespace cake
