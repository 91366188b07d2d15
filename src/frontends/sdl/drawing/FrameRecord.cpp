/*
 * Records a frame's draw calls as one flat list of ops, which entries for items and masks divide
 * into half-open ranges, and diffs two such records. Recording runs from clear, through a
 * beginItem or beginMask followed by add for its ops, to finish, which derives the mask area and
 * the groups. compare and carryStamps rely on those groups and on the group numbers finish writes
 * into the entries, so they come after it. compare turns differences into damage rectangles, while
 * carryStamps lets an unchanged group keep its stamp.
 */
#include "frontends/sdl/drawing/FrameRecord.h"

#include <unordered_map>

#include "frontends/sdl/drawing/DamageRegion.h"

namespace cake {

namespace {
bool same(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// An empty `into` counts as nothing yet, not as a point at the origin: growing {0,0,0,0} by
// {10,10,5,5} gives {10,10,5,5}.
void grow(SDL_Rect& into, const SDL_Rect& r) {
    if (SDL_RectEmpty(&r)) return;
    if (SDL_RectEmpty(&into))
        into = r;
    else
        SDL_UnionRect(&into, &r, &into);
}

bool sameOps(const FrameRecord& a, const FrameRecord::Entry& ea, const FrameRecord& b,
             const FrameRecord::Entry& eb) {
    // Ranges are compared by length, not position: ops 3 to 5 of one frame may equal ops 7 to 9 of
    // the other when earlier items draw more or less. The mask mode counts too, as the same ops
    // are cut differently under another mode.
    if (ea.mask != eb.mask || ea.end - ea.first != eb.end - eb.first) return false;
    for (std::uint32_t i = 0; i < ea.end - ea.first; ++i)
        if (!a.ops()[ea.first + i].samePixels(b.ops()[eb.first + i])) return false;
    return true;
}

void mark(const FrameRecord& r, const FrameRecord::Entry& e, DamageRegion& damage) {
    for (std::uint32_t i = e.first; i < e.end; ++i) damage.add(r.ops()[i].bounds);
}

bool cutOf(const FrameRecord& r, const FrameRecord::Entry& e) {
    return e.group >= 0 && r.groups()[static_cast<size_t>(e.group)].cut;
}
}  // namespace

// Floats are compared exactly, so the smallest shift counts as a change. `bounds` and `wholeOnly`
// are left out because they derive from the fields compared here.
bool DrawOp::samePixels(const DrawOp& o) const {
    return texture == o.texture && picture == o.picture && same(src, o.src) && dst.x == o.dst.x &&
           dst.y == o.dst.y && dst.w == o.dst.w && dst.h == o.dst.h && angle == o.angle &&
           pivot.x == o.pivot.x && pivot.y == o.pivot.y && tint.r == o.tint.r &&
           tint.g == o.tint.g && tint.b == o.tint.b && tint.a == o.tint.a && blend == o.blend &&
           flipX == o.flipX && flipY == o.flipY && keptTurn == o.keptTurn && same(clip, o.clip);
}

void FrameRecord::clear() {
    setting_ = Setting{};
    ops_.clear();
    entries_.clear();
    masks_.clear();
    groups_.clear();
    maskArea_ = {0, 0, 0, 0};
    open_ = nullptr;
}

void FrameRecord::beginItem(const void* key, MaskInteraction mask) {
    Entry e;
    e.key = key;
    e.mask = mask;
    // The range starts empty at the end of the list; an item that draws nothing keeps it empty and
    // adds no damage.
    e.first = e.end = static_cast<std::uint32_t>(ops_.size());
    entries_.push_back(e);
    // Points at the vector rather than the new entry, which would move when the vector grows.
    open_ = &entries_;
}

void FrameRecord::beginMask(const void* key) {
    Entry e;
    e.key = key;
    e.first = e.end = static_cast<std::uint32_t>(ops_.size());
    masks_.push_back(e);
    open_ = &masks_;
}

void FrameRecord::add(const DrawOp& op) {
    // Ops that arrive before the first begin, or after finish or clear, belong to no entry and are
    // dropped.
    if (!open_ || open_->empty()) return;
    ops_.push_back(op);
    open_->back().end = static_cast<std::uint32_t>(ops_.size());
}

void FrameRecord::finish() {
    open_ = nullptr;
    maskArea_ = {0, 0, 0, 0};
    for (const Entry& m : masks_)
        for (std::uint32_t i = m.first; i < m.end; ++i) grow(maskArea_, ops_[i].bounds);
    groups_.clear();
    // Items in the order None, Inside, Inside, Outside form the groups [1,3) and [3,4); an
    // unmasked item ends a run and keeps group -1.
    for (std::uint32_t i = 0; i < entries_.size();) {
        MaskInteraction mode = entries_[i].mask;
        if (mode == MaskInteraction::None) {
            ++i;
            continue;
        }
        Group g;
        g.first = i;
        g.mode = mode;
        for (; i < entries_.size() && entries_[i].mask == mode; ++i) {
            // The group is pushed only after this loop, so the current size is the index it will
            // get.
            entries_[i].group = static_cast<int>(groups_.size());
            for (std::uint32_t k = entries_[i].first; k < entries_[i].end; ++k)
                grow(g.area, ops_[k].bounds);
        }
        g.end = i;
        SDL_Rect cut{};
        // Only the yes or no is kept. With no masks, or a group that draws nothing, the
        // intersection is empty and `cut` is false.
        g.cut = SDL_IntersectRect(&g.area, &maskArea_, &cut);
        groups_.push_back(g);
    }
}

void FrameRecord::compare(const FrameRecord& before, const FrameRecord& now, DamageRegion& damage) {
    if (!(before.setting_ == now.setting_)) {
        damage.addAll();
        return;
    }
    // Items and masks alike: matched by their component, in the same order as before.
    auto walk = [&](const std::vector<Entry>& was, const std::vector<Entry>& is,
                    bool grouped) -> bool {
        std::unordered_map<const void*, std::uint32_t> index;
        index.reserve(was.size());
        // A key found twice in the old record cannot be matched one to one, so the walk gives up
        // and the whole stage is repainted.
        for (std::uint32_t i = 0; i < was.size(); ++i)
            if (!index.emplace(was[i].key, i).second) return false;
        std::vector<bool> matched(was.size(), false);
        long lastOld = -1;
        const Entry* prevNew = nullptr;
        const Entry* prevOld = nullptr;
        for (const Entry& e : is) {
            auto it = index.find(e.key);
            if (it == index.end()) {
                mark(now, e, damage);
                continue;
            }
            const Entry& o = was[it->second];
            // Old order A B C against new A C B: C matches index 2, then B matches 1, which is
            // lower, so the order changed. Insertions and removals alone do not trip this.
            if (static_cast<long>(it->second) < lastOld) return false;
            lastOld = it->second;
            matched[it->second] = true;
            if (grouped) {
                // Items cut together blend into each other differently than items cut one
                // group after another; a group whose cut starts or stops changes all its pixels.
                if (prevNew) {
                    // The neighbours compared are the last matched pair, passing over new items.
                    // Testing for group >= 0 keeps two unmasked items, both -1, from counting as
                    // together.
                    bool togetherNow = e.group >= 0 && e.group == prevNew->group;
                    bool togetherBefore = o.group >= 0 && o.group == prevOld->group;
                    if (togetherNow != togetherBefore) return false;
                }
                if (cutOf(now, e) != cutOf(before, o)) return false;
                prevNew = &e;
                prevOld = &o;
            }
            if (!sameOps(now, e, before, o)) {
                mark(before, o, damage);
                mark(now, e, damage);
            }
        }
        // Old entries nobody matched have vanished; what lay under them must be painted again.
        for (std::uint32_t i = 0; i < was.size(); ++i)
            if (!matched[i]) mark(before, was[i], damage);
        return true;
    };
    // A walk that fails may already have marked some rectangles; addAll then covers the rest.
    if (!walk(before.masks_, now.masks_, false) || !walk(before.entries_, now.entries_, true))
        damage.addAll();
}

void FrameRecord::carryStamps(const FrameRecord& before, FrameRecord& now, std::uint64_t& next) {
    // Masks must agree in number, order, key and ops. Any difference leaves `firsts` empty, so
    // every group below gets a new stamp.
    bool masksSame = before.setting_ == now.setting_ && before.masks_.size() == now.masks_.size();
    for (size_t i = 0; masksSame && i < now.masks_.size(); ++i)
        masksSame = now.masks_[i].key == before.masks_[i].key &&
                    sameOps(now, now.masks_[i], before, before.masks_[i]);
    std::unordered_map<const void*, std::uint32_t> firsts;
    if (masksSame)
        for (const Group& g : before.groups_) firsts.emplace(before.entries_[g.first].key, g.first);
    for (Group& g : now.groups_) {
        g.stamp = 0;
        auto it = firsts.find(now.entries_[g.first].key);
        if (it != firsts.end()) {
            const Entry& first = before.entries_[it->second];
            const Group& o = before.groups_[static_cast<size_t>(first.group)];
            bool alike = o.first == it->second && o.end - o.first == g.end - g.first &&
                         o.mode == g.mode && o.cut == g.cut && same(o.area, g.area);
            // The lengths were found equal above, so the two groups can be walked in step by the
            // same offset.
            for (std::uint32_t k = 0; alike && k < g.end - g.first; ++k) {
                const Entry& a = now.entries_[g.first + k];
                const Entry& b = before.entries_[o.first + k];
                alike = a.key == b.key && sameOps(now, a, before, b);
            }
            if (alike) g.stamp = o.stamp;
        }
        // Zero stands for no stamp, so the counter is raised before use: from 0, the first stamp
        // given is 1.
        if (g.stamp == 0) g.stamp = ++next;
    }
}

}  // namespace cake
