#include "engine/tween/TargetIndex.h"

#include <utility>

namespace cake {

size_t TargetIndex::home(const void* key) const {
    // Fibonacci hashing: object addresses differ mostly in their middle bits, and the multiply
    // spreads those over the top bits the shift keeps.
    auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> shift_);
}

std::uint32_t TargetIndex::find(const void* key) const {
    if (size_ == 0) return kNone;
    const size_t mask = table_.size() - 1;
    for (size_t i = home(key);; i = (i + 1) & mask) {
        if (table_[i].key == key) return table_[i].value;
        if (!table_[i].key) return kNone;
    }
}

std::uint32_t TargetIndex::findOrAdd(const void* key, std::uint32_t value) {
    if ((size_ + 1) * 2 > table_.size()) grow();
    const size_t mask = table_.size() - 1;
    for (size_t i = home(key);; i = (i + 1) & mask) {
        if (table_[i].key == key) return table_[i].value;
        if (!table_[i].key) {
            table_[i] = {key, value};
            ++size_;
            return value;
        }
    }
}

void TargetIndex::erase(const void* key) {
    if (size_ == 0) return;
    const size_t mask = table_.size() - 1;
    size_t hole = home(key);
    while (table_[hole].key != key) {
        if (!table_[hole].key) return;
        hole = (hole + 1) & mask;
    }
    // Close the gap: pull back every later entry of the run that may sit in the hole, so lookups
    // never meet an empty entry before the one they look for.
    for (size_t i = (hole + 1) & mask; table_[i].key; i = (i + 1) & mask) {
        size_t want = home(table_[i].key);
        bool canMove = ((i - want) & mask) >= ((i - hole) & mask);
        if (canMove) {
            table_[hole] = table_[i];
            hole = i;
        }
    }
    table_[hole] = {};
    --size_;
}

void TargetIndex::clear() {
    for (auto& e : table_) e = {};
    size_ = 0;
}

void TargetIndex::grow() {
    std::vector<Entry> old = std::move(table_);
    size_t capacity = old.empty() ? 64 : old.size() * 2;
    table_.assign(capacity, Entry{});
    shift_ = 64;
    for (size_t c = capacity; c > 1; c >>= 1) --shift_;
    size_ = 0;
    for (auto& e : old)
        if (e.key) findOrAdd(e.key, e.value);
}

}  // namespace cake
