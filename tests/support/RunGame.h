#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace cake::test {

struct GameRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs a program with these arguments (and extra environment), no shell involved.
GameRun runProgram(const std::string& binary, const std::vector<std::string>& args,
                   const std::map<std::string, std::string>& env = {});

// Runs the real `cakeday` binary.
GameRun runGame(const std::vector<std::string>& args,
                const std::map<std::string, std::string>& env = {});

std::vector<nlohmann::json> readTrace(const std::filesystem::path& file);

// The whole file as it is on disk (empty when it cannot be read).
std::string readFile(const std::filesystem::path& file);

}  // namespace cake::test
