#pragma once

namespace cake {

class ClassRegistry;

// Every component the engine itself offers to scene files.
void registerEngineClasses(ClassRegistry& registry);

}  // namespace cake
