#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cake {

// Maps an animated object's address to a small number (its slot in the tween system). A flat
// table with linear probing: a lookup is a multiply and, nearly always, one cache line, which
// matters because scripts ask for the same tweens again in every frame.
class TargetIndex {
  public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    std::uint32_t find(const void* key) const;
    // The value stored for key; stores `value` first if key is new.
    std::uint32_t findOrAdd(const void* key, std::uint32_t value);
    void erase(const void* key);
    void clear();
    size_t size() const { return size_; }

  private:
    struct Entry {
        const void* key = nullptr;
        std::uint32_t value = 0;
    };
    size_t home(const void* key) const;
    void grow();

    std::vector<Entry> table_;  // size is a power of two, never more than half full
    size_t size_ = 0;
    unsigned shift_ = 64;
};

}  // namespace cake
