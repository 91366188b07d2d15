#pragma once

#include <filesystem>
#include <map>
#include <memory>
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
    // Writes whatever values are still waiting to be written; called as a run ends.
    virtual void flush(Log&) {}
};

// A small JSON file in the user's data folder. Saving writes a new temporary file of its own
// beside it (never one that is already there), flushes it to disk and renames it over the old one,
// so a crash or a kill at any moment leaves either the old or the new file; the file it replaces
// stays as FILE.backup, which loading falls back to. Saves of two running games take turns. A file
// that cannot be read as settings is moved aside, never overwritten.
// A save never waits for another process's turn: when FILE.lock is held (another game saving, or
// one stopped or hung while it held it), the values wait in memory and a thread of the storage's
// own writes the newest of them once the lock is let go, or flush() writes them as the run ends.
class FileSettingsStorage : public SettingsStorage {
  public:
    explicit FileSettingsStorage(std::filesystem::path file);
    ~FileSettingsStorage() override;
    FileSettingsStorage(const FileSettingsStorage&) = delete;
    FileSettingsStorage& operator=(const FileSettingsStorage&) = delete;
    SettingsMap load(Log& log) override;
    // True when the values are written, or waiting for the lock to be written.
    bool save(const SettingsMap& values, Log& log) override;
    void flush(Log& log) override;
    const std::filesystem::path& file() const { return file_; }
    std::filesystem::path backupFile() const;

    // The values of a settings file's text, or nothing (and why) if it is not one. Keys whose
    // numbers do not fit are left out and named in `refused`.
    static std::optional<SettingsMap> parse(const std::string& text, std::string& why,
                                            std::vector<std::string>& refused);

    static constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

  private:
    struct Waiting;
    void keepAside(Log& log, const std::string& why);
    bool backup() const;
    std::optional<SettingsMap> read(const std::filesystem::path& file, Log& log,
                                    std::string& why) const;
    void removeLeftovers();
    bool write(const SettingsMap& values, std::string& why);
    void waitForTheLock();
    void finish(Log* log);
    void reportFailure(Log& log, const std::string& why);
    std::filesystem::path file_;
    bool writable_ = true;  // false when the old file could not be kept safe
    bool saveFailureLogged_ = false;
    unsigned tempCount_ = 0;  // temporary files made so far, for their names
    std::unique_ptr<Waiting> waiting_;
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
