/*
 * Screens an address, puts it through the gate when one is set, then traces it and passes it to
 * the system. open() does the screening and leaves the waiting to askGrownUp(), which also serves
 * callers that have no address. handOver() runs last, from the callback.
 */
#include "engine/services/Links.h"

#include <algorithm>
#include <cctype>

#include "engine/services/Log.h"
#include "engine/services/Trace.h"

namespace cake {

bool Links::isWebAddress(const std::string& url) {
    auto lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string rest;
    if (lower.rfind("https://", 0) == 0)
        rest = url.substr(8);
    else if (lower.rfind("http://", 0) == 0)
        rest = url.substr(7);
    else
        return false;
    if (rest.empty() || rest[0] == '/') return false;  // no host
    // Control characters and spaces have no place in an address handed to the system.
    return std::none_of(url.begin(), url.end(),
                        [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

void Links::open(const std::string& url, std::function<void()> opened) {
    if (url.empty()) return;  // a link nobody filled in yet opens nothing
    if (!isWebAddress(url)) {
        log_.error("refused to open \"" + url + "\": only http and https addresses are opened");
        return;
    }
    // The gate may answer frames later, so the callback keeps its own copies of `url` and
    // `opened`; `this` is a bare pointer, so the Links must outlive a pending gate.
    askGrownUp(url, [this, url, opened = std::move(opened)] {
        handOver(url);
        if (opened) opened();
    });
}

void Links::askGrownUp(const std::string& what, std::function<void()> passed) {
    if (!gate_) {
        passed();
        return;
    }
    gate_->ask(what, [passed = std::move(passed)](bool ok) {
        if (ok) passed();
    });
}

void Links::handOver(const std::string& url) {
    if (trace_) trace_->emit("link", {{"url", url}});
    system_.open(url);
}

}  // namespace cake
