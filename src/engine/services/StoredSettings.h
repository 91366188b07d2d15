#pragma once

#include <string>
#include <string_view>

#include "engine/services/SettingsStorage.h"

namespace cake {

class Log;
class Trace;

// Integers by key that survive restarts. A key never written reads as 0. Every write goes to the
// storage at once: the game can be killed at any moment on a phone. What the storage could not
// write yet (another game holds its lock) it writes when these settings end with the run.
class StoredSettings {
  public:
    StoredSettings(SettingsStorage& storage, Log& log, Trace* trace = nullptr);
    ~StoredSettings();
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

    int getInt(std::string_view key) const;
    void setInt(std::string_view key, int value);
    bool has(std::string_view key) const { return values_.find(key) != values_.end(); }
    const SettingsMap& values() const { return values_; }

  private:
    SettingsStorage& storage_;
    Log& log_;
    Trace* trace_;
    SettingsMap values_;
};

}  // namespace cake
