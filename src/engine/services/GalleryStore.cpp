#include "engine/services/GalleryStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/services/DurableWrite.h"
#include "engine/services/FileHandle.h"
#include "engine/services/PngCheck.h"

namespace cake {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kPicturePrefix = "cake-";
constexpr std::string_view kPictureSuffix = ".png";
constexpr std::size_t kNumberDigits = 9;  // every number fits an int
constexpr std::size_t kRandomDigits = 8;
constexpr int kMostNumber = 999'999'999;
constexpr std::string_view kTempPrefix = ".cake-saving-";
constexpr const char* kLockName = ".lock";
// The smallest whole PNG: its header, one IDAT chunk, IEND.
constexpr std::uintmax_t kLeastPictureBytes = PngCheck::kHeaderBytes + 12 + PngCheck::kTrailerBytes;

struct Entry {
    std::string name;
    int number = 0;
    std::uintmax_t bytes = 0;
};

bool newerFirst(const Entry& a, const Entry& b) {
    return a.number != b.number ? a.number > b.number : a.name > b.name;
}

bool isTempName(std::string_view name) {
    return name.size() > kTempPrefix.size() && name.starts_with(kTempPrefix);
}

// The folder, opened once per call and reached only through its descriptor from then on: a
// folder swapped for a link half-way is not followed.
FileHandle openFolder(const fs::path& folder, bool create, std::string& why) {
    if (create) {
        std::error_code ec;
        if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), ec);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            why = "cannot make the folder " + folder.string() + ": " + std::strerror(errno);
            return {};
        }
    }
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            why.clear();
        else if (errno == ELOOP || errno == ENOTDIR)
            why = folder.string() + " is a link or not a folder; left it alone";
        else
            why = "cannot open the folder " + folder.string() + ": " + std::strerror(errno);
    }
    return FileHandle(fd);
}

