/*
 * Draws picture files into surfaces: a PNG in one piece, an SVG in horizontal strips that several
 * threads can render at once. draw first plans on the calling thread, turning the requests into
 * plans and jobs; then the workers run the jobs; then the calling thread joins the strips. A strip
 * is a whole SVG text whose root tag withBox has rewritten to show some rows of the picture. The
 * results need no lock, since a worker writes to the job it has taken and just reads the plans.
 * Failures end up as text in the error of the picture concerned.
 */
#include "platform/sdl/PictureRasteriser.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <thread>

namespace cake {

namespace {

// About a fifth of a 720p screen per strip: small enough to spread a background over the cores,
// big enough that parsing the file again for each strip stays a small part of the work.
constexpr long kStripPixels = 200'000;
constexpr int kMaxStrips = 16;

struct Span {
    size_t begin = std::string::npos, end = std::string::npos;  // the "<svg ...>" tag, end after '>'
};

// The root element's start tag, skipping comments (our art files open with one).
Span rootTag(std::string_view svg) {
    size_t at = 0;
    while (at < svg.size()) {
        size_t comment = svg.find("<!--", at);
        size_t tag = svg.find("<svg", at);
        if (tag == std::string_view::npos) return {};
        // Skipped whole, since a comment may itself contain the text "<svg".
        if (comment != std::string_view::npos && comment < tag) {
            size_t close = svg.find("-->", comment + 4);
            if (close == std::string_view::npos) return {};
            at = close + 3;
            continue;
        }
        size_t end = svg.find('>', tag);
        if (end == std::string_view::npos) return {};
        return {tag, end + 1};
    }
    return {};
}

// The blank required before the name keeps width from matching inside stroke-width. The value is
// in the second group for double quotes, in the third for single ones.
std::optional<std::string> attribute(const std::string& tag, const char* name) {
    std::regex re(std::string("\\s") + name + "\\s*=\\s*(\"([^\"]*)\"|'([^']*)')");
    std::smatch m;
    if (!std::regex_search(tag, m, re)) return std::nullopt;
    return m[2].matched ? m[2].str() : m[3].str();
}

// Reads numbers parted by blanks or commas and stops quietly at the first thing that is none: "0 0
// 640,360" gives four, "750px" one, and "100%" also one, which is why readBox looks for the
// percent sign itself.
std::vector<float> numbers(const std::string& text) {
    std::vector<float> out;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        while (p < end && (*p == ' ' || *p == ',' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
        if (p >= end) break;
        float v = 0;
        auto [next, ec] = std::from_chars(p, end, v);
        if (ec != std::errc()) break;
        out.push_back(v);
        p = next;
        // A unit after a size ("750px") ends the number; only plain pixels mean SVG units.
        if (p + 2 <= end && std::strncmp(p, "px", 2) == 0) p += 2;
    }
    return out;
}

std::string readFile(const std::filesystem::path& file, bool& ok) {
    std::ifstream in(file, std::ios::binary);
    ok = static_cast<bool>(in);
    return ok ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
}

// Nine significant digits bring a float back exactly, so a strip's box loses nothing on its way
// through the text.
std::string format(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// Looks at the shown w by h part alone. A format without alpha counts as opaque; one with alpha
// but not 4 bytes a pixel gives a cautious false, as the rows are read as 32-bit values.
bool fullyOpaque(SDL_Surface* s, int w, int h) {
    if (!s->format->Amask) return true;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    const Uint32 mask = s->format->Amask;
    bool opaque = s->format->BytesPerPixel == 4;
    for (int y = 0; opaque && y < h; ++y) {
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x)
            if ((row[x] & mask) != mask) {
                opaque = false;
                break;
            }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return opaque;
}

// One piece of work for a core: a whole PNG, or one strip of rows of an SVG.
struct Job {
    // Index into the requests, the plans and the pictures alike.
    size_t picture = 0;
    int firstRow = 0, rows = 0;
    SurfacePtr result;
    std::string error;
};

struct Plan {
    bool svg = true;
    std::string text;
    PictureRasteriser::Box box;
    int width = 0, height = 0;
    float scale = 1;  // pixels per SVG unit
};

// Runs on whichever thread took the job. SDL keeps its error text per thread, so it has to be
// taken here, not when the strips are joined.
void runJob(Job& job, const Plan& plan, const std::filesystem::path& file) {
    if (!plan.svg) {
        job.result.reset(IMG_Load(file.string().c_str()));
        if (!job.result) job.error = IMG_GetError();
        return;
    }
    PictureRasteriser::Box strip = plan.box;
    // From pixel rows back to SVG units: at a scale of 2, rows 180 to 359 become a strip that
    // starts 90 units down the box and is 90 high.
    strip.y = plan.box.y + job.firstRow / plan.scale;
    strip.height = job.rows / plan.scale;
    std::string text = PictureRasteriser::withBox(plan.text, strip);
    // SDL reads from text without copying it, so the string has to outlive the load below.
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    if (!rw) {
        job.error = SDL_GetError();
        return;
    }
    job.result.reset(IMG_LoadSizedSVG_RW(rw, plan.width, job.rows));
    SDL_RWclose(rw);
    if (!job.result) job.error = IMG_GetError();
}

}  // namespace

// A usable viewBox wins; otherwise width and height make a box that starts at 0, 0. A size of zero
// or less is as good as none.
std::optional<PictureRasteriser::Box> PictureRasteriser::readBox(std::string_view svg) {
    Span span = rootTag(svg);
    if (span.begin == std::string::npos) return std::nullopt;
    std::string tag(svg.substr(span.begin, span.end - span.begin));
    if (auto vb = attribute(tag, "viewBox")) {
        auto n = numbers(*vb);
        if (n.size() == 4 && n[2] > 0 && n[3] > 0) return Box{n[0], n[1], n[2], n[3]};
    }
    auto w = attribute(tag, "width");
    auto h = attribute(tag, "height");
    if (w && h) {
        auto nw = numbers(*w);
        auto nh = numbers(*h);
        // "100%" and other units say nothing about the picture's own size.
        if (nw.size() == 1 && nh.size() == 1 && nw[0] > 0 && nh[0] > 0 && w->find('%') == std::string::npos &&
            h->find('%') == std::string::npos)
            return Box{0, 0, nw[0], nh[0]};
    }
    return std::nullopt;
}

std::string PictureRasteriser::withBox(std::string_view svg, Box box) {
    Span span = rootTag(svg);
    if (span.begin == std::string::npos) return std::string(svg);
    std::string tag(svg.substr(span.begin, span.end - span.begin));
    // The old attributes have to go, as a repeated one would make the text invalid XML. Being
    // static, the pattern is compiled once, and C++ guards that against workers arriving together.
    static const std::regex sizeAttributes("\\s(width|height|viewBox)\\s*=\\s*(\"[^\"]*\"|'[^']*')");
    tag = std::regex_replace(tag, sizeAttributes, "");
    std::string own = " width=\"" + format(box.width) + "\" height=\"" + format(box.height) + "\" viewBox=\"" +
                      format(box.x) + " " + format(box.y) + " " + format(box.width) + " " +
                      format(box.height) + "\"";
    tag.insert(4, own);  // right after "<svg"
    std::string out;
    out.reserve(svg.size() + own.size());
    out.append(svg.substr(0, span.begin));
    out.append(tag);
    out.append(svg.substr(span.end));
    return out;
}

std::vector<PictureRasteriser::Picture> PictureRasteriser::draw(const std::vector<Request>& requests) {
    // Sized once, so the references taken into both lists stay valid, and a result has the index
    // of its request.
    std::vector<Picture> pictures(requests.size());
    std::vector<Plan> plans(requests.size());
    std::vector<Job> jobs;

    for (size_t i = 0; i < requests.size(); ++i) {
        const Request& r = requests[i];
        Plan& plan = plans[i];
        Picture& pic = pictures[i];
        plan.svg = r.file.extension() != ".png";
        if (!plan.svg) {
            jobs.push_back(Job{i, 0, 0, nullptr, {}});
            continue;
        }
        bool ok = false;
        plan.text = readFile(r.file, ok);
        if (!ok) {
            pic.error = "image file " + r.file.string() + ": cannot be read";
            continue;
        }
        auto box = readBox(plan.text);
        if (!box) {
            pic.error = "image file " + r.file.string() + ": not an SVG picture with a viewBox or a size";
            continue;
        }
        plan.box = *box;
        float ppu = std::max(r.pixelsPerUnit, 0.01f);
        // A hundred SVG units make one world unit. A box of 1280 by 720 at 100 pixels per unit
        // gives 1280 by 720 pixels; with a maxSide of 1000 the density falls to 78.125 and the
        // picture to 1000 by 563.
        float longest = std::max(box->width, box->height) * ppu / 100;
        if (longest > r.maxSide) ppu *= r.maxSide / longest;
        plan.width = std::max(1, static_cast<int>(std::lround(box->width * ppu / 100)));
        plan.height = std::max(1, static_cast<int>(std::lround(box->height * ppu / 100)));
        plan.scale = std::min(plan.width / box->width, plan.height / box->height);
        long pixels = static_cast<long>(plan.width) * plan.height;
        int strips = static_cast<int>(std::clamp(pixels / kStripPixels, 1L, static_cast<long>(kMaxStrips)));
        strips = std::min(strips, plan.height);
        // Rounded up, so that the strips cover all the rows; the last may be shorter. For 1280 by
        // 722 pixels there are 4 strips: three of 181 rows and one of 179.
        int rowsPer = (plan.height + strips - 1) / strips;
        for (int row = 0; row < plan.height; row += rowsPer)
            jobs.push_back(Job{i, row, std::min(rowsPer, plan.height - row), nullptr, {}});
        pic.worldWidth = box->width / 100;
        pic.worldHeight = box->height / 100;
    }

    // Each next++ hands a different job to whichever worker asks, so a slow strip holds up one
    // thread alone. The list of jobs must not grow from here on.
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t j = next++; j < jobs.size(); j = next++)
            runJob(jobs[j], plans[jobs[j].picture], requests[jobs[j].picture].file);
    };
    // hardware_concurrency may report 0, hence the 1. The calling thread works too, so one thread
    // fewer is started.
    size_t threads = std::min<size_t>(jobs.size(), std::max(1u, std::thread::hardware_concurrency()));
    if (threads <= 1) {
        worker();
    } else {
        std::vector<std::thread> pool;
        for (size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
        worker();
        for (auto& t : pool) t.join();
    }

    // Put the strips of each picture together, in the order they were planned.
    for (size_t j = 0; j < jobs.size(); ++j) {
        Job& job = jobs[j];
        Picture& pic = pictures[job.picture];
        const Plan& plan = plans[job.picture];
        const auto& file = requests[job.picture].file;
        // The first error of a picture stays; its remaining strips are passed over.
        if (!pic.error.empty()) continue;
        if (!job.result) {
            pic.error = "image file " + file.string() + ": cannot be drawn: " + job.error;
            pic.surface.reset();
            continue;
        }
        if (!plan.svg) {
            pic.surface = std::move(job.result);
            // A PNG brings its own size, 100 pixels to a world unit; the density and the maxSide
            // asked for play no part.
            pic.width = pic.surface->w;
            pic.height = pic.surface->h;
            pic.worldWidth = pic.width / 100.0f;
            pic.worldHeight = pic.height / 100.0f;
            continue;
        }
        if (job.rows == plan.height) {
            pic.surface = std::move(job.result);
            continue;
        }
        if (!pic.surface) {
            // The first strip decides the format; one that comes in another is converted below, so
            // that rows can be copied as bytes.
            pic.surface.reset(SDL_CreateRGBSurfaceWithFormat(0, plan.width, plan.height, 32, job.result->format->format));
            if (!pic.surface) {
                pic.error = "image file " + file.string() + ": no memory for " + std::to_string(plan.width) + "x" +
                            std::to_string(plan.height) + " pixels";
                continue;
            }
        }
        SurfacePtr strip = std::move(job.result);
        if (strip->format->format != pic.surface->format->format)
            strip.reset(SDL_ConvertSurfaceFormat(strip.get(), pic.surface->format->format, 0));
        if (!strip) {
            pic.error = "image file " + file.string() + ": " + SDL_GetError();
            pic.surface.reset();
            continue;
        }
        // A strip may come out smaller than asked for, so no more is copied than it holds.
        int rows = std::min(job.rows, strip->h);
        size_t bytes = static_cast<size_t>(std::min(plan.width, strip->w)) * 4;
        for (int y = 0; y < rows; ++y)
            std::memcpy(static_cast<Uint8*>(pic.surface->pixels) + (job.firstRow + y) * pic.surface->pitch,
                        static_cast<const Uint8*>(strip->pixels) + y * strip->pitch, bytes);
    }

    for (size_t i = 0; i < pictures.size(); ++i) {
        Picture& pic = pictures[i];
        if (!pic.error.empty() || !pic.surface) {
            pic.surface.reset();
            if (pic.error.empty()) pic.error = "image file " + requests[i].file.string() + ": nothing drawn";
            continue;
        }
        if (plans[i].svg) {
            pic.width = std::min(plans[i].width, pic.surface->w);
            pic.height = std::min(plans[i].height, pic.surface->h);
        }
        pic.opaque = fullyOpaque(pic.surface.get(), pic.width, pic.height);
    }
    return pictures;
}

}  // namespace cake
