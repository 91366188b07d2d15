#include "frontends/sdl/pictures/PictureRasteriser.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/scenefile/PictureFile.h"
#include "frontends/sdl/pictures/BandWorkers.h"
#include "frontends/sdl/pictures/PictureCache.h"

namespace cake {

namespace {

size_t bytesOf(const SDL_Surface* s) {
    return static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h);
}

// About a tenth of a 720p screen per strip: small enough to spread a background over the cores,
// big enough that parsing the file again for each strip stays a small part of the work.
constexpr long kStripPixels = 100000;
constexpr int kMaxStrips = 16;

// True when the picture covers every pixel. A picture whose size is not a whole number of pixels
// (1334 SVG units at 0.96 pixels each) only partly covers its last column or row; those count as
// covered and are made so, since they stand for less than a pixel of the drawing.
bool fullyOpaque(SDL_Surface* s, int w, int h) {
    if (!s->format->Amask) return true;
    if (s->format->BytesPerPixel != 4 || w < 2 || h < 2) return false;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    const Uint32 mask = s->format->Amask;
    auto pixel = [&](int x, int y) -> Uint32& {
        return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
    };
    bool opaque = true;
    for (int y = 0; opaque && y < h - 1; ++y)
        for (int x = 0; x < w - 1; ++x)
            if ((pixel(x, y) & mask) != mask) {
                opaque = false;
                break;
            }
    for (int y = 0; opaque && y < h; ++y) opaque = (pixel(w - 1, y) & mask) != 0;
    for (int x = 0; opaque && x < w; ++x) opaque = (pixel(x, h - 1) & mask) != 0;
    if (opaque) {
        for (int y = 0; y < h; ++y) pixel(w - 1, y) |= mask;
        for (int x = 0; x < w; ++x) pixel(x, h - 1) |= mask;
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return opaque;
}

// One piece of work for a core: a whole PNG, or one strip of rows of an SVG.
struct Job {
    size_t picture = 0;
    int firstRow = 0, rows = 0;
    SurfacePtr result;
    std::string error;
    bool fromCache = false;  // try the picture cache first; true still when it was found there
    bool opaque = false;     // as the cache kept it
    bool laid = false;       // a strip already laid into its picture's canvas
};

struct Plan {
    bool svg = true;
    std::string text;
    PictureRasteriser::Box box;
    int width = 0, height = 0;
    float scale = 1;  // pixels per SVG unit
    size_t firstJob = 0, jobCount = 0;
    std::atomic<size_t> jobsLeft{0};
    std::string cacheKey;  // empty without a cache
    bool pixels = true;    // handed over with its pixels, not only kept in the cache
    std::mutex canvasLock;
    SurfacePtr canvas;  // a picture of several strips, put together as they come
};

// Copies `from` (not empty) into `rows` rows of `to` from `top` down. SDL_image draws an SVG at one
// scale for both sides, so a picture whose planned height was rounded down comes out a pixel or two
// narrower than planned (576 wide planned, 575 drawn): its last column and row are repeated to
// the planned size, as a texture's edge is clamped, so that what is drawn is always the size its
// cache key names and a picture that covers its area still does.
void copyClamped(const SDL_Surface* from, SDL_Surface* to, int top, int rows) {
    const int cols = std::min(from->w, to->w);
    for (int y = 0; y < rows; ++y) {
        const int fromRow = std::min(y, from->h - 1);
        const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(from->pixels) +
                                                          fromRow * from->pitch);
        auto* dst =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(to->pixels) + (top + y) * to->pitch);
        std::memcpy(dst, src, static_cast<size_t>(cols) * 4);
        std::fill(dst + cols, dst + to->w, src[cols - 1]);
    }
}

