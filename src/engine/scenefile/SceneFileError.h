#pragma once

#include <stdexcept>
#include <string>

namespace cake {

// A scene file that cannot be loaded: names the file and the place in it (a JSON pointer, or a
// line and column for a syntax error).
class SceneFileError : public std::runtime_error {
  public:
    SceneFileError(std::string file, std::string where, const std::string& message)
        : std::runtime_error(file + ": " + where + ": " + message),
          file_(std::move(file)),
          where_(std::move(where)) {}
    const std::string& file() const { return file_; }
    const std::string& where() const { return where_; }

  private:
    std::string file_;
    std::string where_;
};

}  // namespace cake
