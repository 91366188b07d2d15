// Any bytes as an input script: either events in time order, or an error naming the line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frontends/headless/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        auto script = cake::InputScript::parse(
            std::string(reinterpret_cast<const char*>(data), size), "fuzz.jsonl");
        double last = 0;
        for (auto& e : script.events()) {
            if (e.t < last) std::abort();
            last = e.t;
        }
    } catch (const cake::InputScript::Error&) {
    }
    return 0;
}