// Nothing, and why, for an empty one.
SurfacePtr asArgb(SurfacePtr s, std::string& error) {
    if (s->w < 1 || s->h < 1) {
        error = "nothing drawn";
        return nullptr;
    }
    if (s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    s.reset(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!s) error = SDL_GetError();
    return s;
}

// Lays a finished strip into its picture at once, so that a big picture never holds all of its
// strips and the whole picture besides. Strips cover rows of their own: only making the canvas
// is shared.
void lay(Job& job, Plan& plan) {
    SurfacePtr strip = asArgb(std::move(job.result), job.error);
    if (!strip) return;
    SDL_Surface* canvas = nullptr;
    {
        std::lock_guard<std::mutex> hold(plan.canvasLock);
        if (!plan.canvas)
            plan.canvas.reset(SDL_CreateRGBSurfaceWithFormat(0, plan.width, plan.height, 32,
                                                             SDL_PIXELFORMAT_ARGB8888));
        canvas = plan.canvas.get();
    }
    if (!canvas) {
        job.error = "no memory for " + std::to_string(plan.width) + "x" +
                    std::to_string(plan.height) + " pixels";
        return;
    }
    copyClamped(strip.get(), canvas, job.firstRow, std::min(job.rows, plan.height - job.firstRow));
    job.laid = true;
}

// A picture drawn whole, made the size it was planned at.
void fit(Job& job, const Plan& plan) {
    SDL_Surface* drawn = job.result.get();
    if (drawn->w == plan.width && drawn->h == plan.height &&
        drawn->format->format == SDL_PIXELFORMAT_ARGB8888)
        return;
    SurfacePtr argb = asArgb(std::move(job.result), job.error);
    if (!argb) return;
    if (argb->w == plan.width && argb->h == plan.height) {
        job.result = std::move(argb);
        return;
    }
    job.result.reset(
        SDL_CreateRGBSurfaceWithFormat(0, plan.width, plan.height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!job.result) {
        job.error = SDL_GetError();
        return;
    }
    copyClamped(argb.get(), job.result.get(), 0, plan.height);
}

void runJob(Job& job, Plan& plan, const std::filesystem::path& file, PictureCache* cache) {
    if (job.fromCache) {
        auto kept = cache->load(plan.cacheKey);
        if (kept && kept->width == plan.width && kept->height == plan.height) {
            job.result = std::move(kept->surface);
            job.opaque = kept->opaque;
            return;
        }
        // Damaged or not what this size needs: drawn again, whole, by this job.
        job.fromCache = false;
    }
    if (!plan.svg) {
        job.result.reset(IMG_Load(file.string().c_str()));
        if (!job.result) job.error = IMG_GetError();
        return;
    }
    PictureRasteriser::Box strip = plan.box;
    strip.y = plan.box.y + job.firstRow / plan.scale;
    strip.height = job.rows / plan.scale;
    std::string text = PictureRasteriser::withBox(plan.text, strip);
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    if (!rw) {
        job.error = SDL_GetError();
        return;
    }
    job.result.reset(IMG_LoadSizedSVG_RW(rw, plan.width, job.rows));
    SDL_RWclose(rw);
    if (!job.result)
        job.error = IMG_GetError();
    else if (plan.jobCount > 1)
        lay(job, plan);
    else
        fit(job, plan);
}

// Puts a picture's strips together once the last of them is drawn.
void assemble(PictureRasteriser::Picture& pic, Plan& plan, std::vector<Job>& jobs,
              const std::filesystem::path& file, PictureCache* cache) {
    if (plan.jobCount == 1 && jobs[plan.firstJob].fromCache) {
        Job& job = jobs[plan.firstJob];
        pic.surface = std::move(job.result);
        pic.width = plan.width;
        pic.height = plan.height;
        pic.opaque = job.opaque;
        return;
    }
    for (size_t j = plan.firstJob; j < plan.firstJob + plan.jobCount; ++j) {
        Job& job = jobs[j];
        if (!job.result && !job.laid) {
            pic.error = "image file " + file.string() + ": cannot be drawn: " + job.error;
            pic.surface.reset();
            plan.canvas.reset();
            return;
        }
    }
    Job& first = jobs[plan.firstJob];
    if (!plan.svg) {
        pic.surface = std::move(first.result);
        pic.width = pic.surface->w;
        pic.height = pic.surface->h;
        pic.worldWidth = pic.width / 100.0f;
        pic.worldHeight = pic.height / 100.0f;
    } else if (plan.jobCount == 1) {
        pic.surface = std::move(first.result);
    } else {
        pic.surface = std::move(plan.canvas);
    }
    if (!pic.surface) {
        pic.error = "image file " + file.string() + ": nothing drawn";
        return;
    }
    // Every renderer takes this layout as it is; converting here keeps the work off the thread
    // that makes the textures.
    if (pic.surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        pic.surface.reset(SDL_ConvertSurfaceFormat(pic.surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!pic.surface) {
            pic.error = "image file " + file.string() + ": " + SDL_GetError();
            return;
        }
    }
    if (plan.svg) {
        pic.width = std::min(plan.width, pic.surface->w);
        pic.height = std::min(plan.height, pic.surface->h);
    }
    pic.opaque = fullyOpaque(pic.surface.get(), pic.width, pic.height);
    if (cache && !plan.cacheKey.empty()) cache->store(plan.cacheKey, pic.surface.get(), pic.opaque);
    if (!plan.pixels) pic.surface.reset();
}

}  // namespace

std::optional<PictureRasteriser::Box> PictureRasteriser::readBox(std::string_view svg) {
    auto read = readSvgBox(svg);
    if (!read.box) return std::nullopt;
    return Box{read.box->x, read.box->y, read.box->width, read.box->height};
}

std::string PictureRasteriser::withBox(std::string_view svg, Box box) {
    return withSvgBox(svg, {box.x, box.y, box.width, box.height});
}

// A batch's work, shared by its workers and the thread that collects the pictures.
struct PictureRasteriser::Batch::State {
    std::vector<Request> requests;
    std::vector<Picture> pictures;
    std::vector<Plan> plans;
    std::vector<Job> jobs;
    std::vector<size_t> order;  // jobs, biggest first
    std::atomic<size_t> next{0};
    std::atomic<bool> cancelled{false};
    // Set once plan() has made the jobs: until then nothing else looks at them.
    std::atomic<bool> planned{false};
    std::mutex lock;
    std::condition_variable ready;
    std::deque<size_t> finished;  // pictures ready to hand over
    size_t heldBytes = 0;         // the pixels those hold
    size_t waiting = 0;           // pictures not handed over yet
    std::vector<std::thread> workers;
    std::shared_ptr<PictureCache> cache;
    size_t pixelRoom = SIZE_MAX;
    SDL_Point cover{0, 0};
    size_t mostHeld = SIZE_MAX;  // bytes held before drawing waits for some to be taken
    bool onCaller = false;       // no workers: collect() draws

    State(std::vector<Request> r, std::shared_ptr<PictureCache> c, size_t room, SDL_Point covers,
          size_t held)
        : requests(std::move(r)),
          pictures(requests.size()),
          plans(requests.size()),
          cache(std::move(c)),
          pixelRoom(room),
          cover(covers),
          mostHeld(room != SIZE_MAX ? 1 : held) {}
    void plan();
    void work(bool planner);
    void runNext(size_t k);
    void finish(size_t j);
    bool drawHere();
    size_t popFinished();
    bool handOver(size_t i, const Delivery& deliver);
};

void PictureRasteriser::Batch::State::plan() {
    for (size_t i = 0; i < requests.size() && !cancelled; ++i) {
        const Request& r = requests[i];
        Plan& p = plans[i];
        Picture& pic = pictures[i];
        p.firstJob = jobs.size();
        p.svg = r.file.extension() != ".png";
        // Only a cache can keep a picture handed over without its pixels.
        p.pixels = r.pixels || !cache;
        // Held to the limits a scene's check holds it to, whoever asks for it.
        SvgBoxReading measured;
        std::optional<std::string> text;
        if (!p.svg)
            measured = measurePicture(r.file);
        else if ((text = readPictureFile(r.file, measured.error)))
            measured = readSvgBox(*text);
        if (!measured.box) {
            pic.error = "image file " + r.file.string() + ": " + measured.error;
            finished.push_back(i);
            ++waiting;
            continue;
        }
        if (!p.svg) {
            jobs.push_back(Job{i, 0, 0, nullptr, {}});
        } else {
            p.text = std::move(*text);
            const SvgBox* box = &*measured.box;
            p.box = {box->x, box->y, box->width, box->height};
            float ppu = std::max(r.pixelsPerUnit, 0.01f);
            float side = std::max(box->width, box->height) / 100;
            if (r.atLeast > side) ppu *= std::min(r.atLeast / side, 4.0f);
            float longest = side * ppu;
            if (longest > r.maxSide) ppu *= r.maxSide / longest;
            p.width = std::max(1, static_cast<int>(std::lround(box->width * ppu / 100)));
            p.height = std::max(1, static_cast<int>(std::lround(box->height * ppu / 100)));
            p.scale = std::min(p.width / box->width, p.height / box->height);
            pic.worldWidth = box->width / 100;
            pic.worldHeight = box->height / 100;
            if (p.pixels && cache) {
                size_t bytes = static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4;
                if (bytes > pixelRoom)
                    p.pixels = false;
                else
                    pixelRoom -= bytes;
                if (p.pixels && cover.x > 0 && p.width >= cover.x && p.height >= cover.y)
                    pixelRoom = 0;
            }
            if (cache) {
                p.cacheKey = PictureCache::key(p.text, p.width, p.height);
                pic.cacheKey = p.cacheKey;
                if (cache->has(p.cacheKey)) {
                    if (!p.pixels || r.intoTexture) {
                        // There already, and nobody wants its pixels now, or the taker reads
                        // them itself: nothing to read.
                        pic.width = p.width;
                        pic.height = p.height;
                        pic.inCache = p.pixels;
                        finished.push_back(i);
                        ++waiting;
                        continue;
                    }
                    Job job{i, 0, p.height, nullptr, {}};
                    job.fromCache = true;
                    jobs.push_back(std::move(job));
                    p.jobCount = 1;
                    p.jobsLeft = 1;
                    ++waiting;
                    continue;
                }
            }
            long pixels = static_cast<long>(p.width) * p.height;
            int strips = static_cast<int>(
                std::clamp(pixels / kStripPixels, 1L, static_cast<long>(kMaxStrips)));
            strips = std::min(strips, p.height);
            int rowsPer = (p.height + strips - 1) / strips;
            for (int row = 0; row < p.height; row += rowsPer)
                jobs.push_back(Job{i, row, std::min(rowsPer, p.height - row), nullptr, {}});
            pic.worldWidth = box->width / 100;
            pic.worldHeight = box->height / 100;
        }
        p.jobCount = jobs.size() - p.firstJob;
        p.jobsLeft = p.jobCount;
        ++waiting;
    }
    // Pictures wanted with their pixels first, since someone waits for them; among those the
    // biggest pieces first, so no core is left with a large strip when the others are done.
    order.resize(jobs.size());
    for (size_t j = 0; j < order.size(); ++j) order[j] = j;
    auto cost = [&](size_t j) {
        const Plan& p = plans[jobs[j].picture];
        return p.svg ? static_cast<long>(jobs[j].rows) * p.width : 0L;
    };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        bool pa = plans[jobs[a].picture].pixels, pb = plans[jobs[b].picture].pixels;
        if (pa != pb) return pa;
        return cost(a) > cost(b);
    });
}

