#pragma once

#include <stdexcept>
#include <string>

namespace sfxgen {

// A fault in a recipe, reported as "file:line: what is wrong" so a designer can jump
// straight to it from the build log.
class RecipeError : public std::runtime_error {
  public:
    RecipeError(const std::string& source, int line, const std::string& message)
        : std::runtime_error(source + ":" + std::to_string(line) + ": " + message), line_(line) {}

    int line() const { return line_; }

  private:
    int line_;
};

}  // namespace sfxgen
