/*
 * Keeps the settings map in a JSON file, read by load() and replaced by save() through a temporary
 * file and a rename. A file that load() cannot accept is renamed aside by keepAside(). If it
 * cannot be moved or opened, writable_ turns false and later saves do nothing, so load() has to
 * run before the first save().
 */
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/services/Log.h"
#include "platform/services/SettingsStorage.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace cake {

namespace fs = std::filesystem;

namespace {
constexpr const char* kFormat = "cakeday-settings";
constexpr int kVersion = 1;

// Accepts exactly what save() writes; anything else is somebody else's file or a damaged one.
std::optional<SettingsMap> parse(const std::string& text, std::string& why) {
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        why = "not valid JSON (truncated?)";
        return std::nullopt;
    }
    // The object test comes first because value() throws on any other JSON type.
    if (!doc.is_object() || doc.value("format", "") != kFormat || !doc.contains("values") ||
        !doc["values"].is_object()) {
        why = "not a settings file of this game";
        return std::nullopt;
    }
    SettingsMap out;
    for (auto& [key, v] : doc["values"].items()) {
        // One bad entry refuses the whole file. Both 1.5 and 3000000000 fail, the second being
        // above 2147483647.
        if (!v.is_number_integer() || v.get<long long>() < INT32_MIN || v.get<long long>() > INT32_MAX) {
            why = "value of \"" + key + "\" is not an integer";
            return std::nullopt;
        }
        out[key] = v.get<int>();
    }
    return out;
}

// Returns true once all the data is written; otherwise puts the reason in why and may leave a
// partial file for the caller to remove.
bool writeFully(const fs::path& path, const std::string& data, std::string& why) {
#ifndef _WIN32
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < data.size()) {
        // write() may take only part of the data: if 60 of 100 bytes go, the next pass sends 40
        // from offset 60. An interrupted call is repeated with done unchanged.
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = std::strerror(errno);
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // The data must reach the disk before save() renames the file, or a power cut could leave the
    // final name on incomplete contents.
    if (::fsync(fd) != 0) {
        why = std::strerror(errno);
        ::close(fd);
        return false;
    }
    // close() can still report a delayed write error, so its result counts too.
    if (::close(fd) != 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
#else
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
    out.flush();
    if (!out) why = "write failed";
    return static_cast<bool>(out);
#endif
}
}  // namespace

void FileSettingsStorage::keepAside(Log& log, const std::string& why) {
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
        fs::path aside = file_;
        aside += ".broken-" + std::to_string(stamp) + (n ? "-" + std::to_string(n) : "");
        // A rename can replace an existing file, so names in use are skipped: for stamp 1700000000
        // the endings tried are .broken-1700000000, then .broken-1700000000-1, and so on.
        if (fs::exists(aside, ec)) continue;
        fs::rename(file_, aside, ec);
        if (!ec) {
            log.error("settings file " + file_.string() + " " + why + "; kept it as " +
                      aside.string() + " and started from defaults");
            return;
        }
        break;
    }
    // It could not be moved: leave it alone, and keep this run's settings in memory only.
    writable_ = false;
    log.error("settings file " + file_.string() + " " + why +
              "; left it in place, settings will not be kept this run");
}

SettingsMap FileSettingsStorage::load(Log& log) {
    std::error_code ec;
    auto status = fs::status(file_, ec);
    if (ec || !fs::exists(status)) return {};  // a fresh install
    if (!fs::is_regular_file(status)) {
        writable_ = false;
        log.error("settings path " + file_.string() +
                  " is not a file; left it in place, settings will not be kept this run");
        return {};
    }
    auto size = fs::file_size(file_, ec);
    // Checked before reading, so an oversized file is never pulled into memory. Exactly 65536
    // bytes is still accepted.
    if (!ec && size > kMaxFileBytes) {
        keepAside(log, "is too large (" + std::to_string(size) + " bytes)");
        return {};
    }
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        writable_ = false;
        log.error("settings file " + file_.string() +
                  " cannot be read; left it in place, settings will not be kept this run");
        return {};
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    std::string why;
    // An empty file is not valid JSON, so it is also kept aside.
    if (auto values = parse(buf.str(), why)) return *values;
    keepAside(log, "is " + why);
    return {};
}

bool FileSettingsStorage::save(const SettingsMap& values, Log& log) {
    if (!writable_) return false;
    nlohmann::json doc = {{"format", kFormat}, {"version", kVersion}, {"values", nlohmann::json::object()}};
    for (auto& [k, v] : values) doc["values"][k] = v;
    std::string data = doc.dump(2) + "\n";

    std::error_code ec;
    // The error is ignored here because a missing folder makes opening the temporary file fail,
    // and that is reported below.
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    // Beside the target, the temporary file is normally on the same file system, which rename
    // needs.
    fs::path tmp = file_;
    tmp += ".tmp";
    std::string why;
    bool ok = writeFully(tmp, data, why);
    if (ok) {
        fs::rename(tmp, file_, ec);
        if (ec) {
            ok = false;
            why = ec.message();
        }
    }
    if (!ok) {
        // This reuses ec, so the rename's message had to be copied into why first.
        fs::remove(tmp, ec);
        // Logged once per storage object, so repeated failures do not fill the log; a later
        // success does not reset it.
        if (!saveFailureLogged_) log.error("could not save settings to " + file_.string() + ": " + why);
        saveFailureLogged_ = true;
    }
    return ok;
}

}  // namespace cake
