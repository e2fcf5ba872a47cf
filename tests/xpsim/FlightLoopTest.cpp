/*
 * Tests the simulated host's flight loop scheduling: the order of phases, loops created or
 * destroyed inside callbacks, intervals given in frames or seconds, the legacy register API,
 * elapsed-time clocks and loops dropped at plugin unload. Every loop uses loopCallback, which gets
 * its LoopSpec as refcon and appends "<name>@<frame>" to a shared LoopLog. The tests then compare
 * that log against the exact expected sequence.
 */
#include "ScriptedPlugin.h"

#include "XPLMProcessing.h"
#include "xpsim/Host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Host clock in whole milliseconds; the tests expect it to equal host.elapsedMilliseconds() and to
// follow advanceClock.
extern "C" int64_t tovenalHostElapsedMilliSeconds();

namespace {

struct LoopLog {
    std::vector<std::string> calls; // "<name>@<frame>"
};

struct LoopSpec {
    LoopLog* log;
    std::string name;
    float answer = -1.0f;
    XPLMFlightLoopID id = nullptr;
    bool destroySelf = false;
    bool createAnother = false;
    LoopSpec* another = nullptr;
    float lastElapsed = 0.0f;
};

// The counter argument is logged as the frame number. The returned answer sets the next call:
// negative counts frames, positive counts seconds, and zero stops the loop.
float loopCallback(float sinceLastCall, float, int counter, void* refcon) {
    auto* definition = static_cast<LoopSpec*>(refcon);
    definition->log->calls.push_back(definition->name + "@" + std::to_string(counter));
    definition->lastElapsed = sinceLastCall;
    // The id is cleared after destroying so the test can check it and no later destroy sees a dead
    // handle.
    if (definition->destroySelf) {
        XPLMDestroyFlightLoop(definition->id);
        definition->id = nullptr;
    }
    // The null id check creates the child only once, even though the parent runs every frame.
    if (definition->createAnother && definition->another != nullptr && definition->another->id == nullptr) {
        XPLMCreateFlightLoop_t params{sizeof(XPLMCreateFlightLoop_t), xplm_FlightLoop_Phase_AfterFlightModel,
                                      loopCallback, definition->another};
        definition->another->id = XPLMCreateFlightLoop(&params);
        XPLMScheduleFlightLoop(definition->another->id, -1.0f, 1);
    }
    return definition->answer;
}

// Scheduling is relative to now, so an interval of -1 first runs at the next frame.
XPLMFlightLoopID createLoop(LoopSpec& definition, XPLMFlightLoopPhaseType phase, float interval) {
    XPLMCreateFlightLoop_t params{sizeof(XPLMCreateFlightLoop_t), phase, loopCallback, &definition};
    definition.id = XPLMCreateFlightLoop(&params);
    XPLMScheduleFlightLoop(definition.id, interval, 1);
    return definition.id;
}

class FlightLoops : public testing::Test {
  protected:
    xpsim::Host host;
    LoopLog log;
};

TEST_F(FlightLoops, LoopDestroyingItselfInItsCallbackRunsOnce) {
    LoopSpec self{&log, "self"};
    self.destroySelf = true;
    LoopSpec other{&log, "other"};
    createLoop(self, xplm_FlightLoop_Phase_AfterFlightModel, -1.0f);
    createLoop(other, xplm_FlightLoop_Phase_AfterFlightModel, -1.0f);
    host.runFrames(3);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"self@1", "other@1", "other@2", "other@3"}));
    EXPECT_EQ(self.id, nullptr);
}

TEST_F(FlightLoops, BeforeFlightModelLoopsRunFirstThenCreationOrder) {
    LoopSpec after1{&log, "after1"};
    LoopSpec before{&log, "before"};
    LoopSpec after2{&log, "after2"};
    createLoop(after1, xplm_FlightLoop_Phase_AfterFlightModel, -1.0f);
    createLoop(before, xplm_FlightLoop_Phase_BeforeFlightModel, -1.0f);
    createLoop(after2, xplm_FlightLoop_Phase_AfterFlightModel, -1.0f);
    host.runFrame();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"before@1", "after1@1", "after2@1"}));
}

TEST_F(FlightLoops, LoopCreatedInACallbackFirstRunsNextFrame) {
    LoopSpec child{&log, "child"};
    LoopSpec parent{&log, "parent"};
    parent.createAnother = true;
    parent.another = &child;
    createLoop(parent, xplm_FlightLoop_Phase_AfterFlightModel, -1.0f);
    host.runFrames(2);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"parent@1", "parent@2", "child@2"}));
    XPLMDestroyFlightLoop(child.id);
}

