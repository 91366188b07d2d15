#pragma once

#include <chrono>
#include <functional>

namespace cake::test {

// How a saving process ended when it was killed: `killed` false means it stopped by itself
// (a save failed) before the kill came.
struct KillResult {
    bool started = false;  // the first save came out whole before the kill
    bool killed = false;
};

using Saver = std::function<bool(int n)>;

// Forks a process that opens what it saves with open() and then calls save(0), save(1), ... for
// ever (a save that returns false ends it), waits until the first save is whole, then SIGKILLs it
// `delay` later, so the kill falls anywhere among the saves after the first.
KillResult killWhileSaving(const std::function<Saver()>& open, std::chrono::microseconds delay);

}  // namespace cake::test
