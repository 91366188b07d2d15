#pragma once

#include <map>
#include <string>

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"

namespace cake {

// The sprite toolkit's way of showing a picture by name; it draws through the SpriteRenderer on
// the same object, which the scene file must give it. A `sprite` set in the file wins over the
// renderer's own image once the object is first active.
//
// Like a toolkit's sprite collection, `names` maps the names scripts set (e.g. "door-open") to
// the pictures that show them; a name it does not list is taken as a picture's own name.
class ToolkitSprite : public Component {
  public:
    static const ClassInfo& classInfo();

    std::string sprite;
    std::map<std::string, std::string> names;

    // The picture a sprite name shows.
    const std::string& pictureOf(const std::string& name) const;

    void setSprite(std::string name);
    void onActivated() override;

  private:
    bool applied_ = false;
};

}  // namespace cake
