#pragma once

#include <string>
#include <vector>

#include "engine/script/Script.h"

namespace cake::test {

// A script for engine tests: writes each hook and handler it runs to the developer log as
// "<object>:<what>", and offers a few handlers that do what real scripts do.
class Recorder : public Script {
  public:
    static const ClassInfo& classInfo();

    std::string loadTarget;  // scene loaded by WaitAndLoad / LoadNow
    float delay = 0.5f;      // WaitAndLoad's wait
    bool routineInStart = false;
    bool invokeInStart = false;
    ObjectRef other;

    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void start() override;
    void update() override;

    void Ping() { note("Ping"); }
    void PingWith(int n) { note("PingWith " + std::to_string(n)); }
    void LoadNow();
    void Missing();
    TimedRoutine WaitAndLoad();
    TimedRoutine Sequence();

    bool logUpdates = false;

  private:
    void note(const std::string& what);
};

}  // namespace cake::test
