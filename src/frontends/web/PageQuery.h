#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cake {

// The page's query as the game's command line: the checking options an outside check drives the
// binary with (?autoplay, ?rounds=N, ?scene=NAME, ?seed=N, ?trace) and nothing else. Any other
// key is ignored, never passed on: a link to the page must not be able to name a file for the
// game to write, or an option the page was not made for. Values are only decoded here; the
// command line checks them as it checks its own.
class PageQuery {
  public:
    // Where ?trace sends the trace lines: the page's console, one line each.
    static constexpr const char* kTraceOut = "/dev/stdout";

    // `query` as location.search gives it, with or without its leading '?'.
    static std::vector<std::string> arguments(std::string_view query);
    // %XX and "+" decoded into `out`; false for a broken escape or a NUL, which name nothing.
    static bool decode(std::string_view text, std::string& out);
};

}  // namespace cake
