/*
 * Registers the script's fields, handlers and routines under string names, and gives them bodies
 * that leave a trail in the log. Every step goes through note(), so the order of log lines shows
 * the order in which the engine ran things.
 */
#include "support/Recorder.h"

#include "engine/core/ClassTable.h"
#include "engine/services/Log.h"

namespace cake::test {

const ClassInfo& Recorder::classInfo() {
    // Built once, on the first call; later calls return the same table.
    static const ClassInfo info = ClassTable<Recorder>("Recorder")
                                      .field("loadTarget", &Recorder::loadTarget)
                                      .field("delay", &Recorder::delay)
                                      .field("routineInStart", &Recorder::routineInStart)
                                      .field("invokeInStart", &Recorder::invokeInStart)
                                      .field("logUpdates", &Recorder::logUpdates)
                                      .field("other", &Recorder::other)
                                      .handler("Ping", &Recorder::Ping)
                                      .handler("PingWith", &Recorder::PingWith)
                                      .handler("LoadNow", &Recorder::LoadNow)
                                      .handler("Missing", &Recorder::Missing)
                                      .routine("WaitAndLoad", &Recorder::WaitAndLoad)
                                      .routine("Sequence", &Recorder::Sequence)
                                      .build();
    return info;
}

void Recorder::note(const std::string& what) {
    log().info(object().name() + ":" + what);
}

void Recorder::start() {
    note("start");
    // The names used here are those registered in classInfo(). With both flags set, the routine is
    // started before Ping is asked for.
    if (routineInStart) startRoutine("Sequence");
    if (invokeInStart) invoke("Ping", 1.0);
}

void Recorder::update() {
    if (logUpdates) note("update");
}

void Recorder::LoadNow() {
    loadScene(loadTarget);
    // Logged once loadScene() has returned, which shows that the handler runs on after asking for
    // a load.
    note("after load request");
}

void Recorder::Missing() {
    note("before missing");
    require("NoSuchProp");
    // This line reaches the log only if require() returns.
    note("unreachable");
}

TimedRoutine Recorder::WaitAndLoad() {
    co_await wait(delay);
    // loadTarget is read after the wait, so a change made meanwhile decides which scene loads.
    loadScene(loadTarget);
    note("loaded " + loadTarget);
}

TimedRoutine Recorder::Sequence() {
    note("r0");
    co_await wait(0.5);
    note("r1");
    co_await nextFrame();
    note("r2");
}

}  // namespace cake::test