void PictureRasteriser::Batch::State::finish(size_t j) {
    size_t i = jobs[j].picture;
    if (--plans[i].jobsLeft != 0) return;
    // Whoever draws a picture's last strip puts the picture together.
    assemble(pictures[i], plans[i], jobs, requests[i].file, cache.get());
    std::lock_guard<std::mutex> hold(lock);
    finished.push_back(i);
    if (pictures[i].surface) heldBytes += bytesOf(pictures[i].surface.get());
    // Workers still waiting for the plan share the signal.
    ready.notify_all();
}

void PictureRasteriser::Batch::State::work(bool planner) {
    if (planner) {
        // Reading the files and the cache's index is work too: not for the thread that asked.
        plan();
        {
            std::lock_guard<std::mutex> hold(lock);
            planned = true;
        }
        ready.notify_all();
    } else {
        std::unique_lock<std::mutex> hold(lock);
        ready.wait(hold, [this] { return planned.load(); });
    }
    for (size_t k = next++; k < jobs.size(); k = next++) {
        if (mostHeld != SIZE_MAX && plans[jobs[order[k]].picture].pixels) {
            // Pictures no one has taken yet are enough to hold: the next waits for them to go.
            std::unique_lock<std::mutex> hold(lock);
            ready.wait(hold, [this] { return heldBytes < mostHeld || cancelled; });
        }
        runNext(k);
    }
}

