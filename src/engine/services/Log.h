#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace cake {

class Trace;

// The developer log: diagnostics for us, never shown to the child.
class Log {
  public:
    enum class Level { Info, Error };
    struct Line {
        Level level;
        std::string text;
    };

    virtual ~Log() = default;
    void info(std::string_view text) { write(Level::Info, text); }
    void error(std::string_view text) { write(Level::Error, text); }
    void setTrace(Trace* trace) { trace_ = trace; }

  protected:
    virtual void record(Level level, std::string_view text) = 0;

  private:
    void write(Level level, std::string_view text);
    Trace* trace_ = nullptr;
};

// Writes to a stream (standard error, or a file given on the command line).
class StreamLog : public Log {
  public:
    explicit StreamLog(std::FILE* out, bool ownsFile = false) : out_(out), owns_(ownsFile) {}
    ~StreamLog() override;
    StreamLog(const StreamLog&) = delete;
    StreamLog& operator=(const StreamLog&) = delete;

  protected:
    void record(Level level, std::string_view text) override;

  private:
    std::FILE* out_;
    bool owns_;
};

// Keeps every line, for tests to read.
class MemoryLog : public Log {
  public:
    const std::vector<Line>& lines() const { return lines_; }
    std::vector<std::string> texts(Level level) const;
    void clear() { lines_.clear(); }

  protected:
    void record(Level level, std::string_view text) override {
        lines_.push_back({level, std::string(text)});
    }

  private:
    std::vector<Line> lines_;
};

}  // namespace cake
