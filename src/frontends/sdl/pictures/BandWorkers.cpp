#include "frontends/sdl/pictures/BandWorkers.h"

#include <algorithm>

#if defined(__linux__)
#include <sched.h>
#endif

namespace cake {

int BandWorkers::usableCores() {
    if (!kThreads) return 1;
#if defined(__linux__)
    // A game pinned to a few cores (or a container given a few) sees all of them counted
    // otherwise.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

BandWorkers::BandWorkers(int helpers) {
    if (!kThreads) helpers = 0;
    for (int i = 0; i < helpers; ++i) threads_.emplace_back([this, i] { help(i + 1); });
}

BandWorkers::~BandWorkers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void BandWorkers::takeBands(int lane) {
    for (int band; (band = next_.fetch_add(1)) < bands_;) (*work_)(band, lane);
}

void BandWorkers::run(int bands, const std::function<void(int band, int lane)>& work) {
    if (bands <= 0) return;
    if (threads_.empty() || bands == 1) {
        for (int band = 0; band < bands; ++band) work(band, 0);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        work_ = &work;
        bands_ = bands;
        next_ = 0;
        open_ = true;
        ++round_;
    }
    wake_.notify_all();
    takeBands(0);
    // Every band is taken. A helper still at one is waited for; one that has not woken yet
    // finds nothing left when it does, and is not waited for.
    std::unique_lock lock(mutex_);
    open_ = false;
    finished_.wait(lock, [this] { return inside_ == 0; });
    work_ = nullptr;
}

void BandWorkers::help(int lane) {
    unsigned long seen = 0;
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return stopping_ || (open_ && round_ != seen); });
        if (stopping_) return;
        seen = round_;
        ++inside_;
        lock.unlock();
        takeBands(lane);
        lock.lock();
        if (--inside_ == 0) finished_.notify_one();
    }
}

}  // namespace cake
