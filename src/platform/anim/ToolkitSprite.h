#pragma once

#include <string>

#include "platform/core/ClassInfo.h"
#include "platform/core/Component.h"

namespace cake {

// The sprite toolkit's way of showing a picture by name; it draws through the SpriteRenderer on
// the same object, which the scene file must give it. A `sprite` set in the file wins over the
// renderer's own image once the object is first active.
class ToolkitSprite : public Component {
public:
    static const ClassInfo& classInfo();

    std::string sprite;

    void setSprite(std::string name);
    void onActivated() override;

private:
    bool applied_ = false;
};

}  // namespace cake
