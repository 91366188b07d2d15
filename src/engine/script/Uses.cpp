/*
 * Looks up a script's declared objects by name through its host, afresh on each request, so no
 * object pointer is kept.
 */
#include "engine/script/Uses.h"

#include <stdexcept>

#include "engine/script/Script.h"
#include "engine/script/ScriptHost.h"

namespace cake {

SceneObject* UsedObject::findObject() const {
    // Asking before bind() throws a logic_error, which a catch for MissingObject does not take.
    if (!owner_) throw std::logic_error("object \"" + std::string(name_) + "\" asked for unbound");
    return owner_->host().scene().find(name_);
}

SceneObject& UsedObject::object() const {
    if (auto* o = findObject()) return *o;
    throw MissingObject("no active object \"" + std::string(name_) + "\"");
}

void UsedObject::noComponent(const SceneObject& object, const std::string& type) {
    throw MissingObject("\"" + object.name() + "\" has no " + type);
}

}  // namespace cake
