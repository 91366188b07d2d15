/*
 * Looks up a component's class name in its class table, giving an empty name while no table is
 * set; the view points into the table, so it lasts only as long as that does.
 */
#include "platform/core/Component.h"

#include "platform/core/ClassInfo.h"

namespace cake {

std::string_view Component::typeName() const {
    return info_ ? std::string_view(info_->name) : "";
}

}  // namespace cake
