/*
 * Turns the text of an input script into a list of events sorted by time. load() reads the file up
 * to just past the size limit and gives the text to parse(), which checks each line strictly and
 * stops at the first mistake. Errors found in a line are thrown with the label and line number in
 * front, so the writer of the script can find the spot.
 */
#include "frontends/headless/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/base/JsonReading.h"

namespace cake {

using nlohmann::json;

InputScript InputScript::parse(const std::string& text, const std::string& label) {
    InputScript script;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Takes `number` by reference, so the message names the line being read at the time of the
    // call. It never returns normally, and the checks below rely on that: the code after each one
    // assumes it has passed.
    auto fail = [&](const std::string& why) -> void {
        throw Error(label + ":" + std::to_string(number) + ": " + why);
    };
    // Checked before any line is read, so no line number is given; the shift by 20 turns 67108864
    // bytes into 64 for the message.
    if (text.size() > kMaxBytes)
        throw Error(label + ": longer than " + std::to_string(kMaxBytes >> 20) + " MiB");
    while (std::getline(in, line)) {
        ++number;
        if (line.size() > kMaxLineBytes)
            fail("line longer than " + std::to_string(kMaxLineBytes) + " bytes");
        // The carriage return counts as blank, so an empty line from a file with CRLF endings is
        // skipped too.
        auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        json j;
        if (parseJson(line, j, 4) || !j.is_object()) fail("not a JSON object");
        static const std::set<std::string> keys = {"t", "phase", "wx", "wy", "x", "y", "key"};
        // Unknown keys are refused rather than ignored, so a misspelt "phas" is reported by its
        // own name.
        for (auto& [k, _] : j.items())
            if (!keys.count(k)) fail("unknown key \"" + excerpt(k) + "\"");
        Event e;
        e.line = number;
        // The order matters: presence and type are tested before get<double>(), which throws the
        // JSON library's own exception on a value that is no number.
        if (!j.contains("t") || !j["t"].is_number() || !std::isfinite(j["t"].get<double>()) ||
            j["t"].get<double>() < 0)
            fail("\"t\" must be a number of seconds, 0 or more");
        e.t = j["t"].get<double>();
        // Callers make sure that the key is there first; the value is checked as a double, then
        // narrowed to the float a point holds.
        auto number2 = [&](const char* k) {
            if (!j[k].is_number() || !std::isfinite(j[k].get<double>()))
                fail(std::string("\"") + k + "\" must be a number");
            return j[k].get<float>();
        };
        if (j.contains("key")) {
            if (j["key"] != "back") fail("the only key is \"back\"");
            if (j.contains("phase")) fail("a key event has no \"phase\"");
            for (auto& [k, _] : j.items())
                if (k != "t" && k != "key")
                    fail("a key event has only \"t\" and \"key\", not \"" + k + "\"");
            e.isKey = true;
        } else {
            if (!j.contains("phase") || !j["phase"].is_string())
                fail("missing \"phase\" (down, move or up)");
            auto phase = j["phase"].get<std::string>();
            if (phase == "down")
                e.phase = Input::Phase::Down;
            else if (phase == "move")
                e.phase = Input::Phase::Move;
            else if (phase == "up")
                e.phase = Input::Phase::Up;
            else
                fail("\"phase\" must be down, move or up");
            bool world = j.contains("wx") || j.contains("wy");
            bool screen = j.contains("x") || j.contains("y");
            // Equal means both true or both false, so this one test refuses a mix such as "wx"
            // with "y" as well as a line with no coordinates.
            if (world == screen) fail("give either \"wx\" and \"wy\" or \"x\" and \"y\"");
            e.world = world;
            if (world) {
                if (!j.contains("wx") || !j.contains("wy")) fail("give both \"wx\" and \"wy\"");
                e.point = {number2("wx"), number2("wy")};
            } else {
                if (!j.contains("x") || !j.contains("y")) fail("give both \"x\" and \"y\"");
                e.point = {number2("x"), number2("y")};
            }
        }
        script.events_.push_back(e);
    }
    // Lines may stand in any order of time. Stable, so that a "down" and an "up" with the same `t`
    // are still delivered in the order they were written.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const Event& a, const Event& b) { return a.t < b.t; });
    return script;
}

InputScript InputScript::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Error(file.string() + ": cannot be read");
    // A pipe serves as well as a file, so its length is only known by reading: one byte past the
    // limit is enough to refuse it.
    std::string text;
    char chunk[65536];
    // The last read usually comes up short and sets the stream's fail bit, yet its bytes count;
    // hence the test on gcount() and not on the stream. A text past the limit leaves the loop and
    // is refused by parse().
    while (text.size() <= kMaxBytes && in.read(chunk, sizeof chunk).gcount() > 0)
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) throw Error(file.string() + ": cannot be read");
    return parse(text, file.string());
}

}  // namespace cake
