/*
 * Prints the class tables as indented text, one block per class with its fields, handlers,
 * routines, used objects and attached classes beneath. Classes come out sorted by name, because
 * registry.all() walks a sorted map, not in the order they were registered.
 */
#include "engine/scenefile/ClassReference.h"

namespace cake {

std::string classReference(const ClassRegistry& registry) {
    std::string out;
    for (const ClassInfo* c : registry.all()) {
        out += c->name + (c->isScript ? " (script)\n" : " (component)\n");
        for (auto& [name, field] : c->fields) out += "  field " + name + ": " + field.kind + "\n";
        for (auto& [name, _] : c->handlers) out += "  handler " + name + "\n";
        for (auto& [name, _] : c->routines) out += "  routine " + name + "\n";
        for (auto& use : c->uses)
            out +=
                std::string(use.kept ? "  keeps " : "  uses ") + use.name + ": " + use.type + "\n";
        for (const ClassInfo* attached : c->attaches) out += "  attaches " + attached->name + "\n";
    }
    return out;
}

}  // namespace cake
