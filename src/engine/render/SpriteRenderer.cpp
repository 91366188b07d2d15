/*
 * Describes the sprite, interface picture and text components to the class table, so that their
 * fields can be read from data. Values that need a check get it here: the fill amount is clamped
 * by its setter and the text length is tested by a validator.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/ClassTable.h"

namespace cake {

const ClassInfo& SpriteRenderer::classInfo() {
    // The mask names stand in the same order as the values of MaskInteraction; keep the two in
    // step.
    static const ClassInfo info =
        ClassTable<SpriteRenderer>("SpriteRenderer")
            .image("image", &SpriteRenderer::image)
            .field("sortingOrder", &SpriteRenderer::sortingOrder)
            .field("color", &SpriteRenderer::color)
            .field("flipX", &SpriteRenderer::flipX)
            .field("flipY", &SpriteRenderer::flipY)
            .enumeration("maskInteraction", &SpriteRenderer::maskInteraction,
                         {"none", "visibleInsideMask", "visibleOutsideMask"})
            .build();
    return info;
}

void UiImage::setFillAmount(float f) {
    // NaN needs its own test because clamp would hand it back unchanged. Otherwise 1.5 becomes 1
    // and -0.2 becomes 0.
    fill_ = std::isnan(f) ? 0 : std::clamp(f, 0.0f, 1.0f);
}

const ClassInfo& UiImage::classInfo() {
    static const ClassInfo info =
        ClassTable<UiImage>("UiImage")
            .image("image", &UiImage::image)
            .field("sortingOrder", &UiImage::sortingOrder)
            .field("color", &UiImage::color)
            .custom("fillAmount", "float",
                    [](UiImage& c, const nlohmann::json& v, FieldContext& ctx) {
                        // fill_ is private, so loaded values take the same clamp as those set by
                        // code.
                        c.setFillAmount(fields::readFloat(v, ctx));
                    })
            .build();
    return info;
}

const ClassInfo& TextMesh::classInfo() {
    // The length limit counts bytes, not letters: in UTF-8 an accented letter takes two or more.
    static const ClassInfo info =
        ClassTable<TextMesh>("TextMesh")
            .field("text", &TextMesh::text)
            .field("size", &TextMesh::size)
            .field("color", &TextMesh::color)
            .field("sortingOrder", &TextMesh::sortingOrder)
            .field("bold", &TextMesh::bold)
            .field("outline", &TextMesh::outline)
            .validate([](const TextMesh& t, FieldContext& ctx) {
                // A title or a count, never a book: text is drawn as one picture.
                if (t.text.size() > TextMesh::kMostTextBytes)
                    ctx.fail("a text is at most " + std::to_string(TextMesh::kMostTextBytes) +
                             " bytes long");
            })
            .build();
    return info;
}

}  // namespace cake
