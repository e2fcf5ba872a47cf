/*
 * Drives the simulated host's command API through the SDK functions and checks what handlers,
 * X-Plane's own handling and the invocation journal see. One recording handler logs each call into
 * calls by refcon and phase and stops a command when its refcon equals swallowRefcon. Setup clears
 * both globals, since they outlive each test. Later tests load scripted plugins whose enable
 * callback registers handlers, to show plugin-attributed journal entries and removal on unload.
 */
#include "ScriptedPlugin.h"

#include "XPLMUtilities.h"
#include "xpsim/Host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What each handler saw: "<refcon>:<phase>" with phases b, c, e.
std::vector<std::string> calls;
// Refcon whose handler returns 0; -1 matches no refcon used here, so nothing is swallowed by
// default.
int swallowRefcon = -1;

int recordingHandler(XPLMCommandRef, XPLMCommandPhase phase, void* refcon) {
    const int id = static_cast<int>(reinterpret_cast<intptr_t>(refcon));
    // The phase indexes "bce": begin 0, continue 1 and end 2 become b, c and e, so refcon 3
    // beginning logs "3:b".
    calls.push_back(std::to_string(id) + ":" + "bce"[phase]);
    return id == swallowRefcon ? 0 : 1;
}

void* ref(int id) {
    return reinterpret_cast<void*>(static_cast<intptr_t>(id));
}

// Lists X-Plane's own runs of commands, each as its name plus begin or end.
std::vector<std::string> runPhases(const xpsim::Host& host) {
    std::vector<std::string> phases;
    for (const auto& run : host.simulatorRuns()) {
        phases.push_back(run.command + (run.phase == xplm_CommandBegin ? " begin" : " end"));
    }
    return phases;
}

class Commands : public testing::Test {
  protected:
    void SetUp() override {
        calls.clear();
        swallowRefcon = -1;
    }
    xpsim::Host host;
};

TEST_F(Commands, FindAndCreateGiveOneHandlePerName) {
    XPLMCommandRef beacon = XPLMFindCommand("sim/lights/beacon_lights_toggle");
    ASSERT_NE(beacon, nullptr);
    EXPECT_EQ(XPLMCreateCommand("sim/lights/beacon_lights_toggle", "again"), beacon);
    EXPECT_EQ(XPLMFindCommand("test/not/yet"), nullptr);
    XPLMCommandRef created = XPLMCreateCommand("test/not/yet", "Made by a plugin");
    EXPECT_EQ(XPLMFindCommand("test/not/yet"), created);
    EXPECT_EQ(XPLMCreateCommand(nullptr, "x"), nullptr);
}

// Handlers registered with 1 run in registration order before X-Plane and the one registered with
// 0 after, in the same order for end as for begin.
TEST_F(Commands, HandlersRunBeforeAndAfterXPlaneWithTheirRefcon) {
    XPLMCommandRef cmd = XPLMFindCommand("sim/lights/beacon_lights_toggle");
    XPLMRegisterCommandHandler(cmd, recordingHandler, 0, ref(3));
    XPLMRegisterCommandHandler(cmd, recordingHandler, 1, ref(1));
    XPLMRegisterCommandHandler(cmd, recordingHandler, 1, ref(2));
    XPLMCommandOnce(cmd);
    EXPECT_EQ(calls, (std::vector<std::string>{"1:b", "2:b", "3:b", "1:e", "2:e", "3:e"}));
    EXPECT_EQ(runPhases(host), (std::vector<std::string>{"sim/lights/beacon_lights_toggle begin",
                                                         "sim/lights/beacon_lights_toggle end"}));
}

TEST_F(Commands, HandlerBeforeXPlaneSwallowsTheCommand) {
    XPLMCommandRef cmd = XPLMFindCommand("sim/lights/beacon_lights_toggle");
    XPLMRegisterCommandHandler(cmd, recordingHandler, 1, ref(1));
    XPLMRegisterCommandHandler(cmd, recordingHandler, 1, ref(2));
    XPLMRegisterCommandHandler(cmd, recordingHandler, 0, ref(3));
    swallowRefcon = 1;
    XPLMCommandOnce(cmd);
    // Handler 1 returning 0 on begin stops handlers 2 and 3 and X-Plane, yet handler 1 still gets
    // the end.
    EXPECT_EQ(calls, (std::vector<std::string>{"1:b", "1:e"}));
    EXPECT_TRUE(host.simulatorRuns().empty()) << "X-Plane's own handling did not run";
    ASSERT_EQ(host.journal().size(), 1U) << "the invocation is still journaled";

    XPLMUnregisterCommandHandler(cmd, recordingHandler, 1, ref(1));
    calls.clear();
    XPLMCommandOnce(cmd);
    // With handler 1 gone the command reaches handlers 2 and 3, and X-Plane runs its begin and
    // end.
    EXPECT_EQ(calls, (std::vector<std::string>{"2:b", "3:b", "2:e", "3:e"}));
    EXPECT_EQ(host.simulatorRuns().size(), 2U);
}

