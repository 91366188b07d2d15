/*
 * Starts a program with its standard streams redirected, waits for it to end and returns its exit
 * code and output. The output goes through files in a temporary folder, so a talkative program
 * cannot block on a full pipe while the parent only waits.
 */
#include "support/RunGame.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "support/TestGame.h"

extern char** environ;

namespace cake::test {

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

GameRun runGame(const std::vector<std::string>& args,
                const std::map<std::string, std::string>& env) {
    return runProgram(CAKEDAY_BINARY, args, env);
}

GameRun runProgram(const std::string& binary, const std::vector<std::string>& args,
                   const std::map<std::string, std::string>& env) {
    TempDir dir;
    std::string outFile = (dir / "out").string(), errFile = (dir / "err").string();
    std::vector<std::string> argStore{binary};
    argStore.insert(argStore.end(), args.begin(), args.end());
    // These pointers lead into the strings of argStore, which must be complete first: growing it
    // later could move the strings and leave the pointers dangling. The same holds for envStore
    // and envp.
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        auto key = kv.substr(0, kv.find('='));
        // An inherited variable is dropped when the caller gives one of the same name, so the
        // child sees a single value for it.
        if (!env.count(key)) envStore.push_back(kv);
    }
    for (auto& [k, v] : env) envStore.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    GameRun run;
    // If the spawn fails, exitCode stays -1.
    if (posix_spawn(&pid, argStore[0].c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A death by signal is reported as a shell would: signal 9 gives 137, while a normal exit
        // with 3 gives 3.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = readFile(outFile);
    run.err = readFile(errFile);
    return run;
}

std::vector<nlohmann::json> readTrace(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    std::string line;
    // Blank lines are skipped; a line that is not valid JSON makes parse() throw.
    while (std::getline(in, line))
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

}  // namespace cake::test
