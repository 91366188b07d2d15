#pragma once

#include <string>

#include "platform/core/ClassInfo.h"
#include "platform/core/Component.h"
#include "platform/core/Vec3.h"

namespace cake {

// Draws one picture (an SVG of assets/art, by name) centred on its object.
class SpriteRenderer : public Component {
public:
    static const ClassInfo& classInfo();

    std::string image;
    int sortingOrder = 0;
    Color color;  // tint and alpha
    bool flipX = false;
    bool flipY = false;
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
    Color color{0.35f, 0.2f, 0.25f, 1};
    int sortingOrder = 50;
    bool bold = true;
    Color outline{1, 1, 1, 0};  // alpha 0: no outline
};

}  // namespace cake
