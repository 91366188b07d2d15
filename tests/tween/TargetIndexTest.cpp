/*
 * Drives the index and a std::map with the same random adds and erases and demands equal answers
 * throughout. The seed is fixed, so a failure repeats at the same step.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "engine/tween/TargetIndex.h"

using namespace cake;

TEST(TargetIndex, AgreesWithAPlainMapThroughGrowthAndDeletions) {
    // Addresses like the allocator hands out: close together and aligned, so they collide a lot.
    std::vector<std::uint64_t> storage(5000);
    std::vector<const void*> keys;
    for (auto& s : storage) keys.push_back(&s);

    TargetIndex index;
    std::map<const void*, std::uint32_t> model;
    std::mt19937 rng(3);
    std::uniform_int_distribution<size_t> pick(0, keys.size() - 1);
    for (int op = 0; op < 200000; ++op) {
        const void* key = keys[pick(rng)];
        // About a third of the steps erase, often a key that is absent, which must do no harm.
        if (rng() % 3 == 0) {
            index.erase(key);
            model.erase(key);
        } else {
            auto value = static_cast<std::uint32_t>(op);
            auto it = model.find(key);
            // A key already present keeps its old value; the offered one is stored just for a new
            // key.
            std::uint32_t expected = it == model.end() ? model[key] = value : it->second;
            ASSERT_EQ(index.findOrAdd(key, value), expected) << "op " << op;
        }
        // The full sweep also looks for keys that should be absent, and runs rarely because it
        // visits all 5000.
        if (op % 997 == 0) {
            ASSERT_EQ(index.size(), model.size());
            for (const void* k : keys) {
                auto it = model.find(k);
                ASSERT_EQ(index.find(k), it == model.end() ? TargetIndex::kNone : it->second);
            }
        }
    }
    index.clear();
    EXPECT_EQ(index.size(), 0u);
    EXPECT_EQ(index.find(keys[0]), TargetIndex::kNone);
    EXPECT_EQ(index.findOrAdd(keys[0], 7), 7u);
}
