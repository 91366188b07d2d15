#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <thread>

#include "engine/base/JsonReading.h"
#include "engine/services/DurableWrite.h"
#include "engine/services/FileHandle.h"
#include "engine/services/Log.h"
#include "engine/services/SettingsStorage.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace cake {

namespace fs = std::filesystem;

namespace {
constexpr const char* kFormat = "cakeday-settings";
constexpr int kVersion = 1;
constexpr const char* kTempMark = ".tmp-";

fs::path withSuffix(const fs::path& file, const std::string& suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

std::optional<std::string> readSmallFile(const fs::path& file, std::uintmax_t most,
                                         std::string& why) {
    std::error_code ec;
    auto size = fs::file_size(file, ec);
    if (!ec && size > most) {
        why = "is too large (" + std::to_string(size) + " bytes)";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot be read";
        return std::nullopt;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

#ifndef _WIN32
// Held while a temporary file of ours exists, so that whoever holds it knows that every other
// temporary file beside the settings is left over from a run that was killed. The system lets go
// of it when a process dies, however it dies. Asked for once, never waited for: a game that
// stopped or hung while it held it must not freeze this one.
class SaveLock {
  public:
    explicit SaveLock(const fs::path& settings) {
        fd_ = ::open(withSuffix(settings, ".lock").c_str(),
                     O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ < 0) return;
        int r = 0;
        while ((r = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        if (r == 0) return;
        busy_ = errno == EWOULDBLOCK;
        ::close(fd_);
        fd_ = -1;
    }
    ~SaveLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;
    bool held() const { return fd_ >= 0; }
    // Another process holds it. (A lock file that cannot be one, a folder or a link in its
    // place, is not busy: the save goes on without it, the file it writes is whole all the same.)
    bool busy() const { return busy_; }

  private:
    int fd_ = -1;
    bool busy_ = false;
};

void syncFolder(const fs::path& file) {
    fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Creates a new file of our own beside the settings, never one that is already there (a planted
// link included), writes it completely and flushes it to the disk.
// Names are this process's id and a count; a name another game or a killed run holds is skipped.
bool writeNewFile(const fs::path& settings, const std::string& data, unsigned& counter,
                  fs::path& made, std::string& why) {
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        made = withSuffix(settings,
                          kTempMark + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        why = std::strerror(errno);
        made.clear();
        return false;
    }
    FileHandle file(fd);
    errno = 0;
    bool ok = file.writeAll(data.data(), data.size());
    if (!ok) why = errno != 0 ? std::strerror(errno) : "nothing written";
    if (ok && ::fsync(file.get()) != 0) {
        why = std::strerror(errno);
        ok = false;
    }
    if (!file.close() && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    return ok;
}
#endif

}  // namespace

// Values that found the lock taken, and the thread that writes them once it is free. While
// `handedOver` is set, that thread alone writes the file: a newer save only replaces `values`.
struct FileSettingsStorage::Waiting {
    std::mutex mutex;
    std::condition_variable wake;
    std::optional<SettingsMap> values;
    bool handedOver = false;
    bool stopping = false;
    std::vector<std::string> failures;  // for the game's thread to log: the log is not shared
    std::thread thread;
};

FileSettingsStorage::FileSettingsStorage(fs::path file)
    : file_(std::move(file)), waiting_(std::make_unique<Waiting>()) {}

FileSettingsStorage::~FileSettingsStorage() {
    finish(nullptr);
}

std::optional<SettingsMap> FileSettingsStorage::parse(const std::string& text, std::string& why,
                                                      std::vector<std::string>& refused) {
    nlohmann::json doc;
    if (parseJson(text, doc, 8)) {
        why = "not valid JSON (truncated?)";
        return std::nullopt;
    }
    if (!doc.is_object() || !doc.contains("format") || doc["format"] != kFormat ||
        !doc.contains("values") || !doc["values"].is_object()) {
        why = "not a settings file of this game";
        return std::nullopt;
    }
    SettingsMap out;
    for (auto& [key, v] : doc["values"].items()) {
        if (!v.is_number_integer()) {
            why = "value of \"" + excerpt(key) + "\" is not an integer";
            return std::nullopt;
        }
        // Unsigned values past the signed range read as negative numbers: check the sign first.
        bool fits = v.is_number_unsigned()
                        ? v.get<std::uint64_t>() <= std::uint64_t{INT32_MAX}
                        : v.get<std::int64_t>() >= INT32_MIN && v.get<std::int64_t>() <= INT32_MAX;
        if (!fits) {
            refused.push_back(key);
            continue;
        }
        out[key] = static_cast<int>(v.get<std::int64_t>());
    }
    return out;
}

void FileSettingsStorage::keepAside(Log& log, const std::string& why) {
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
        fs::path aside = withSuffix(
            file_, ".broken-" + std::to_string(stamp) + (n ? "-" + std::to_string(n) : ""));
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        fs::rename(file_, aside, ec);
        if (!ec) {
            log.error("settings file " + file_.string() + " " + why + "; kept it as " +
                      aside.string() + " and started from " +
                      (backup() ? "the backup copy" : "defaults"));
            return;
        }
        break;
    }
    // It could not be moved: leave it alone, and keep this run's settings in memory only.
    writable_ = false;
    log.error("settings file " + file_.string() + " " + why +
              "; left it in place, settings will not be kept this run");
}

fs::path FileSettingsStorage::backupFile() const {
    return withSuffix(file_, ".backup");
}

bool FileSettingsStorage::backup() const {
    std::error_code ec;
    return fs::is_regular_file(backupFile(), ec);
}

std::optional<SettingsMap> FileSettingsStorage::read(const fs::path& file, Log& log,
                                                     std::string& why) const {
    auto text = readSmallFile(file, kMaxFileBytes, why);
    if (!text) return std::nullopt;
    std::vector<std::string> refused;
    auto values = parse(*text, why, refused);
    if (values)
        for (auto& key : refused)
            log.error("setting \"" + excerpt(key) + "\" in " + file.string() +
                      " is out of range; it starts from its default");
    return values;
}

void FileSettingsStorage::removeLeftovers() {
#ifndef _WIN32
    std::error_code ec;
    fs::path dir = file_.has_parent_path() ? file_.parent_path() : fs::path(".");
    std::string prefix = file_.filename().string() + kTempMark;
    auto leftovers = [&] {
        std::vector<fs::path> found;
        for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
             it.increment(ec))
            if (it->path().filename().string().rfind(prefix, 0) == 0) found.push_back(it->path());
        return found;
    };
    if (leftovers().empty()) return;
    // Only while no other game is saving: then every temporary file is one a killed run left.
    SaveLock lock(file_);
    if (!lock.held()) return;
    for (auto& p : leftovers()) fs::remove(p, ec);
#endif
}

SettingsMap FileSettingsStorage::load(Log& log) {
    std::error_code ec;
    removeLeftovers();
    auto status = fs::status(file_, ec);
    if (ec || !fs::exists(status)) {
        // A fresh install, or a settings file somebody removed: the backup copy holds the last
        // values but one, if there is one.
        std::string why;
        if (backup())
            if (auto values = read(backupFile(), log, why)) return *values;
        return {};
    }
    if (!fs::is_regular_file(status)) {
        writable_ = false;
        log.error("settings path " + file_.string() +
                  " is not a file; left it in place, settings will not be kept this run");
        return {};
    }
    std::string why;
    if (auto values = read(file_, log, why)) return *values;
    if (why == "cannot be read") {
        writable_ = false;
        log.error("settings file " + file_.string() +
                  " cannot be read; left it in place, settings will not be kept this run");
        return {};
    }
    keepAside(log, why.starts_with("is ") ? why : "is " + why);
    if (!writable_ || !backup()) return {};
    std::string backupWhy;
    if (auto values = read(backupFile(), log, backupWhy)) return *values;
    return {};
}

bool FileSettingsStorage::save(const SettingsMap& values, Log& log) {
    std::vector<std::string> failures;
    bool handedOver = false;
    {
        std::lock_guard<std::mutex> guard(waiting_->mutex);
        failures.swap(waiting_->failures);
        if (waiting_->handedOver) {
            waiting_->values = values;
            handedOver = true;
        }
    }
    for (auto& why : failures) reportFailure(log, why);
    if (!writable_) return false;
    if (handedOver) return true;
    std::string why;
#ifndef _WIN32
    SaveLock lock(file_);
    if (lock.busy()) {
        std::lock_guard<std::mutex> guard(waiting_->mutex);
        waiting_->values = values;
        waiting_->handedOver = true;
        if (!waiting_->thread.joinable())
            waiting_->thread = std::thread([this] { waitForTheLock(); });
        waiting_->wake.notify_one();
        return true;
    }
#endif
    if (write(values, why)) return true;
    reportFailure(log, why);
    return false;
}

void FileSettingsStorage::waitForTheLock() {
#ifndef _WIN32
    std::unique_lock<std::mutex> guard(waiting_->mutex);
    while (!waiting_->stopping) {
        if (!waiting_->handedOver) {
            waiting_->wake.wait(guard);
            continue;
        }
        guard.unlock();
        SaveLock lock(file_);
        guard.lock();
        if (lock.busy()) {
            // Nothing tells a process that a lock was let go: look again a little later.
            waiting_->wake.wait_for(guard, std::chrono::milliseconds(20));
            continue;
        }
        SettingsMap values = std::move(*waiting_->values);
        waiting_->values.reset();
        guard.unlock();
        std::string why;
        bool ok = write(values, why);
        guard.lock();
        if (!ok) waiting_->failures.push_back(why);
        if (!waiting_->values) waiting_->handedOver = false;
    }
#endif
}

void FileSettingsStorage::flush(Log& log) {
    finish(&log);
}

void FileSettingsStorage::finish(Log* log) {
    {
        std::lock_guard<std::mutex> guard(waiting_->mutex);
        waiting_->stopping = true;
    }
    waiting_->wake.notify_one();
    if (waiting_->thread.joinable()) waiting_->thread.join();
    // The run ends here: values still waiting for another process's lock are written without
    // it, as there is no later moment. The file is whole either way; only a leftover temporary
    // file could be cleared by someone else, which costs this save alone.
    std::optional<SettingsMap> values;
    std::vector<std::string> failures;
    {
        std::lock_guard<std::mutex> guard(waiting_->mutex);
        values.swap(waiting_->values);
        failures.swap(waiting_->failures);
        waiting_->handedOver = false;
        waiting_->stopping = false;
    }
    if (values) {
#ifndef _WIN32
        SaveLock lock(file_);
#endif
        std::string why;
        if (!write(*values, why)) failures.push_back(why);
    }
    if (log)
        for (auto& f : failures) reportFailure(*log, f);
}

void FileSettingsStorage::reportFailure(Log& log, const std::string& why) {
    if (!saveFailureLogged_) log.error("could not save settings to " + file_.string() + ": " + why);
    saveFailureLogged_ = true;
}

// The caller holds the save lock, or cannot have it.
bool FileSettingsStorage::write(const SettingsMap& values, std::string& why) {
    nlohmann::json doc = {
        {"format", kFormat}, {"version", kVersion}, {"values", nlohmann::json::object()}};
    for (auto& [k, v] : values) doc["values"][k] = v;
    std::string data = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    std::error_code ec;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    bool ok = false;
#ifndef _WIN32
    fs::path tmp;
    ok = writeNewFile(file_, data, tempCount_, tmp, why);
    if (ok) {
        // The file being replaced becomes the backup copy, if it is one the game can read: a second
        // name for the same data, so that at no moment is there no settings file.
        std::string oldWhy;
        std::vector<std::string> refused;
        if (auto old = readSmallFile(file_, kMaxFileBytes, oldWhy);
            old && parse(*old, oldWhy, refused)) {
            // Made under a temporary name of our own, like the new file: a fixed name could be
            // taken by anything, and a killed run's leftover is cleared like the others.
            for (int attempt = 0; attempt < 100; ++attempt) {
                fs::path link = withSuffix(file_, kTempMark + std::to_string(::getpid()) + "-" +
                                                      std::to_string(tempCount_++));
                if (::link(file_.c_str(), link.c_str()) == 0) {
                    if (::rename(link.c_str(), backupFile().c_str()) != 0) fs::remove(link, ec);
                    break;
                }
                if (errno != EEXIST) break;
            }
        }
        if (::rename(tmp.c_str(), file_.c_str()) != 0) {
            ok = false;
            why = std::strerror(errno);
        } else {
            syncFolder(file_);
            durableWriteDone();
        }
    }
    if (!ok && !tmp.empty()) fs::remove(tmp, ec);
#else
    fs::path tmp = withSuffix(file_, ".tmp");
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << data;
        out.flush();
        ok = static_cast<bool>(out);
    }
    if (ok) fs::rename(tmp, file_, ec);
    if (!ok || ec) {
        ok = false;
        why = ec ? ec.message() : "write failed";
        fs::remove(tmp, ec);
    } else {
        durableWriteDone();
    }
#endif
    return ok;
}

}  // namespace cake
