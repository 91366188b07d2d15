/*
 * Reads a component's class name from its class table, empty while none is set.
 */
#include "engine/core/Component.h"

#include "engine/core/ClassInfo.h"

namespace cake {

std::string_view Component::typeName() const {
    return info_ ? std::string_view(info_->name) : "";
}

}  // namespace cake
