/*
 * Hands each line to the subclass's record() first and then, when a trace is set, to the trace as
 * a "log" event.
 */
#include "engine/services/Log.h"

#include "engine/services/Trace.h"

namespace cake {

void Log::write(Level level, std::string_view text) {
    record(level, text);
    if (trace_)
        trace_->emit("log", {{"level", level == Level::Info ? "info" : "error"}, {"text", text}});
}

StreamLog::~StreamLog() {
    if (owns_ && out_) std::fclose(out_);
}

void StreamLog::record(Level level, std::string_view text) {
    if (!out_) return;
    // The view need not end in a null, so its length goes along as the int that %.*s expects.
    std::fprintf(out_, "[%s] %.*s\n", level == Level::Info ? "info" : "error",
                 static_cast<int>(text.size()), text.data());
    std::fflush(out_);
}

std::vector<std::string> MemoryLog::texts(Level level) const {
    std::vector<std::string> out;
    for (auto& l : lines_)
        if (l.level == level) out.push_back(l.text);
    return out;
}

}  // namespace cake
