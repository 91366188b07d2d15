/*
 * Loads the values into memory at construction, answers reads from that copy and passes the whole
 * map to the storage on each write.
 */
#include "engine/services/StoredSettings.h"

#include "engine/services/Log.h"
#include "engine/services/Trace.h"

namespace cake {

StoredSettings::StoredSettings(SettingsStorage& storage, Log& log, Trace* trace)
    : storage_(storage), log_(log), trace_(trace), values_(storage.load(log)) {}

StoredSettings::~StoredSettings() {
    // The storage and the log are held by reference, so both must outlive these settings.
    storage_.flush(log_);
}

int StoredSettings::getInt(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void StoredSettings::setInt(std::string_view key, int value) {
    values_[std::string(key)] = value;
    storage_.save(values_, log_);
    if (trace_) trace_->emit("setting", {{"key", key}, {"value", value}});
}

}  // namespace cake
