/*
 * Checks built scene trees against the objects their components' class tables declare. One walk
 * gathers the objects by name and the components, then each component's table and those of the
 * classes it attaches are checked. Faults are collected rather than thrown, and hold raw component
 * pointers valid only while the trees live.
 */
#include "engine/scenefile/DeclaredObjects.h"

#include <map>

#include "engine/core/ClassInfo.h"

namespace cake {

std::vector<DeclaredObjectFault> missingDeclaredObjects(
    const std::vector<std::unique_ptr<SceneObject>>& roots) {
    std::multimap<std::string, const SceneObject*, std::less<>> byName;
    std::vector<Component*> components;
    for (auto& root : roots)
        root->forEachInTree([&](SceneObject& o) {
            byName.emplace(o.name(), &o);
            for (auto& c : o.components()) components.push_back(c.get());
        });

    std::vector<DeclaredObjectFault> faults;
    auto check = [&](Component* c, const ClassInfo& info, const std::string& by) {
        for (auto& use : info.uses) {
            if (use.kept) continue;
            auto [first, last] = byName.equal_range(use.name);
            if (first == last) {
                faults.push_back({c, by + "no object \"" + use.name + "\" in the scene"});
                continue;
            }
            bool fits = false;
            // Names may repeat, so one fitting object among those sharing the name is enough.
            for (auto it = first; it != last && !fits; ++it) fits = use.fits(*it->second);
            if (!fits) faults.push_back({c, by + "\"" + use.name + "\" has no " + use.type});
        }
    };
    for (auto* c : components) {
        check(c, c->classInfo(), "");
        // One level only: what an attached class itself attaches is not followed.
        for (const ClassInfo* attached : c->classInfo().attaches)
            check(c, *attached, "for the " + attached->name + " it attaches, ");
    }
    return faults;
}

}  // namespace cake