TEST_F(Commands, UnregisteringWithOtherFlagOrRefconRemovesNothing) {
    XPLMCommandRef cmd = XPLMFindCommand("sim/view/up");
    XPLMRegisterCommandHandler(cmd, recordingHandler, 0, ref(1));
    // Unregistering must match both the before flag and the refcon, so neither call removes
    // handler 1.
    XPLMUnregisterCommandHandler(cmd, recordingHandler, 1, ref(1));
    XPLMUnregisterCommandHandler(cmd, recordingHandler, 0, ref(2));
    XPLMCommandOnce(cmd);
    EXPECT_EQ(calls, (std::vector<std::string>{"1:b", "1:e"}));
}

TEST_F(Commands, HeldCommandsContinueEachFrameUntilEnded) {
    XPLMCommandRef cmd = XPLMFindCommand("sim/engines/throttle_up");
    XPLMRegisterCommandHandler(cmd, recordingHandler, 1, ref(1));
    XPLMCommandBegin(cmd);
    host.runFrames(2);
    XPLMCommandEnd(cmd);
    host.runFrame();
    XPLMCommandEnd(cmd); // not held: reaches nobody
    // Two frames while held give two continue calls; the end after release adds nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"1:b", "1:c", "1:c", "1:e"}));
}

// A plugin whose command handler invokes other commands: the journal lists every invocation by
// a plugin, in order, with the plugin's id; commands from the test are not journaled.
XPLMCommandRef chainCommand = nullptr;

// On begin it fires the beacon once and begins the throttle, on end it ends the throttle;
// returning 1 lets X-Plane handle test/chain too.
int chainHandler(XPLMCommandRef, XPLMCommandPhase phase, void*) {
    if (phase == xplm_CommandBegin) {
        XPLMCommandOnce(XPLMFindCommand("sim/lights/beacon_lights_toggle"));
        XPLMCommandBegin(XPLMFindCommand("sim/engines/throttle_up"));
    } else if (phase == xplm_CommandEnd) {
        XPLMCommandEnd(XPLMFindCommand("sim/engines/throttle_up"));
    }
    return 1;
}

TEST_F(Commands, JournalRecordsOnceBeginEndInOrder) {
    PluginScript script;
    script.enable = [] {
        chainCommand = XPLMCreateCommand("test/chain", "Invokes others");
        XPLMRegisterCommandHandler(chainCommand, chainHandler, 1, nullptr);
    };
    const XPLMPluginID plugin = host.addPlugin(scriptedPlugin<0>(script), "Resources/plugins/T/T.xpl");
    host.commandOnce("test/chain");
    host.runAsPlugin(plugin, [] { XPLMCommandOnce(chainCommand); });

    std::vector<std::string> journal;
    for (const auto& entry : host.journal()) {
        journal.push_back(entry.command + " " + entry.kind);
        EXPECT_EQ(entry.plugin, plugin);
    }
    // The test's own commandOnce adds no entry, but the three invocations its handler makes do;
    // the plugin's call adds test/chain once followed by the same three.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"sim/lights/beacon_lights_toggle once",
                                        "sim/engines/throttle_up begin", "sim/engines/throttle_up end",
                                        "test/chain once", "sim/lights/beacon_lights_toggle once",
                                        "sim/engines/throttle_up begin", "sim/engines/throttle_up end"}));
    host.clearJournal();
    EXPECT_TRUE(host.journal().empty());
}

TEST_F(Commands, UnloadingAPluginRemovesItsHandlers) {
    PluginScript script;
    script.enable = [] {
        XPLMRegisterCommandHandler(XPLMFindCommand("sim/view/up"), recordingHandler, 1, ref(9));
    };
    const XPLMPluginID plugin = host.addPlugin(scriptedPlugin<0>(script), "Resources/plugins/T/T.xpl");
    host.commandOnce("sim/view/up");
    host.unloadPlugin(plugin);
    host.commandOnce("sim/view/up");
    // Only the first commandOnce reaches refcon 9; after unloading the handler is gone, and an
    // unknown command name makes commandOnce return false.
    EXPECT_EQ(calls, (std::vector<std::string>{"9:b", "9:e"}));
    EXPECT_FALSE(host.commandOnce("sim/no/such/command"));
}

} // namespace
