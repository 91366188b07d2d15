#pragma once

#include <string>

#include "engine/base/Vec3.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"

namespace cake {

// How a sprite meets the sprite masks of the scene: one drawn visible outside masks loses what lies
// under a mask, one drawn visible inside them keeps only that.
enum class MaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

// Draws one picture (an SVG of assets/art, by name) centred on its object.
class SpriteRenderer : public Component {
  public:
    static const ClassInfo& classInfo();

    std::string image;
    int sortingOrder = 0;
    Color color;  // tint and alpha
    bool flipX = false;
    bool flipY = false;
    MaskInteraction maskInteraction = MaskInteraction::None;
};

// A user-interface picture; with a fill amount below 1 only that share of it is drawn, from the
// left (a loading bar).
class UiImage : public Component {
  public:
    static const ClassInfo& classInfo();

    std::string image;
    int sortingOrder = 100;
    Color color;

    float fillAmount() const { return fill_; }
    void setFillAmount(float f);

  private:
    float fill_ = 1;
};

// A line of text drawn with the game's font.
class TextMesh : public Component {
  public:
    static const ClassInfo& classInfo();

    std::string text;
    float size = 0.5f;  // letter height in world units
    static constexpr std::size_t kMostTextBytes = 1000;
    Color color{0.35f, 0.2f, 0.25f, 1};
    int sortingOrder = 50;
    bool bold = true;
    Color outline{1, 1, 1, 0};  // alpha 0: no outline
};

}  // namespace cake