void PictureRasteriser::Batch::State::runNext(size_t k) {
    size_t j = order[k];
    if (cancelled) {
        jobs[j].error = "not needed any more";
    } else {
        runJob(jobs[j], plans[jobs[j].picture], requests[jobs[j].picture].file, cache.get());
    }
    finish(j);
}

// One piece of the work on the collecting thread: the plan, else the next job. False when
// nothing is left to do.
bool PictureRasteriser::Batch::State::drawHere() {
    if (!planned) {
        plan();
        planned = true;
        return true;
    }
    size_t k = next++;
    if (k >= jobs.size()) return false;
    runNext(k);
    return true;
}

// The caller holds the lock, or there are no workers.
size_t PictureRasteriser::Batch::State::popFinished() {
    size_t i = finished.front();
    finished.pop_front();
    if (pictures[i].surface) heldBytes -= bytesOf(pictures[i].surface.get());
    return i;
}

// Gives a finished picture to its taker; true if it came with pixels (or them in the cache).
bool PictureRasteriser::Batch::State::handOver(size_t i, const Delivery& deliver) {
    --waiting;
    bool withPixels = pictures[i].surface || pictures[i].inCache;
    deliver(i, pictures[i]);
    pictures[i].surface.reset();
    return withPixels;
}

PictureRasteriser::Batch::Batch(std::vector<Request> requests, int threads,
                                std::shared_ptr<PictureCache> cache, size_t mostPixelBytes,
                                SDL_Point cover, size_t mostHeldBytes)
    : state_(std::make_unique<State>(std::move(requests), std::move(cache), mostPixelBytes, cover,
                                     mostHeldBytes)) {
    if (state_->requests.empty()) {
        state_->planned = true;
        return;
    }
    if (!BandWorkers::kThreads || threads == kOnCaller) {
        state_->onCaller = true;
        return;
    }
    int cores = BandWorkers::usableCores();
    int most = static_cast<int>(std::min<size_t>(state_->requests.size() * kMaxStrips, 1024));
    int n = std::clamp(threads > 0 ? threads : cores, 1, most);
    for (int t = 0; t < n; ++t)
        state_->workers.emplace_back([s = state_.get(), t] { s->work(t == 0); });
}

