#include "engine/services/Trace.h"

#include <cmath>

namespace cake {

void Trace::emit(std::string_view event, nlohmann::json fields) {
    if (listeners_.empty()) return;
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    // Rounded to the microsecond so that 1/60 steps read as 0.016667, not 0.016666666666666666.
    double t = clock_ ? std::round(clock_->time * 1e6) / 1e6 : 0.0;
    line["t"] = t;
    line["frame"] = clock_ ? clock_->frame : 0;
    line["event"] = event;
    for (auto& [k, v] : fields.items()) line[k] = v;
    for (auto& l : listeners_) l(line);
}

}  // namespace cake
