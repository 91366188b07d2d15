#include "frontends/sdl/pictures/PictureCache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <random>
#include <system_error>
#include <vector>

#include "engine/services/FileHandle.h"
#include "engine/services/UserFolders.h"

namespace cake {

namespace fs = std::filesystem;

namespace {

// Version 2: the checksum covers the header too. Entries of version 1 are simply refused (removed
// and drawn again).
constexpr char kMagic[8] = {'C', 'A', 'K', 'E', 'P', 'I', 'C', '2'};
constexpr const char* kSuffix = ".pic";
// Temporary files are KEY.tmp-RANDOM (earlier versions wrote KEY.tmpN-HASH), being written or
// left by a run that was killed.
constexpr const char* kTempMark = ".tmp";

struct Header {
    char magic[8];
    std::uint32_t width, height;            // the size the key names
    std::uint32_t shownWidth, shownHeight;  // the same: a field of version 1 kept in its place
    std::uint32_t opaque;
    std::uint32_t pitch;
    std::uint64_t checksum;  // of everything before it in the header, then of each row
};
static_assert(sizeof(Header) == 40 && offsetof(Header, checksum) == 32,
              "the entries' header has no padding");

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
    for (; i < bytes; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    return h ^ (h >> 32);
}

std::uint64_t headerSum(const Header& h) {
    return checksum(&h, offsetof(Header, checksum));
}

std::uint64_t withRow(std::uint64_t sum, const void* row, size_t bytes) {
    return sum * 31 + checksum(row, bytes);
}

std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text) h = (h ^ c) * 0x100000001B3ull;
    return h;
}

std::uintmax_t entryBytes(PictureCache::Size size) {
    return sizeof(Header) + std::uintmax_t{4} * static_cast<std::uintmax_t>(size.width) *
                                static_cast<std::uintmax_t>(size.height);
}

