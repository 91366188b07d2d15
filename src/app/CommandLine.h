#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontends/headless/HeadlessRunner.h"

namespace cake {

// The command line of `cakeday`. Tests and outside checks rely on it: keep it stable, and keep
// the README's table in step with it.
struct CommandLine {
    // The sides `--size` takes, in pixels. The largest is the biggest texture the graphics chips
    // of the phones and tablets we aim at all take (the window's stage is kept in one texture of
    // its size), and holds every 4K screen; beyond it a frame only costs more memory and time
    // for nothing a child can see. A window is further held to what its display shows.
    static constexpr int kSmallestSide = 64;
    static constexpr int kLargestSide = 4096;

    bool headless = false;
    std::optional<double> seconds;
    std::optional<std::string> scene;
    std::optional<std::string> settingsFile;
    std::optional<std::string> logFile;
    std::optional<std::string> traceFile;
    std::optional<std::string> inputFile;
    std::optional<std::string> audioOut;
    std::optional<std::uint64_t> seed;
    std::vector<HeadlessRunner::Probe> probes;
    std::vector<HeadlessRunner::Shot> screenshots;
    bool fullscreen = false;
    bool windowed = false;
    bool software = false;
    bool nosound = false;
    std::optional<std::pair<int, int>> size;
    std::optional<long> frames;
    std::optional<std::string> statsFile;
    std::optional<std::string> fontFile;
    bool autoplay = false;
    std::optional<int> rounds;  // with autoplay: stop after this many whole rounds
    bool check = false;
    bool classes = false;  // print the class reference and exit
    bool help = false;
    bool version = false;

    class UsageError : public std::runtime_error {
      public:
        using std::runtime_error::runtime_error;
    };

    static CommandLine parse(const std::vector<std::string>& args);  // throws UsageError
    static const char* usage();
    static const char* versionText();  // "cakeday 0.1"
};

}  // namespace cake
