/*
 * Keeps ARGB8888 surfaces in a folder, one file to a key: a fixed header, then the pixel rows
 * without padding. store writes a temporary file, renames it into place and then trims the folder.
 * Both ways of reading, load into a surface and Upload into a texture over several calls, begin
 * with open, which checks the header, and end with confirm, which checks the sum of the rows. All
 * three sum the rows one by one from the top, so the sums can be compared. A file's last write
 * time stands for its last use: confirm renews it and trim sorts by it.
 */
#include "platform/sdl/PictureCache.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/services/UserFolders.h"

namespace cake {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'C', 'A', 'K', 'E', 'P', 'I', 'C', '1'};
// trim counts and removes files with this ending alone, so the temporary file of a store under way
// is left out of it.
constexpr const char* kSuffix = ".pic";

// Written and read as the raw bytes of the struct, so the order and sizes of the fields are the
// file format: 8 + 6 * 4 + 8 = 40 bytes. A change here has to go with a new kMagic, or older files
// would be misread.
struct Header {
    char magic[8];
    std::uint32_t width, height;  // of the surface
    std::uint32_t shownWidth, shownHeight;
    std::uint32_t opaque;
    std::uint32_t pitch;
    std::uint64_t checksum;
};

constexpr std::uint64_t kFirstSum = 0x9E3779B97F4A7C15ull;  // of the rows' checksums

// A fast 64-bit mix of 8 bytes at a time: it is here to catch a damaged file, not an attacker
// (the folder is the user's own).
std::uint64_t checksum(const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ bytes;
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0x100000001B3ull;
        h ^= h >> 29;
    }
    // The last 0 to 7 bytes go one by one: a row of 5 pixels is 20 bytes, two words and 4 single
    // bytes.
    for (; i < bytes; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    return h ^ (h >> 32);
}

std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text) h = (h ^ c) * 0x100000001B3ull;
    return h;
}

}  // namespace

PictureCache::PictureCache(fs::path folder, std::uintmax_t mostBytes)
    : folder_(std::move(folder)), mostBytes_(mostBytes) {}

std::optional<fs::path> PictureCache::defaultFolder() {
    if (const char* own = std::getenv("CAKEDAY_CACHE_DIR")) {
        if (!*own) return std::nullopt;
        return fs::path(own);
    }
    if (auto cache = UserFolders::cacheHome()) return *cache / "CakeDay" / "pictures";
    return std::nullopt;
}

std::string PictureCache::key(std::string_view content, int width, int height) {
    // Two hashes of the text, so two different pictures of one size all but never share a name.
    char buf[80];
    std::snprintf(
        buf, sizeof buf, "%016llx%016llx-%dx%d", static_cast<unsigned long long>(fnv1a(content)),
        static_cast<unsigned long long>(checksum(content.data(), content.size())), width, height);
    return buf;
}

fs::path PictureCache::fileFor(const std::string& key) const {
    return folder_ / (key + kSuffix);
}

// Looks for the file without opening it, so load may still return nothing for a key found here. An
// error counts as no file.
bool PictureCache::has(const std::string& key) const {
    std::error_code ec;
    return fs::is_regular_file(fileFor(key), ec);
}

struct PictureCache::Opened {
    fs::path file;
    std::ifstream in;
    Header header{};
};

std::optional<PictureCache::Opened> PictureCache::open(const std::string& key) {
    Opened e;
    e.file = fileFor(key);
    e.in.open(e.file, std::ios::binary);
    if (!e.in) return std::nullopt;
    const Header& h = e.header;
    // The read comes first, since the tests after it look at what it filled in. The limits keep
    // later products small: a pitch of at most 16384 * 4 = 65536 bytes, and at most 1 GiB of
    // pixels.
    if (!e.in.read(reinterpret_cast<char*>(&e.header), sizeof e.header) ||
        std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.width == 0 || h.height == 0 ||
        h.width > 16384 || h.height > 16384 || h.pitch != h.width * 4 || h.shownWidth > h.width ||
        h.shownHeight > h.height || h.opaque > 1) {
        std::error_code ec;
        fs::remove(e.file, ec);
        return std::nullopt;
    }
    return e;
}

void PictureCache::reject(Opened& e) {
    e.in.close();
    std::error_code ec;
    fs::remove(e.file, ec);
}

