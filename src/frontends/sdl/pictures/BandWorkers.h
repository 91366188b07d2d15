#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace cake {

// A small thread pool for banded per-pixel work: a few threads that help the drawing thread through
// one big piece of per-pixel work, cut in bands: the caller works too, taking bands as the helpers
// do, so the work is done even if no helper wakes in time (a machine with few cores, busy
// elsewhere), and `run()` returns once every band is done, without waiting for a helper that never
// got to one. The helpers sleep between pieces of work.
class BandWorkers {
  public:
    // Whether this build may start threads at all. A browser page built without them has only
    // its own: there the helpers are never started, and the pictures' background work is done
    // in slices between frames by the thread that collects it.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    static constexpr bool kThreads = false;
#else
    static constexpr bool kThreads = true;
#endif
    // Threads this machine lets the game run at once (the cores it may use, not all it has).
    static int usableCores();

    explicit BandWorkers(int helpers);
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    // The caller and the helpers: the most bands worked on at once; `lane` below is below this.
    int lanes() const {
        return static_cast<int>(threads_.size()) + 1;
    }
    // Calls `work(band, lane)` once for every band in [0, bands); no two calls at once share a
    // lane. Only one `run()` at a time.
    void run(int bands, const std::function<void(int band, int lane)>& work);

  private:
    void help(int lane);
    void takeBands(int lane);

    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    const std::function<void(int, int)>* work_ = nullptr;
    int bands_ = 0;
    std::atomic<int> next_{0};
    bool open_ = false;  // bands may still be taken
    int inside_ = 0;     // helpers taking bands
    unsigned long round_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace cake