struct IntervalCase {
    const char* name;
    float schedule;
    float answer;
    int frames;
    std::vector<std::string> expected;
};

TEST_F(FlightLoops, IntervalsInFramesSecondsAndZero) {
    // At 60 fps, 0.05 s is 3 frames, so 7 frames give calls at 3 and 6. A first delay of 0.1 s is
    // 6 frames, and the -1 answer then runs 6, 7, 8. A schedule of 0 never runs.
    const IntervalCase cases[] = {
        {"every frame", -1.0f, -1.0f, 3, {"l@1", "l@2", "l@3"}},
        {"every third frame", -3.0f, -3.0f, 7, {"l@3", "l@6"}},
        {"once then stop", -1.0f, 0.0f, 3, {"l@1"}},
        {"never scheduled", 0.0f, -1.0f, 3, {}},
        {"every 0.05 s at 60 fps", 0.05f, 0.05f, 7, {"l@3", "l@6"}},
        {"after 0.1 s then each frame", 0.1f, -1.0f, 8, {"l@6", "l@7", "l@8"}},
    };
    // One host runs every case, so frame numbers keep growing and are made relative to the frame
    // count at the start of the case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        xpsim::Host* current = xpsim::Host::current();
        ASSERT_EQ(current, &host);
        LoopLog caseLog;
        LoopSpec loop{&caseLog, "l", c.answer};
        const int64_t start = host.frameCount();
        createLoop(loop, xplm_FlightLoop_Phase_AfterFlightModel, c.schedule);
        host.runFrames(c.frames);
        std::vector<std::string> relative;
        for (const auto& call : caseLog.calls) {
            // substr(2) drops "l@"; for example, "l@13" with start 10 becomes "l@3".
            relative.push_back("l@" + std::to_string(std::stoll(call.substr(2)) - start));
        }
        EXPECT_EQ(relative, c.expected);
        XPLMDestroyFlightLoop(loop.id);
    }
}

// The loop runs at frame 1, is stopped by interval 0 at frame 2, resumes at frame 3 and is
// unregistered before frame 4.
TEST_F(FlightLoops, LegacyCallbacksRegisterRescheduleAndUnregister) {
    LoopSpec legacy{&log, "legacy", -1.0f};
    XPLMRegisterFlightLoopCallback(loopCallback, -1.0f, &legacy);
    host.runFrame();
    XPLMSetFlightLoopCallbackInterval(loopCallback, 0.0f, 1, &legacy);
    legacy.answer = -1.0f;
    host.runFrame();
    XPLMSetFlightLoopCallbackInterval(loopCallback, -1.0f, 1, &legacy);
    host.runFrame();
    XPLMUnregisterFlightLoopCallback(loopCallback, &legacy);
    host.runFrame();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"legacy@1", "legacy@3"}));
}

TEST_F(FlightLoops, ElapsedTimeAndClockFollowFrames) {
    // An answer of -2 runs the loop at frames 2 and 4, so its last elapsed time is 2/60 s. Four
    // frames are 4000/60 ≈ 66.7 ms, which reads as 66.
    LoopSpec loop{&log, "l", -2.0f};
    createLoop(loop, xplm_FlightLoop_Phase_AfterFlightModel, -2.0f);
    EXPECT_EQ(host.elapsedMilliseconds(), 0);
    host.runFrames(4);
    EXPECT_NEAR(loop.lastElapsed, 2.0f / 60.0f, 1e-4);
    EXPECT_NEAR(XPLMGetElapsedTime(), 4.0f / 60.0f, 1e-4);
    EXPECT_EQ(host.elapsedMilliseconds(), 66);
    EXPECT_EQ(tovenalHostElapsedMilliSeconds(), 66);
    host.advanceClock(1000);
    EXPECT_EQ(tovenalHostElapsedMilliSeconds(), 1066);
    XPLMDestroyFlightLoop(loop.id);
}

TEST_F(FlightLoops, UnloadingAPluginRemovesItsLoops) {
    // These are static so the captureless start lambda can reach them. Clearing keeps calls from
    // an earlier run of this test out of the check.
    static LoopLog pluginLog;
    static LoopSpec pluginLoop{&pluginLog, "p"};
    pluginLog.calls.clear();
    PluginScript script;
    script.start = [] { XPLMRegisterFlightLoopCallback(loopCallback, -1.0f, &pluginLoop); };
    const XPLMPluginID plugin = host.addPlugin(scriptedPlugin<0>(script), "Resources/plugins/T/T.xpl");
    host.runFrame();
    host.unloadPlugin(plugin);
    host.runFrame();
    EXPECT_EQ(pluginLog.calls, (std::vector<std::string>{"p@1"}));
}

} // namespace