// The cache folder, opened without following a link, when it is a real folder of this user's
// own; `why` says what else it is (a folder not there yet says nothing).
FileHandle openFolder(const fs::path& folder, bool create, std::string* why = nullptr) {
    if (create && ::mkdir(folder.c_str(), 0700) != 0 && errno == ENOENT) {
        std::error_code ec;
        fs::create_directories(folder.parent_path(), ec);
        ::mkdir(folder.c_str(), 0700);
    }
    FileHandle fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!fd) {
        if (why && errno != ENOENT)
            *why = errno == ELOOP || errno == ENOTDIR ? "is not a folder (a link, or a file)"
                                                      : std::strerror(errno);
        return {};
    }
    if (::fstat(fd.get(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (why) *why = "is not a folder";
        return {};
    }
    if (st.st_uid != ::geteuid()) {
        if (why) *why = "belongs to another user";
        return {};
    }
    return fd;
}

// Each name in `folder` with what it is, links not followed.
template <class Each>
void eachName(int folder, Each&& each) {
    FileHandle own(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!own) return;
    DIR* dir = ::fdopendir(own.get());
    if (!dir) return;
    own.release();
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        struct stat st {};
        if (::fstatat(folder, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) each(e->d_name, st);
    }
    ::closedir(dir);
}

// A temporary file of an entry: its key, then the mark. Nothing else in the folder is the cache's
// to clear.
bool isTemporary(std::string_view name) {
    size_t mark = name.find(kTempMark);
    return mark != std::string_view::npos && PictureCache::sizeOf(name.substr(0, mark));
}

// Stores hold the folder's lock shared while their temporary files exist; a game clearing what
// killed runs left holds it alone. Where the file system has no such locks, stores go on without.
bool shareFolder(int folder) {
    for (int tries = 0; tries < 50; ++tries) {
        if (::flock(folder, LOCK_SH | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return true;
        ::usleep(2000);
    }
    return false;
}

std::string unpredictable() {
    std::random_device device;
    std::uint64_t v = (std::uint64_t{device()} << 32) ^ device();
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

}  // namespace

PictureCache::PictureCache(fs::path folder, std::uintmax_t mostBytes)
    : PictureCache(std::move(folder), mostBytes, false) {}

PictureCache::PictureCache(fs::path folder, std::uintmax_t mostBytes, bool readOnly)
    : folder_(std::move(folder)), mostBytes_(mostBytes), readOnly_(readOnly) {
    // "dir/" would follow a link at dir.
    if (!folder_.has_filename() && folder_.has_parent_path()) folder_ = folder_.parent_path();
    if (!readOnly_)
        clearLeftovers();
    else
        openFolder(folder_, false, &refusal_);  // judged as a writing one is
}

std::shared_ptr<PictureCache> PictureCache::readOnly(fs::path folder) {
    return std::shared_ptr<PictureCache>(new PictureCache(std::move(folder), 0, true));
}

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

std::optional<PictureCache::Size> PictureCache::sizeOf(std::string_view key) {
    // Hex digits, then "-WxH": nothing else can make a name outside the folder.
    size_t dash = key.find('-');
    if (dash == 0 || dash > 64 ||
        key.substr(0, dash).find_first_not_of("0123456789abcdef") != std::string_view::npos)
        return std::nullopt;
    const char* end = key.data() + key.size();
    Size size;
    auto w = std::from_chars(key.data() + dash + 1, end, size.width);
    if (w.ec != std::errc() || w.ptr == end || *w.ptr != 'x') return std::nullopt;
    auto h = std::from_chars(w.ptr + 1, end, size.height);
    if (h.ec != std::errc() || h.ptr != end) return std::nullopt;
    if (size.width < 1 || size.height < 1 || size.width > kMostSide || size.height > kMostSide)
        return std::nullopt;
    return size;
}

void PictureCache::clearLeftovers() {
    FileHandle folder = openFolder(folder_, false, &refusal_);
    if (!folder) return;
    auto leftovers = [&] {
        std::vector<std::string> found;
        eachName(folder.get(), [&](const char* name, const struct stat&) {
            if (isTemporary(name)) found.push_back(name);
        });
        return found;
    };
    if (leftovers().empty()) return;
    // Only while no other game is storing: then every temporary file is one a killed run left.
    if (::flock(folder.get(), LOCK_EX | LOCK_NB) != 0) return;
    for (const std::string& name : leftovers()) ::unlinkat(folder.get(), name.c_str(), 0);
}

bool PictureCache::has(const std::string& key) const {
    auto size = sizeOf(key);
    if (!size) return false;
    FileHandle folder = openFolder(folder_, false);
    struct stat st {};
    return folder &&
           ::fstatat(folder.get(), (key + kSuffix).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) == entryBytes(*size);
}

struct PictureCache::Opened {
    FileHandle folder;
    std::string name;
    FileHandle file;
    Header header{};
};

std::optional<PictureCache::Opened> PictureCache::open(const std::string& key) {
    auto size = sizeOf(key);
    if (!size) return std::nullopt;
    Opened e;
    e.folder = openFolder(folder_, false);
    if (!e.folder) return std::nullopt;
    e.name = key + kSuffix;
    const int folder = e.folder.get();
    auto refuse = [&]() -> std::optional<Opened> {
        ::unlinkat(folder, e.name.c_str(), 0);
        return std::nullopt;
    };
    // Its size is known from its name: anything else is refused before a byte of it is read,
    // and before anything is made for it.
    const std::uintmax_t bytes = entryBytes(*size);
    auto plausible = [&](const struct stat& st) {
        return S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) == bytes;
    };
    struct stat st {};
    if (::fstatat(folder, e.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    if (!plausible(st)) return refuse();
    // Not blocking: what was a file a moment ago may be a FIFO by now.
    e.file = FileHandle(::openat(folder, e.name.c_str(),
                                 O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (!e.file) return errno == ELOOP ? refuse() : std::nullopt;
    const Header& h = e.header;
    const auto w = static_cast<std::uint32_t>(size->width);
    const auto ht = static_cast<std::uint32_t>(size->height);
    if (::fstat(e.file.get(), &st) != 0 || !plausible(st) ||
        !e.file.readAll(&e.header, sizeof e.header) ||
        std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.width != w || h.height != ht ||
        h.shownWidth != w || h.shownHeight != ht || h.pitch != w * 4 || h.opaque > 1)
        return refuse();
    return e;
}

void PictureCache::reject(Opened& e) {
    e.file = {};
    ::unlinkat(e.folder.get(), e.name.c_str(), 0);
}

bool PictureCache::confirm(Opened& e, std::uint64_t sum) {
    if (sum != e.header.checksum) {
        reject(e);
        return false;
    }
    // Recently used: the trimming keeps it.
    ::futimens(e.file.get(), nullptr);
    return true;
}

std::optional<PictureCache::Entry> PictureCache::load(const std::string& key) {
    auto opened = open(key);
    if (!opened) return std::nullopt;
    const Header& h = opened->header;
    Entry e;
    e.surface.reset(SDL_CreateRGBSurfaceWithFormat(
        0, static_cast<int>(h.width), static_cast<int>(h.height), 32, SDL_PIXELFORMAT_ARGB8888));
    if (!e.surface) return std::nullopt;
    const size_t rowBytes = h.pitch;
    auto* pixels = static_cast<char*>(e.surface->pixels);
    const FileHandle& file = opened->file;
    bool whole = true;
    if (static_cast<size_t>(e.surface->pitch) == rowBytes) {
        whole = file.readAll(pixels, rowBytes * h.height);
    } else {
        for (std::uint32_t y = 0; whole && y < h.height; ++y)
            whole = file.readAll(pixels + y * e.surface->pitch, rowBytes);
    }
    if (!whole) {
        reject(*opened);
        return std::nullopt;
    }
    std::uint64_t sum = headerSum(h);
    for (std::uint32_t y = 0; y < h.height; ++y)
        sum = withRow(sum, pixels + y * e.surface->pitch, rowBytes);
    if (!confirm(*opened, sum)) return std::nullopt;
    e.width = static_cast<int>(h.width);
    e.height = static_cast<int>(h.height);
    e.opaque = h.opaque == 1;
    return e;
}

struct PictureCache::Upload::Reading {
    Opened entry;
    Uploaded result;
    std::vector<char> band;
    std::uint32_t bandRows = 1, nextRow = 0;
    std::uint64_t sum = 0;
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
    r->band.resize(static_cast<size_t>(h.pitch) * r->bandRows);
    r->result.width = static_cast<int>(h.width);
    r->result.height = static_cast<int>(h.height);
    r->result.opaque = h.opaque == 1;
    r->sum = headerSum(h);
    r->entry = std::move(*opened);
    reading_ = std::move(r);
}

PictureCache::Upload::~Upload() = default;

bool PictureCache::Upload::done() const {
    return !reading_ || reading_->nextRow >= reading_->entry.header.height;
}

bool PictureCache::Upload::step(size_t bytes) {
    if (!reading_) return false;
    Reading& r = *reading_;
    const Header& h = r.entry.header;
    const size_t rowBytes = h.pitch;
    size_t read = 0;
    while (r.nextRow < h.height && read < bytes) {
        std::uint32_t rows = std::min(r.bandRows, h.height - r.nextRow);
        if (!r.entry.file.readAll(r.band.data(), rowBytes * rows)) {
            cache_.reject(r.entry);
            reading_.reset();
            return false;
        }
        for (std::uint32_t row = 0; row < rows; ++row)
            r.sum = withRow(r.sum, r.band.data() + row * rowBytes, rowBytes);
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

void PictureCache::store(const std::string& key, SDL_Surface* surface, bool opaque) {
    if (readOnly_) return;
    auto size = sizeOf(key);
    if (!size || !surface || surface->format->format != SDL_PIXELFORMAT_ARGB8888 ||
        SDL_MUSTLOCK(surface) || surface->w != size->width || surface->h != size->height)
        return;
    FileHandle folder = openFolder(folder_, true);
    if (!folder || !shareFolder(folder.get())) return;
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.width = h.shownWidth = static_cast<std::uint32_t>(surface->w);
    h.height = h.shownHeight = static_cast<std::uint32_t>(surface->h);
    h.opaque = opaque ? 1 : 0;
    h.pitch = h.width * 4;
    const auto* pixels = static_cast<const char*>(surface->pixels);
    std::uint64_t sum = headerSum(h);
    for (int y = 0; y < surface->h; ++y) sum = withRow(sum, pixels + y * surface->pitch, h.pitch);
    h.checksum = sum;

    // A new file of our own, never one already there (a link planted at a name it might have
    // included); its name is not one anybody can tell ahead.
    std::string temp;
    FileHandle out;
    for (int attempt = 0; attempt < 8 && !out; ++attempt) {
        temp = key + kTempMark + "-" + unpredictable();
        out = FileHandle(::openat(folder.get(), temp.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out && errno != EEXIST) return;
    }
    if (!out) return;
    // Not flushed to the disk: an entry that a crash of the machine leaves damaged fails its
    // checksum and is drawn again.
    bool written = out.writeAll(&h, sizeof h);
    if (static_cast<std::uint32_t>(surface->pitch) == h.pitch)
        written = written && out.writeAll(pixels, static_cast<size_t>(h.pitch) * h.height);
    else
        for (int y = 0; written && y < surface->h; ++y)
            written = out.writeAll(pixels + y * surface->pitch, h.pitch);
    written = out.close() && written;
    if (!written ||
        ::renameat(folder.get(), temp.c_str(), folder.get(), (key + kSuffix).c_str()) != 0) {
        ::unlinkat(folder.get(), temp.c_str(), 0);
        return;
    }
    trim(folder.get());
}

void PictureCache::trim(int folder) {
    std::lock_guard<std::mutex> hold(trimming_);
    struct Found {
        std::string name;
        struct timespec used;
        std::uintmax_t bytes;
    };
    std::vector<Found> entries;
    // Everything in the folder counts, whatever it is: only entries are ever removed here.
    std::uintmax_t total = 0;
    eachName(folder, [&](const char* name, const struct stat& st) {
        if (!S_ISREG(st.st_mode)) return;
        auto bytes = static_cast<std::uintmax_t>(st.st_size);
        total += bytes;
        std::string_view n(name);
        if (n.size() > std::strlen(kSuffix) && n.ends_with(kSuffix) && !isTemporary(n))
            entries.push_back({name, st.st_mtim, bytes});
    });
    if (total <= mostBytes_) return;
    std::sort(entries.begin(), entries.end(), [](const Found& a, const Found& b) {
        return a.used.tv_sec != b.used.tv_sec ? a.used.tv_sec < b.used.tv_sec
                                              : a.used.tv_nsec < b.used.tv_nsec;
    });
    for (const Found& f : entries) {
        if (total <= mostBytes_) break;
        if (::unlinkat(folder, f.name.c_str(), 0) == 0) total -= f.bytes;
    }
}

}  // namespace cake
