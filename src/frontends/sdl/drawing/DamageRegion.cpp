/*
 * Collects damaged areas on a grid of tiles and turns them into a small set of rectangles to
 * repaint. add() marks every tile a rectangle touches; rects() gathers marked tiles into runs,
 * stacks equal runs of neighbouring rows, and lets settle() join what must not stay apart. It then
 * merges the cheapest pairs until the count is within the limit. Whenever the result would not
 * settle or covers too much, the whole area is returned instead. reset() has to come first, as it
 * sizes the grid.
 */
#include "frontends/sdl/drawing/DamageRegion.h"

#include <algorithm>

namespace cake {

namespace {
// Shared edges count as inside, so a rectangle contains itself.
bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Rectangles that overlap each other, share a draw that may not be cut, or touch one area to be
// joined become one; until nothing changes. False when it does not settle (it always should:
// every step joins two).
bool settle(std::vector<SDL_Rect>& rects, const std::vector<SDL_Rect>& whole,
            const std::vector<SDL_Rect>& joined) {
    // Each round makes at most one change and starts over, since a joined rectangle may now meet
    // others that were already passed. Only a round that finds nothing to do in all three passes
    // returns true.
    for (size_t rounds = 0; rounds <= rects.size() + whole.size() + joined.size() + 1; ++rounds) {
        bool changed = false;
        for (size_t i = 0; i < rects.size() && !changed; ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                if (SDL_HasIntersection(&rects[i], &rects[j])) {
                    SDL_UnionRect(&rects[i], &rects[j], &rects[i]);
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    changed = true;
                    break;
                }
        if (changed) continue;
        for (const SDL_Rect& w : whole) {
            if (SDL_RectEmpty(&w)) continue;
            size_t first = rects.size(), count = 0;
            for (size_t i = 0; i < rects.size(); ++i)
                if (SDL_HasIntersection(&rects[i], &w)) {
                    if (count++ == 0) first = i;
                }
            // Nothing to do when no rectangle touches the draw, or when the only one that does
            // already holds all of it.
            if (count == 0 || (count == 1 && contains(rects[first], w))) continue;
            SDL_Rect grown = w;
            // Backwards, so that erasing leaves the indexes still to come valid. Rectangles met
            // only by the grown result are left to the overlap pass of the next round.
            for (size_t i = rects.size(); i-- > 0;)
                if (SDL_HasIntersection(&rects[i], &w)) {
                    SDL_UnionRect(&grown, &rects[i], &grown);
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
                }
            rects.push_back(grown);
            changed = true;
            break;
        }
        if (changed) continue;
        // Unlike `whole`, the area itself is not added: only the rectangles touching it are
        // united, so its undamaged parts are not pulled in for their own sake.
        for (const SDL_Rect& j : joined) {
            SDL_Rect together{0, 0, 0, 0};
            size_t count = 0;
            for (size_t i = rects.size(); i-- > 0;)
                if (SDL_HasIntersection(&rects[i], &j)) {
                    if (count++ == 0)
                        together = rects[i];
                    else
                        SDL_UnionRect(&together, &rects[i], &together);
                }
            if (count < 2) continue;
            for (size_t i = rects.size(); i-- > 0;)
                if (SDL_HasIntersection(&rects[i], &j))
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
            rects.push_back(together);
            changed = true;
            break;
        }
        if (!changed) return true;
    }
    return false;
}
}  // namespace

void DamageRegion::reset(const SDL_Rect& area) {
    area_ = area;
    // Rounded up so that a partial tile gets a column: a width of 100 gives 131 / 32 = 4. A
    // negative size gives no tiles.
    columns_ = std::max(0, (area.w + kTile - 1) / kTile);
    rows_ = std::max(0, (area.h + kTile - 1) / kTile);
    tiles_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), 0);
    all_ = any_ = false;
}

