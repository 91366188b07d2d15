/*
 * A forked child saves in an endless loop while the parent waits on a pipe for word of the first
 * save, sleeps for the delay, then kills and reaps the child.
 */
#include "support/KillWhileSaving.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace cake::test {

KillResult killWhileSaving(const std::function<Saver()>& open, std::chrono::microseconds delay) {
    KillResult result;
    int saved[2];
    if (::pipe(saved) != 0) return result;
    pid_t child = ::fork();
    if (child < 0) {
        ::close(saved[0]);
        ::close(saved[1]);
        return result;
    }
    if (child == 0) {
        ::close(saved[0]);
        Saver save = open();
        for (int n = 0;; ++n) {
            if (!save(n)) ::_exit(3);
            if (n == 0 && ::write(saved[1], "s", 1) != 1) ::_exit(4);
        }
    }
    ::close(saved[1]);
    char byte = 0;
    // If the child exits before its first save, no write end is left open, so the read returns 0
    // and started stays false.
    result.started = ::read(saved[0], &byte, 1) == 1;
    ::close(saved[0]);
    if (result.started) std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return result;
}

}  // namespace cake::test
