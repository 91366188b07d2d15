#pragma once

namespace cake {

// Left in the running game's shared state by a script whose prop was let go short of its target:
// the idle hand then shows the way again as soon as the prop is back, without the usual quiet.
// A new press takes it back.
struct IdleHintCue {
    bool tryFailed = false;
};

}  // namespace cake