void DamageRegion::add(const SDL_Rect& r) {
    SDL_Rect in{};
    // Clipping to the area keeps the tile indexes below within the grid.
    if (all_ || !SDL_IntersectRect(&r, &area_, &in)) return;
    // The right edge is exclusive, hence the -1: x 0 and width 32 mark column 0 only, while x 30
    // and width 4 mark columns 0 and 1.
    int c0 = (in.x - area_.x) / kTile, c1 = (in.x + in.w - 1 - area_.x) / kTile;
    int r0 = (in.y - area_.y) / kTile, r1 = (in.y + in.h - 1 - area_.y) / kTile;
    for (int row = r0; row <= r1; ++row)
        std::fill_n(tiles_.begin() + row * columns_ + c0, c1 - c0 + 1, 1);
    any_ = true;
}

std::vector<SDL_Rect> DamageRegion::rects(const std::vector<SDL_Rect>& whole,
                                          const std::vector<SDL_Rect>& joined, size_t most) const {
    if (all_) return {area_};
    std::vector<SDL_Rect> out;
    if (!any_) return out;
    // Runs of damaged tiles along each row; a run just like one in the row above lengthens it.
    std::vector<size_t> open;  // rectangles that reach the row above, by index into out
    for (int row = 0; row < rows_; ++row) {
        std::vector<size_t> still;
        for (int c = 0; c < columns_;) {
            if (!tiles_[row * columns_ + c]) {
                ++c;
                continue;
            }
            int end = c;
            while (end < columns_ && tiles_[row * columns_ + end]) ++end;
            // The last column and row are cut at the area's edge: in an area 100 wide, a run of
            // column 3 alone is 100 - 96 = 4 pixels wide.
            SDL_Rect run{area_.x + c * kTile, area_.y + row * kTile,
                         std::min(end * kTile, area_.w) - c * kTile,
                         std::min((row + 1) * kTile, area_.h) - row * kTile};
            // Only a run with the same left edge and width can be lengthened, so the result stays
            // a rectangle holding nothing but damaged tiles.
            auto above = std::find_if(open.begin(), open.end(), [&](size_t i) {
                return out[i].x == run.x && out[i].w == run.w;
            });
            if (above != open.end()) {
                out[*above].h = run.y + run.h - out[*above].y;
                still.push_back(*above);
            } else {
                out.push_back(run);
                still.push_back(out.size() - 1);
            }
            c = end;
        }
        // Rectangles that this row did not lengthen drop out here, so a later run below a gap
        // starts a new one.
        open = std::move(still);
    }
    if (!settle(out, whole, joined)) return {area_};
    // Too many: the two whose joining adds the fewest pixels become one, until few enough.
    while (out.size() > std::max<size_t>(most, 1)) {
        size_t bi = 0, bj = 1;
        long best = -1;
        for (size_t i = 0; i < out.size(); ++i)
            for (size_t j = i + 1; j < out.size(); ++j) {
                SDL_Rect u;
                SDL_UnionRect(&out[i], &out[j], &u);
                // Settled rectangles don't overlap, so this is never negative and -1 can stand for
                // "none yet". Two 32 by 32 tiles with a tile's gap between them add 3072 - 2048 =
                // 1024 pixels.
                long added = static_cast<long>(u.w) * u.h - static_cast<long>(out[i].w) * out[i].h -
                             static_cast<long>(out[j].w) * out[j].h;
                if (best < 0 || added < best) {
                    best = added;
                    bi = i;
                    bj = j;
                }
            }
        SDL_UnionRect(&out[bi], &out[bj], &out[bi]);
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(bj));
        // The union may now overlap a third rectangle or cut a whole draw, so the rules are
        // restored after each merge.
        if (!settle(out, whole, joined)) return {area_};
    }
    long covered = 0;
    for (SDL_Rect& r : out) {
        // Rectangles from `whole` may reach past the area and have grown these beyond it; they are
        // cut back before their pixels are counted.
        SDL_IntersectRect(&r, &area_, &r);
        covered += static_cast<long>(r.w) * r.h;
    }
    if (static_cast<float>(covered) >
        kWholeShare * static_cast<float>(area_.w) * static_cast<float>(area_.h))
        return {area_};
    return out;
}

}  // namespace cake
