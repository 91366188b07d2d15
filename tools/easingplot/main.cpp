// easingplot: draws every easing curve of the tween system into one labelled PNG.
//
//     easingplot docs/easing.png
//
// Each cell shows one curve as the engine evaluates it: time runs left to right from 0 to 1,
// progress bottom to top on the same scale in every cell (-0.5 to 1.5), with dashed guides at 0
// and 1, so overshoots (back, elastic, spring) and the punch's swing read at a glance.

#include <algorithm>
#include <cstdio>
#include <string>

#include "Canvas.h"
#include "PixelFont.h"
#include "engine/tween/Ease.h"

namespace {

constexpr int kColumns = 6;
constexpr int kCellW = 240, kCellH = 200, kGap = 14, kMargin = 24, kHeader = 78;
constexpr float kLow = -0.5f, kHigh = 1.5f;

constexpr Canvas::Rgb kBackground{255, 248, 236};
constexpr Canvas::Rgb kCell{255, 255, 255};
constexpr Canvas::Rgb kFrame{226, 212, 192};
constexpr Canvas::Rgb kGuide{196, 182, 160};
constexpr Canvas::Rgb kInk{92, 60, 44};

// One colour per family, in the order the curves are declared.
Canvas::Rgb colourOf(cake::Ease e) {
    static const Canvas::Rgb family[] = {
        {236, 64, 122}, {255, 112, 67},  {255, 167, 38},  {156, 204, 101},
        {38, 166, 154}, {41, 182, 246},  {92, 107, 192},  {171, 71, 188},
        {240, 98, 146}, {255, 138, 101}, {102, 187, 106}, {66, 165, 245},
    };
    int i = static_cast<int>(e);
    int group = i == 0 ? 0 : (i - 1) / 3 + 1;  // linear, then the In/Out/InOut triples
    if (e == cake::Ease::Spring || e == cake::Ease::Punch) group = 11;
    return family[group % 12];
}

void dashedLine(Canvas& c, int x0, int x1, int y, Canvas::Rgb colour) {
    for (int x = x0; x < x1; x += 8) c.fill(x, y, std::min(4, x1 - x), 1, colour);
}

void drawCell(Canvas& c, const PixelFont& font, int x, int y, cake::Ease e) {
    c.fill(x - 1, y - 1, kCellW + 2, kCellH + 2, kFrame);
    c.fill(x, y, kCellW, kCellH, kCell);
    std::string label = cake::easeName(e);
    font.draw(c, x + (kCellW - font.textWidth(label)) / 2, y + 10, label, kInk);

    const int left = x + 16, right = x + kCellW - 16, top = y + 34, bottom = y + kCellH - 12;
    auto py = [&](float v) {
        return static_cast<float>(bottom) -
               (v - kLow) / (kHigh - kLow) * static_cast<float>(bottom - top);
    };
    dashedLine(c, left, right, static_cast<int>(py(0)), kGuide);
    dashedLine(c, left, right, static_cast<int>(py(1)), kGuide);
    c.fill(left, top, 1, bottom - top, kFrame);
    c.fill(right, top, 1, bottom - top, kFrame);

    const int samples = (right - left) * 4;
    for (int i = 0; i <= samples; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(samples);
        float v = cake::evaluate(e, t);
        c.dot(static_cast<float>(left) + t * static_cast<float>(right - left), py(v), 1.7f,
              colourOf(e));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: easingplot <output.png>\n");
        return 2;
    }
    const auto& eases = cake::allEases();
    const int rows = (static_cast<int>(eases.size()) + kColumns - 1) / kColumns;
    const int width = 2 * kMargin + kColumns * kCellW + (kColumns - 1) * kGap;
    const int height = kHeader + 2 * kMargin + rows * kCellH + (rows - 1) * kGap;

    Canvas canvas(width, height);
    canvas.fill(0, 0, width, height, kBackground);
    PixelFont title(4), small(2);
    title.draw(canvas, kMargin, kMargin, "Cake Day easing curves", kInk);
    small.draw(canvas, kMargin, kMargin + title.height() + 12,
               "x: time from 0 to 1    y: progress from -0.5 to 1.5, dashed at 0 and 1", kInk);

    for (size_t i = 0; i < eases.size(); ++i) {
        int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
        drawCell(canvas, small, kMargin + col * (kCellW + kGap),
                 kHeader + kMargin + row * (kCellH + kGap), eases[i]);
    }

    if (!canvas.savePng(argv[1])) {
        std::fprintf(stderr, "easingplot: cannot write %s: %s\n", argv[1], canvas.error().c_str());
        return 1;
    }
    return 0;
}