bool PictureCache::confirm(Opened& e, std::uint64_t sum) {
    // Nothing may follow: a longer file is not one this game wrote.
    if (e.in.peek() != std::ifstream::traits_type::eof() || sum != e.header.checksum) {
        reject(e);
        return false;
    }
    // Recently used: the trimming keeps it.
    std::error_code ec;
    fs::last_write_time(e.file, fs::file_time_type::clock::now(), ec);
    return true;
}

std::optional<PictureCache::Entry> PictureCache::load(const std::string& key) {
    auto opened = open(key);
    if (!opened) return std::nullopt;
    const Header& h = opened->header;
    Entry e;
    e.surface.reset(SDL_CreateRGBSurfaceWithFormat(
        0, static_cast<int>(h.width), static_cast<int>(h.height), 32, SDL_PIXELFORMAT_ARGB8888));
    // The file is not at fault when no surface can be made, so it stays.
    if (!e.surface) return std::nullopt;
    size_t rowBytes = h.pitch;
    auto* pixels = static_cast<char*>(e.surface->pixels);
    std::ifstream& in = opened->in;
    bool whole = true;
    // SDL may pad the rows of a surface, the file does not. With equal pitches one read fills the
    // surface; otherwise each row goes to its own place.
    if (static_cast<size_t>(e.surface->pitch) == rowBytes) {
        whole =
            static_cast<bool>(in.read(pixels, static_cast<std::streamsize>(rowBytes * h.height)));
    } else {
        for (std::uint32_t y = 0; whole && y < h.height; ++y)
            whole = static_cast<bool>(
                in.read(pixels + y * e.surface->pitch, static_cast<std::streamsize>(rowBytes)));
    }
    if (!whole) {
        reject(*opened);
        return std::nullopt;
    }
    std::uint64_t sum = kFirstSum;
    for (std::uint32_t y = 0; y < h.height; ++y)
        sum = sum * 31 + checksum(pixels + y * e.surface->pitch, rowBytes);
    if (!confirm(*opened, sum)) return std::nullopt;
    e.width = static_cast<int>(h.shownWidth);
    e.height = static_cast<int>(h.shownHeight);
    e.opaque = h.opaque == 1;
    return e;
}

// What an upload carries from one step to the next. It exists while the upload can go on; a null
// reading_ means that it failed, found no entry or was finished.
struct PictureCache::Upload::Reading {
    Opened entry;
    Uploaded result;
    std::vector<char> band;
    std::uint32_t bandRows = 1, nextRow = 0;
    std::uint64_t sum = kFirstSum;
};

PictureCache::Upload::Upload(PictureCache& cache, const std::string& key, SDL_Renderer* renderer,
                             SDL_TextureAccess access)
    : cache_(cache) {
    auto opened = cache.open(key);
    if (!opened) return;
    const Header& h = opened->header;
    auto r = std::make_unique<Reading>();
    r->result.texture.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, access,
                                              static_cast<int>(h.width),
                                              static_cast<int>(h.height)));
    if (!r->result.texture) return;
    // A quarter of a megabyte at a time: enough rows that each upload is worth its call.
    r->bandRows =
        static_cast<std::uint32_t>(std::clamp<size_t>((256u << 10) / h.pitch, 1, h.height));
    // One buffer serves all the bands. A row of 1280 pixels is 5120 bytes, so 262144 / 5120 gives
    // 51 rows, and 720 rows take 15 uploads, the last of 6 rows.
    r->band.resize(static_cast<size_t>(h.pitch) * r->bandRows);
    r->result.width = static_cast<int>(h.shownWidth);
    r->result.height = static_cast<int>(h.shownHeight);
    r->result.opaque = h.opaque == 1;
    // Moved last, because h refers to the header inside opened.
    r->entry = std::move(*opened);
    reading_ = std::move(r);
}

// Defined here, where Reading is complete, as the unique_ptr needs that to delete it.
PictureCache::Upload::~Upload() = default;

// Also true after a failure, so a loop that waits for it ends; finish tells whether there is a
// texture.
bool PictureCache::Upload::done() const {
    return !reading_ || reading_->nextRow >= reading_->entry.header.height;
}