// At most `most` names in the folder, without looking at what they name.
std::vector<std::string> namesIn(int folder, std::size_t most) {
    std::vector<std::string> names;
    int fd = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return names;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    ::rewinddir(dir);
    for (std::size_t looked = 0; looked < most; ++looked) {
        const dirent* e = ::readdir(dir);
        if (!e) break;
        std::string_view name = e->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

bool isRegularFile(int folder, const std::string& name) {
    struct stat st {};
    return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

// A name that is a regular file is removed; unlinkat never follows a link and never removes a
// folder, so even a file swapped for something else after the look costs nothing outside.
bool removeFile(int folder, const std::string& name) {
    return isRegularFile(folder, name) && ::unlinkat(folder, name.c_str(), 0) == 0;
}

void syncFolder(int folder) {
    ::fsync(folder);
}

bool readAt(int fd, char* to, std::size_t bytes, off_t at) {
    while (bytes > 0) {
        ssize_t n = ::pread(fd, to, bytes, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        to += n;
        at += n;
        bytes -= static_cast<std::size_t>(n);
    }
    return true;
}

// The file of ours opened for reading, when it is a regular file within the limits: opened
// without following a link or waiting for a writer to a FIFO, and looked at once it is open.
FileHandle openPicture(int folder, const std::string& name, std::uintmax_t& bytes) {
    struct stat before {};
    if (::fstatat(folder, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(before.st_mode))
        return {};
    FileHandle file(
        ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (!file || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_ino != before.st_ino || st.st_dev != before.st_dev)
        return {};
    bytes = static_cast<std::uintmax_t>(st.st_size);
    if (bytes < kLeastPictureBytes || bytes > GalleryStore::kMostPictureBytes) return {};
    return file;
}

bool looksLikePicture(int folder, const std::string& name, std::uintmax_t& bytes) {
    FileHandle file = openPicture(folder, name, bytes);
    if (!file) return false;
    char head[PngCheck::kHeaderBytes];
    char tail[PngCheck::kTrailerBytes];
    return readAt(file.get(), head, sizeof head, 0) &&
           readAt(file.get(), tail, sizeof tail, static_cast<off_t>(bytes - sizeof tail)) &&
           PngCheck::header({head, sizeof head}, GalleryStore::kMostPictureSide) &&
           PngCheck::trailer({tail, sizeof tail});
}

std::vector<Entry> picturesIn(int folder) {
    std::vector<Entry> found;
    for (auto& name : namesIn(folder, GalleryStore::kMostEntriesLooked)) {
        auto number = GalleryStore::pictureNumber(name);
        std::uintmax_t bytes = 0;
        if (number && looksLikePicture(folder, name, bytes))
            found.push_back({name, *number, bytes});
    }
    std::sort(found.begin(), found.end(), newerFirst);
    return found;
}

// Keeps the newest pictures that fit the limits together; everything older than the first
// that does not fit goes.
void trim(int folder, std::vector<Entry>& pictures) {
    std::size_t keep = 0;
    std::uintmax_t total = 0;
    while (keep < pictures.size() && keep < GalleryStore::kMostPictures &&
           total + pictures[keep].bytes <= GalleryStore::kMostBytes)
        total += pictures[keep++].bytes;
    if (keep == pictures.size()) return;
    for (std::size_t i = keep; i < pictures.size(); ++i) removeFile(folder, pictures[i].name);
    pictures.resize(keep);
    syncFolder(folder);
}

// Held shared by every save while its temporary file exists, and taken alone (never waited for)
// to clear leftovers: whoever has it alone knows that every temporary file in the folder is
// one a killed run left. The system lets go of it when a process dies, however it dies.
class GalleryLock {
  public:
    GalleryLock(int folder, bool alone) {
        fd_ = ::openat(folder, kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                       0600);
        if (fd_ < 0) return;
        int r = 0;
        while ((r = ::flock(fd_, (alone ? LOCK_EX : LOCK_SH) | LOCK_NB)) != 0 && errno == EINTR) {
        }
        if (r == 0) return;
        ::close(fd_);
        fd_ = -1;
    }
    ~GalleryLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    GalleryLock(const GalleryLock&) = delete;
    GalleryLock& operator=(const GalleryLock&) = delete;
    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

int removeLeftovers(int folder, std::size_t most) {
    GalleryLock lock(folder, true);
    if (!lock.held()) return 0;
    int removed = 0;
    for (auto& name : namesIn(folder, most))
        if (isTempName(name) && removeFile(folder, name)) ++removed;
    return removed;
}

std::string numbered(int number) {
    std::string digits = std::to_string(number);
    return std::string(kNumberDigits - std::min(kNumberDigits, digits.size()), '0') + digits;
}
}  // namespace

GalleryStore::GalleryStore(fs::path folder) : folder_(std::move(folder)) {
    // A trailing slash would make the system follow a link in the folder's place.
    while (!folder_.has_filename() && folder_.has_relative_path()) folder_ = folder_.parent_path();
}

fs::path GalleryStore::besideSettings(const fs::path& settingsFile) {
    return settingsFile.parent_path() / "gallery";
}

std::optional<int> GalleryStore::pictureNumber(std::string_view name) {
    constexpr std::size_t length =
        kPicturePrefix.size() + kNumberDigits + 1 + kRandomDigits + kPictureSuffix.size();
    if (name.size() != length || !name.starts_with(kPicturePrefix) ||
        !name.ends_with(kPictureSuffix))
        return std::nullopt;
    std::string_view digits = name.substr(kPicturePrefix.size(), kNumberDigits);
    std::string_view random = name.substr(kPicturePrefix.size() + kNumberDigits + 1, kRandomDigits);
    if (name[kPicturePrefix.size() + kNumberDigits] != '-') return std::nullopt;
    int number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    for (char c : random)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    return number;
}

int GalleryStore::mark(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return static_cast<int>(h & 0x7fffffffu);
}

std::string GalleryStore::randomHex() {
    char hex[kRandomDigits + 1];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(device_()));
    return hex;
}

std::optional<std::string> GalleryStore::save(std::string_view png, std::string& why) {
    if (png.size() > kMostPictureBytes) {
        why = "the picture is too large (" + std::to_string(png.size()) + " bytes)";
        return std::nullopt;
    }
    if (!PngCheck::whole(png, kMostPictureSide)) {
        why = "the picture is not a whole PNG of at most " + std::to_string(kMostPictureSide) +
              " pixels a side";
        return std::nullopt;
    }
    FileHandle folder = openFolder(folder_, true, why);
    if (!folder) {
        if (why.empty()) why = "cannot open the folder " + folder_.string();
        return std::nullopt;
    }
    int dir = folder.get();
    // A save going on while another game clears leftovers is the rare case the lock cannot
    // cover: that save fails whole, and leaves nothing.
    GalleryLock lock(dir, false);

    int newest = lastNumber_;
    for (auto& name : namesIn(dir, kMostEntriesLooked))
        if (auto n = pictureNumber(name)) newest = std::max(newest, *n);
    if (newest >= kMostNumber) {
        why = "the gallery has used up its numbers; clearing it starts them again";
        return std::nullopt;
    }
    std::string name = std::string(kPicturePrefix) + numbered(newest + 1) + "-" + randomHex() +
                       std::string(kPictureSuffix);

    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = std::string(kTempPrefix) + std::to_string(::getpid()) + "-" +
               std::to_string(tempCount_++) + "-" + randomHex();
        fd =
            ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        why = "cannot make a file in " + folder_.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    FileHandle file(fd);
    errno = 0;
    bool ok = file.writeAll(png.data(), png.size()) && ::fsync(file.get()) == 0;
    ok = file.close() && ok;
    if (ok && ::renameat(dir, temp.c_str(), dir, name.c_str()) != 0) ok = false;
    if (!ok) {
        why = "cannot write " + (folder_ / name).string() + ": " +
              (errno != 0 ? std::strerror(errno) : "nothing written");
        ::unlinkat(dir, temp.c_str(), 0);
        return std::nullopt;
    }
    syncFolder(dir);
    durableWriteDone();
    lastNumber_ = newest + 1;

    auto pictures = picturesIn(dir);
    trim(dir, pictures);
    return name;
}

std::vector<GalleryStore::Picture> GalleryStore::list() {
    std::string why;
    FileHandle folder = openFolder(folder_, false, why);
    if (!folder) return {};
    if (removeLeftovers(folder.get(), kMostEntriesLooked) > 0) syncFolder(folder.get());
    auto found = picturesIn(folder.get());
    trim(folder.get(), found);
    std::vector<Picture> out;
    for (auto& e : found) out.push_back({e.name, folder_ / e.name, e.bytes, e.number});
    return out;
}

std::optional<std::string> GalleryStore::read(std::string_view name, std::string& why) const {
    if (!pictureNumber(name)) {
        why = "\"" + std::string(name.substr(0, 64)) + "\" is not a picture of the gallery";
        return std::nullopt;
    }
    FileHandle folder = openFolder(folder_, false, why);
    if (!folder) {
        if (why.empty()) why = "there is no gallery folder " + folder_.string();
        return std::nullopt;
    }
    std::uintmax_t bytes = 0;
    std::string file(name);
    FileHandle picture = openPicture(folder.get(), file, bytes);
    std::string data(picture ? bytes : 0, '\0');
    if (!picture || !readAt(picture.get(), data.data(), data.size(), 0) ||
        !PngCheck::whole(data, kMostPictureSide)) {
        why = (folder_ / file).string() + " is not a whole picture";
        return std::nullopt;
    }
    return data;
}

int GalleryStore::clear(std::string& why) {
    FileHandle folder = openFolder(folder_, false, why);
    if (!folder) {
        if (!why.empty()) return -1;
        return 0;
    }
    int dir = folder.get();
    // Leftovers only while no game is saving: a temporary file being written stays.
    int removed = removeLeftovers(dir, SIZE_MAX);
    for (auto& name : namesIn(dir, SIZE_MAX))
        if (pictureNumber(name) && removeFile(dir, name)) ++removed;
    syncFolder(dir);
    durableWriteDone();
    return removed;
}

}  // namespace cake