PictureRasteriser::Batch::~Batch() {
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        state_->cancelled = true;
    }
    state_->ready.notify_all();
    for (auto& t : state_->workers) t.join();
}

bool PictureRasteriser::Batch::done() const {
    return state_->planned && state_->waiting == 0;
}

size_t PictureRasteriser::Batch::collect(const Delivery& deliver, bool wait, size_t most) {
    State& s = *state_;
    size_t handed = 0;
    size_t withPixels = 0;
    if (s.onCaller) {
        // Drawn here, a slice at a time unless told to wait: a frame is kept short, and what it
        // draws is handed over at once.
        const Uint64 until = SDL_GetPerformanceCounter() +
                             static_cast<Uint64>(kSliceSeconds * SDL_GetPerformanceFrequency());
        while (!s.planned || (s.waiting > 0 && withPixels < most)) {
            if (s.planned && !s.finished.empty()) {
                ++handed;
                if (s.handOver(s.popFinished(), deliver)) ++withPixels;
                continue;
            }
            if (!wait && (handed > 0 || SDL_GetPerformanceCounter() >= until)) break;
            if (!s.drawHere()) break;
        }
        return handed;
    }
    if (!s.planned) {
        if (!wait) return 0;
        std::unique_lock<std::mutex> hold(s.lock);
        s.ready.wait(hold, [&] { return s.planned.load(); });
    }
    while (s.waiting > 0 && withPixels < most) {
        size_t i = 0;
        {
            std::unique_lock<std::mutex> hold(s.lock);
            if (wait)
                s.ready.wait(hold, [&] { return !s.finished.empty(); });
            else if (s.finished.empty())
                break;
            i = s.popFinished();
        }
        if (s.mostHeld != SIZE_MAX) s.ready.notify_all();
        ++handed;
        if (s.handOver(i, deliver)) ++withPixels;
    }
    if (s.waiting == 0) {
        for (auto& t : s.workers) t.join();
        s.workers.clear();
    }
    return handed;
}

const std::vector<PictureRasteriser::Request>& PictureRasteriser::Batch::requests() const {
    return state_->requests;
}

void PictureRasteriser::draw(const std::vector<Request>& requests, const Delivery& done,
                             std::shared_ptr<PictureCache> cache) {
    Batch batch(requests, 0, std::move(cache));
    batch.collect(done, true);
}

std::vector<PictureRasteriser::Picture> PictureRasteriser::drawAll(
    const std::vector<Request>& requests) {
    std::vector<Picture> out(requests.size());
    draw(requests, [&](size_t i, Picture& pic) { out[i] = std::move(pic); });
    return out;
}

}  // namespace cake