bool PictureCache::Upload::step(size_t bytes) {
    if (!reading_) return false;
    Reading& r = *reading_;
    const Header& h = r.entry.header;
    const size_t rowBytes = h.pitch;
    size_t read = 0;
    // The limit is looked at before a band, not inside it: with bands of 261120 bytes,
    // step(300000) reads two. Zero bytes read nothing and still return true.
    while (r.nextRow < h.height && read < bytes) {
        std::uint32_t rows = std::min(r.bandRows, h.height - r.nextRow);
        if (!r.entry.in.read(r.band.data(), static_cast<std::streamsize>(rowBytes * rows))) {
            cache_.reject(r.entry);
            reading_.reset();
            return false;
        }
        for (std::uint32_t row = 0; row < rows; ++row)
            r.sum = r.sum * 31 + checksum(r.band.data() + row * rowBytes, rowBytes);
        SDL_Rect at{0, static_cast<int>(r.nextRow), static_cast<int>(h.width),
                    static_cast<int>(rows)};
        if (SDL_UpdateTexture(r.result.texture.get(), &at, r.band.data(),
                              static_cast<int>(rowBytes)) != 0) {
            reading_.reset();
            return false;
        }
        r.nextRow += rows;
        read += rowBytes * rows;
    }
    return true;
}

std::optional<PictureCache::Uploaded> PictureCache::Upload::finish() {
    // done is true without a reading_, hence the first test. An unfinished upload stops at the
    // second, before confirm could take its partial sum for damage and remove a good file.
    if (!reading_ || !done() || !cache_.confirm(reading_->entry, reading_->sum)) {
        reading_.reset();
        return std::nullopt;
    }
    Uploaded u = std::move(reading_->result);
    reading_.reset();
    return u;
}

std::optional<PictureCache::Uploaded> PictureCache::upload(const std::string& key,
                                                           SDL_Renderer* renderer,
                                                           SDL_TextureAccess access) {
    Upload upload(*this, key, renderer, access);
    if (!upload.step(SIZE_MAX)) return std::nullopt;
    return upload.finish();
}

void PictureCache::store(const std::string& key, SDL_Surface* surface, int width, int height,
                         bool opaque) {
    // The readers make ARGB8888 surfaces and textures, so no other format is written. A surface
    // that needs locking is passed over, as its pixels are read here without a lock.
    if (!surface || surface->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(surface))
        return;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) return;
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.width = static_cast<std::uint32_t>(surface->w);
    h.height = static_cast<std::uint32_t>(surface->h);
    h.shownWidth = static_cast<std::uint32_t>(std::clamp(width, 0, surface->w));
    h.shownHeight = static_cast<std::uint32_t>(std::clamp(height, 0, surface->h));
    h.opaque = opaque ? 1 : 0;
    h.pitch = h.width * 4;
    const auto* pixels = static_cast<const char*>(surface->pixels);
    std::uint64_t sum = kFirstSum;
    for (int y = 0; y < surface->h; ++y)
        sum = sum * 31 + checksum(pixels + y * surface->pitch, h.pitch);
    h.checksum = sum;

    // In the same folder, so that the rename stays within one file system. The counter and the
    // thread keep stores that run at once from writing into one file.
    fs::path temp =
        folder_ / (key + ".tmp" + std::to_string(stored_++) + "-" +
                   std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id())));
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        for (int y = 0; y < surface->h; ++y)
            out.write(pixels + y * surface->pitch, static_cast<std::streamsize>(h.pitch));
        // A write error may show only when the buffer goes out, so it is emptied before the test.
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temp, ec);
            return;
        }
    }
    fs::rename(temp, fileFor(key), ec);
    if (ec) {
        fs::remove(temp, ec);
        return;
    }
    trim();
}

void PictureCache::trim() {
    std::lock_guard<std::mutex> hold(trimming_);
    struct Found {
        fs::path file;
        fs::file_time_type used;
        std::uintmax_t bytes;
    };
    std::vector<Found> entries;
    std::uintmax_t total = 0;
    std::error_code ec;
    // A missing folder ends the loop at once. An error about one file just skips it, as increment
    // sets ec anew.
    for (auto it = fs::directory_iterator(folder_, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        if (it->path().extension() != kSuffix || !it->is_regular_file(ec)) continue;
        std::uintmax_t bytes = it->file_size(ec);
        if (ec) continue;
        entries.push_back({it->path(), it->last_write_time(ec), bytes});
        total += bytes;
    }
    if (total <= mostBytes_) return;
    std::sort(entries.begin(), entries.end(),
              [](const Found& a, const Found& b) { return a.used < b.used; });
    for (const Found& f : entries) {
        if (total <= mostBytes_) break;
        // A file that could not be removed stays in the total, so the next oldest goes as well.
        // With a limit of 256 MB and 270 MB held in files of 8 MB, two go: 262, then 254.
        if (fs::remove(f.file, ec)) total -= f.bytes;
    }
}

}  // namespace cake
