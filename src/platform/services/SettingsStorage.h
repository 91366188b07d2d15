#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace cake {

class Log;

using SettingsMap = std::map<std::string, int, std::less<>>;

// Where StoredSettings keep their values between runs.
class SettingsStorage {
  public:
    virtual ~SettingsStorage() = default;
    // The values kept so far; a missing or damaged store gives an empty map (and says why).
    virtual SettingsMap load(Log& log) = 0;
    // Returns false (and says why) if the values could not be kept.
    virtual bool save(const SettingsMap& values, Log& log) = 0;
};

// A small JSON file in the user's data folder. Saving writes a new temporary file of its own
// beside it (never one that is already there), flushes it to disk and renames it over the old one,
// so a crash or a kill at any moment leaves either the old or the new file; the file it replaces
// stays as FILE.backup, which loading falls back to. Saves of two running games take turns. A file
// that cannot be read as settings is moved aside, never overwritten.
class FileSettingsStorage : public SettingsStorage {
  public:
    explicit FileSettingsStorage(std::filesystem::path file) : file_(std::move(file)) {}
    SettingsMap load(Log& log) override;
    bool save(const SettingsMap& values, Log& log) override;
    const std::filesystem::path& file() const { return file_; }
    std::filesystem::path backupFile() const;

    // The values of a settings file's text, or nothing (and why) if it is not one. Keys whose
    // numbers do not fit are left out and named in `refused`.
    static std::optional<SettingsMap> parse(const std::string& text, std::string& why,
                                            std::vector<std::string>& refused);

    static constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

  private:
    void keepAside(Log& log, const std::string& why);
    bool backup() const;
    std::optional<SettingsMap> read(const std::filesystem::path& file, Log& log,
                                    std::string& why) const;
    void removeLeftovers();
    std::filesystem::path file_;
    bool writable_ = true;  // false when the old file could not be kept safe
    bool saveFailureLogged_ = false;
    unsigned tempCount_ = 0;  // temporary files made so far, for their names
};

// For tests: values live in memory, and can be handed to a later "run".
class MemorySettingsStorage : public SettingsStorage {
  public:
    SettingsMap load(Log&) override { return values; }
    bool save(const SettingsMap& v, Log&) override {
        values = v;
        ++saves;
        return true;
    }
    SettingsMap values;
    int saves = 0;
};

}  // namespace cake
