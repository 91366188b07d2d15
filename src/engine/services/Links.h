#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cake {

class Log;
class Trace;

// Hands an address to the system (browser or store app). The front end supplies the real one.
class LinkSystem {
  public:
    virtual ~LinkSystem() = default;
    virtual void open(const std::string& url) = 0;
};

// For tests and the headless game: remembers what would have been opened.
class RecordingLinkSystem : public LinkSystem {
  public:
    void open(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

// A gate that a grown-up must pass before an address leaves the game. It calls back with true
// when passed and false when cancelled; it may answer at once or frames later.
class LinkGate {
  public:
    virtual ~LinkGate() = default;
    virtual void ask(const std::string& url, std::function<void(bool passed)> done) = 0;
};

// What the scripts call. Only http and https leave the game; an empty link does nothing.
class Links {
  public:
    Links(LinkSystem& system, Log& log, Trace* trace = nullptr)
        : system_(system), log_(log), trace_(trace) {}

    void setGate(LinkGate* gate) { gate_ = gate; }
    // `opened` runs once the address has been handed over, after the gate if there is one; never
    // when the gate is cancelled or the address refused.
    void open(const std::string& url, std::function<void()> opened = {});
    // For what only a grown-up may do inside the game: `passed` runs once the gate is passed (at
    // once without a gate). `what` names it in the trace, where a link has its address.
    void askGrownUp(const std::string& what, std::function<void()> passed);

    static bool isWebAddress(const std::string& url);

  private:
    void handOver(const std::string& url);
    LinkSystem& system_;
    Log& log_;
    Trace* trace_;
    LinkGate* gate_ = nullptr;
};

}  // namespace cake
