#pragma once

namespace cake {

// Exit codes of `cakeday`.
enum ExitCode : int {
    kExitOk = 0,
    kExitFailed = 1,     // something unexpected went wrong
    kExitBadGame = 2,    // a scene file, the build settings or an input script is broken
    kExitNoPicture = 3,  // a screenshot could not be made
    kExitUsage = 64,     // the command line is wrong
};

int runApp(int argc, char** argv);

}  // namespace cake
