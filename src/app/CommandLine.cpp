/*
 * Turns the program's arguments into one filled-in CommandLine, or throws a UsageError whose text
 * names the option at fault or what it expects. parse() walks the list once, and an option that
 * takes a value pulls the next argument through a small lambda that also moves the loop forward.
 * Numbers, sizes and "T:REST" pairs go through strict helpers that accept a text only when the
 * whole of it was read. Rules that involve two options wait until the walk is over, so the order
 * of options does not matter to them.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

namespace cake {

namespace {
// std::stod stops at the first character it cannot use, so the used count is compared with the
// length: "3s" reads as 3 with one character used and is refused. It also accepts "inf" and "nan",
// which isfinite turns away. Its own exceptions, for empty or out-of-range text, are swallowed so
// that they end in the same UsageError as a negative number.
double parseSeconds(const std::string& s, const std::string& option) {
    try {
        size_t used = 0;
        double v = std::stod(s, &used);
        if (used == s.size() && std::isfinite(v) && v >= 0) return v;
    } catch (const std::exception&) {
    }
    throw CommandLine::UsageError(option + " takes a number of seconds, 0 or more (got \"" + s +
                                  "\")");
}

// "WxH": two whole numbers and nothing else, each side within the limits.
std::pair<int, int> parseSize(const std::string& s) {
    // from_chars skips no spaces and takes no plus sign, and end == to refuses anything left over.
    // A minus sign does get through for an int, but the lower limit below then rejects the number.
    auto whole = [](const char* from, const char* to, int& n) {
        auto [end, ec] = std::from_chars(from, to, n);
        return from != to && ec == std::errc() && end == to;
    };
    int w = 0, h = 0;
    auto x = s.find('x');
    // The npos test must come first, because the pointer arithmetic after it needs a real
    // position. "1280x720" splits at 4 into 1280 and 720; "1280x720x2" fails, since the second
    // part stops at its own x.
    bool ok = x != std::string::npos && whole(s.data(), s.data() + x, w) &&
              whole(s.data() + x + 1, s.data() + s.size(), h);
    if (!ok || w < CommandLine::kSmallestSide || h < CommandLine::kSmallestSide ||
        w > CommandLine::kLargestSide || h > CommandLine::kLargestSide)
        throw CommandLine::UsageError("--size takes WxH, each side " +
                                      std::to_string(CommandLine::kSmallestSide) + " to " +
                                      std::to_string(CommandLine::kLargestSide) +
                                      " pixels, e.g. 1280x720 (got \"" + s + "\")");
    return {w, h};
}

// "T:REST" -> T and REST; the rest may contain further colons (a file path).
std::pair<double, std::string> timed(const std::string& s, const std::string& option) {
    // Only the first colon splits, so "2.5:C:/a.png" gives 2.5 and "C:/a.png". An empty rest, as
    // in "3:", is refused here, and an empty time, as in ":NAME", fails in parseSeconds.
    auto colon = s.find(':');
    if (colon == std::string::npos || colon + 1 >= s.size())
        throw CommandLine::UsageError(option +
                                      " takes T:" + (option == "--probe" ? "NAME" : "FILE"));
    return {parseSeconds(s.substr(0, colon), option), s.substr(colon + 1)};
}
}  // namespace

// The text is written by hand: an option added to parse() needs its line here too, and the 64 and
// 4096 under --size must follow kSmallestSide and kLargestSide, which the error message reads
// directly.
const char* CommandLine::usage() {
    return R"(usage: cakeday [options]

  --headless          run without a window: 60 fixed steps per game second
  --seconds S         stop after S seconds of game time (headless default 10; window: no limit)
  --scene NAME        start at scene NAME instead of the splash
  --settings FILE     keep the stored settings in FILE
  --log FILE          write the developer log to FILE (default: standard error)
  --seed N            seed the game's random numbers
  --trace FILE        write what happens, one JSON object per line
  --probe T:NAME      at game time T, trace the object NAME (repeatable)
  --input FILE        play the pointer and key events of FILE (headless)
  --screenshot T:FILE at game time T, save the frame as a PNG (repeatable)
  --audio-out FILE    write what the mixer plays to a WAV file (headless)
  --fullscreen        open full screen
  --windowed          open in a window (the default on a desktop)
  --size WxH          window size in pixels, 64 to 4096 a side (headless: the virtual
                      screen)
  --software          draw with the software renderer
  --nosound           no audio device
  --autoplay          the demo robot plays the game by touch (window and headless)
  --rounds N          with --autoplay: close after N whole rounds (menu, a cake, menu again)
  --frames N          close the window after N frames
  --stats FILE        at exit, write JSON figures of the run (first frame, frame time, memory)
  --font FILE         draw text with this font file instead of the game's own
  --check             check every scene file and exit
  --classes           list every class a scene file may use, with its fields, and exit
  --help              show this help
  --version           print the game's version and exit
)";
}

// CAKEDAY_VERSION has to be a string literal, as the two are joined at compile time.
const char* CommandLine::versionText() {
    return "cakeday " CAKEDAY_VERSION;
}

// When an option is repeated the last value wins, except that probes and screenshots add up.
// --help and --version do not end the walk, so a mistake elsewhere on the line still throws.
CommandLine CommandLine::parse(const std::vector<std::string>& args) {
    CommandLine c;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advancing i here keeps the loop from reading the value as an option. The value is taken
        // as it stands, even if it begins with dashes, and a still names the option afterwards
        // because it refers to the element, not to the index.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
            return args[++i];
        };
        if (a == "--headless") {
            c.headless = true;
        } else if (a == "--seconds") {
            c.seconds = parseSeconds(value(), a);
        } else if (a == "--scene") {
            c.scene = value();
        } else if (a == "--settings") {
            c.settingsFile = value();
        } else if (a == "--log") {
            c.logFile = value();
        } else if (a == "--trace") {
            c.traceFile = value();
        } else if (a == "--input") {
            c.inputFile = value();
        } else if (a == "--audio-out") {
            c.audioOut = value();
        } else if (a == "--seed") {
            const std::string& v = value();
            std::uint64_t n = 0;
            // Reading into an unsigned type refuses a minus sign, and a number beyond 64 bits
            // comes back as an error instead of wrapping round.
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc() || p != v.data() + v.size())
                throw UsageError("--seed takes a whole number");
            c.seed = n;
        } else if (a == "--probe") {
            auto [t, name] = timed(value(), a);
            c.probes.push_back({t, name});
        } else if (a == "--screenshot") {
            auto [t, file] = timed(value(), a);
            c.screenshots.push_back({t, file});
        } else if (a == "--fullscreen") {
            c.fullscreen = true;
        } else if (a == "--windowed") {
            c.windowed = true;
        } else if (a == "--software") {
            c.software = true;
        } else if (a == "--nosound") {
            c.nosound = true;
        } else if (a == "--autoplay") {
            c.autoplay = true;
        } else if (a == "--rounds") {
            const std::string& v = value();
            int n = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc() || p != v.data() + v.size() || n < 1)
                throw UsageError("--rounds takes a whole number, 1 or more");
            c.rounds = n;
        } else if (a == "--size") {
            c.size = parseSize(value());
        } else if (a == "--frames") {
            const std::string& v = value();
            long n = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc() || p != v.data() + v.size() || n < 1)
                throw UsageError("--frames takes a whole number, 1 or more");
            c.frames = n;
        } else if (a == "--stats") {
            c.statsFile = value();
        } else if (a == "--font") {
            c.fontFile = value();
        } else if (a == "--check") {
            c.check = true;
        } else if (a == "--classes") {
            c.classes = true;
        } else if (a == "--help" || a == "-h") {
            c.help = true;
        } else if (a == "--version") {
            c.version = true;
        } else {
            throw UsageError("unknown option \"" + a + "\"");
        }
    }
    // This tests whether --rounds was given, not its value, which is already known to be 1 or
    // more.
    if (c.rounds && !c.autoplay) throw UsageError("--rounds needs --autoplay");
    if (c.fullscreen && c.windowed)
        throw UsageError("--fullscreen and --windowed exclude each other");
    return c;
}

}  // namespace cake
