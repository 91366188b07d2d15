#pragma once

namespace cake {

// SIGTERM and SIGINT (the system shutting down, a session ending, Ctrl+C) ask a headless run to
// stop: it ends after the frame in hand, as if its time were up, so the sound file, the figures
// and the logs are all finished, the settings that still wait for another game's lock included.
// A window gets the same signals from SDL, as a quit event.
class StopSignal {
  public:
    static void install();
    static bool raised();
};

}  // namespace cake
