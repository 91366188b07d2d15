#pragma once

namespace sfxgen {

// A value that glides from `from` to `to` (exponentially, as the ear hears pitch) over
// `over` seconds, or over the whole hit when `over` is 0, then stays at `to`.
struct Sweep {
    double from = 0.0;
    double to = 0.0;
    double over = 0.0;

    bool isSteady() const { return from == to; }
    double at(double seconds, double hitLength) const;
};

}  // namespace sfxgen
