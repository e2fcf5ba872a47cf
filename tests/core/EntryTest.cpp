/*
 * These tests exercise the plugin's start, enable, disable and stop against the simulated host:
 * its identity and log lines, its own datarefs, and its 100 commands with their descriptions and
 * handlers. Each test starts from PluginFixture's freshly enabled plugin, and most run two frames
 * first so that the first configuration load has happened. expectedCommand rebuilds every
 * command's name and description by index from the table plus a numbered tail, and the same index
 * is used with getPluginCommand. The message tests send host messages and watch the reload state
 * move from idle to requested and then to a finished reload.
 */
#include "PluginFixture.h"

#include <filesystem>

#include "plugin/core/FrameLoop.h"
#include "plugin/core/PluginCommands.h"
#include "plugin/model/NumericBufferAccess.h"
#include "xpsim/Simulator.h"

#include "XPLMDataAccess.h"

#include <cstdint>
#include <cstdio>

namespace {

using EntryTest = PluginFixture;

// The order matters: entry i must be plugin command i, because the tests pair this table with
// getPluginCommand(i).
const char* const kNamedCommands[50][2] = {
    {"Keypad_0", "Adds 0 to the number string"},
    {"Keypad_1", "Adds 1 to the number string"},
    {"Keypad_2", "Adds 2 to the number string"},
    {"Keypad_3", "Adds 3 to the number string"},
    {"Keypad_4", "Adds 4 to the number string"},
    {"Keypad_5", "Adds 5 to the number string"},
    {"Keypad_6", "Adds 6 to the number string"},
    {"Keypad_7", "Adds 7 to the number string"},
    {"Keypad_8", "Adds 8 to the number string"},
    {"Keypad_9", "Adds 9 to the number string"},
    {"Keypad_Decimal", "Adds . to the number string"},
    {"Keypad_Minus", "Adds - to the number string"},
    {"Keypad_Clear", "Clears the number string"},
    {"Keypad_BackSpace", "Removes the last character entered from the number string"},
    {"Toggle_Shift", "Toggles the X-Keys shift state globally"},
    {"Momentary_Shift", "Momentarily changes the X-Keys shift state globally"},
    {"Reload_Configuration", "Reload the configuration file"},
    {"Toggle_Virtual_Device_Visability", "Toggles the visability of all Virtual Device Window"},
    {"Virtual_Device_Next_Unit", "Selects the next unit on all open virtual devices"},
    {"Virtual_Device_Previous_Unit", "Selects the previous unit on all open virtual devices"},
    {"Virtual_Device_Next_0", "Selects the next unit on virtual device 0"},
    {"Virtual_Device_Next_1", "Selects the next unit on virtual device 1"},
    {"Virtual_Device_Next_2", "Selects the next unit on virtual device 2"},
    {"Virtual_Device_Next_3", "Selects the next unit on virtual device 3"},
    {"Virtual_Device_Next_4", "Selects the next unit on virtual device 4"},
    {"Virtual_Device_Next_5", "Selects the next unit on virtual device 5"},
    {"Virtual_Device_Next_6", "Selects the next unit on virtual device 6"},
    {"Virtual_Device_Next_7", "Selects the next unit on virtual device 7"},
    {"Virtual_Device_Previous_0", "Selects the previous unit on virtual device 0"},
    {"Virtual_Device_Previous_1", "Selects the previous unit on virtual device 1"},
    {"Virtual_Device_Previous_2", "Selects the previous unit on virtual device 2"},
    {"Virtual_Device_Previous_3", "Selects the previous unit on virtual device 3"},
    {"Virtual_Device_Previous_4", "Selects the previous unit on virtual device 4"},
    {"Virtual_Device_Previous_5", "Selects the previous unit on virtual device 5"},
    {"Virtual_Device_Previous_6", "Selects the previous unit on virtual device 6"},
    {"Virtual_Device_Previous_7", "Selects the previous unit on virtual device 7"},
    {"Toggle_XKeys_Editor", "Toggles Visability of the X-Keys Configuration Editor"},
    {"Toggle_XTouch_Editor", "Toggles Visability of the X-Touch Configuration Editor"},
    {"Toggle_StreamDeck_Editor", "Toggles Visability of the Stream Deck Configuration Editor"},
    {"Toggle_Shift_Unit_0", "Toggles the Shift State on Unit 0"},
    {"Toggle_Shift_Unit_1", "Toggles the Shift State on Unit 1"},
    {"Toggle_Shift_Unit_2", "Toggles the Shift State on Unit 2"},
    {"Toggle_Shift_Unit_3", "Toggles the Shift State on Unit 3"},
    {"Toggle_Shift_Unit_4", "Toggles the Shift State on Unit 4"},
    {"Toggle_Shift_Unit_5", "Toggles the Shift State on Unit 5"},
    {"Toggle_Shift_Unit_6", "Toggles the Shift State on Unit 6"},
    {"Toggle_Shift_Unit_7", "Toggles the Shift State on Unit 7"},
    {"Teleport_by_Bearing", "Teleports your aircraft to a new location and elevation based on a bearing"},
    {"Clear_Teleporter", "Clears the Teleporter parameters"},
    {"Teleport_by_Icao", "Teleports your aircraft to a new location and elevation based on an ICAO point"},
};

// Name and description of command i as X-Plane knows them.
std::pair<std::string, std::string> expectedCommand(int i) {
    // Indices from 50 on are the numbered Set_Sim_Variable commands, starting at 1. For example, i
    // = 50 gives "Set_Sim_Variable_1" and i = 99 gives "Set_Sim_Variable_50".
    if (i < 50) {
        return {std::string("QNT/Tovenal/") + kNamedCommands[i][0], kNamedCommands[i][1]};
    }
    const std::string n = std::to_string(i - 49);
    return {"QNT/Tovenal/Set_Sim_Variable_" + n, "Sets Tovenal Sim Dataref " + n};
}

// The simulator keeps a handler in the list with a removed flag after it is unregistered, so only
// handlers without the flag are counted.
int activeHandlerCount(const xpsim::Command& command) {
    int count = 0;
    for (const auto& handler : command.handlers) {
        count += handler->removed ? 0 : 1;
    }
    return count;
}

TEST_F(EntryTest, StartFillsInTheIdentityAndLogsTheVersion) {
    EXPECT_EQ(host->pluginName(pluginId), "Tovenal");
    EXPECT_EQ(host->pluginSignature(pluginId), "QNT.Tovenal");
    EXPECT_TRUE(host->featureEnabled("XPLM_USE_NATIVE_PATHS", pluginId));
    EXPECT_TRUE(logHasLine("Tovenal: Initialization complete for version 1.6.1 Final ")) << host->logText();
}

TEST_F(EntryTest, OwnDatarefsStartAtZero) {
    EXPECT_EQ(host->getDataRef("QNT/Tovenal/UnitSelector"), 0.0);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(host->getDataRef("QNT/Tovenal/SharedInt", i), 0.0) << i;
        EXPECT_EQ(host->getDataRef("QNT/Tovenal/SharedFloat", i), 0.0) << i;
    }
    // Asking XPLMGetDatav with a null buffer returns the array's length, which is 50 for both
    // shared arrays.
    EXPECT_EQ(XPLMGetDatavi(XPLMFindDataRef("QNT/Tovenal/SharedInt"), nullptr, 0, 0), 50);
    EXPECT_EQ(XPLMGetDatavf(XPLMFindDataRef("QNT/Tovenal/SharedFloat"), nullptr, 0, 0), 50);
}

TEST_F(EntryTest, EnableCreatesTheHundredCommandsWithTheirDescriptions) {
    for (int i = 0; i < kPluginCommandCount; ++i) {
        const auto [name, description] = expectedCommand(i);
        const xpsim::Command* command = xpsim::sim().commands.find(name);
        ASSERT_NE(command, nullptr) << name;
        EXPECT_EQ(command->description, description) << name;
        EXPECT_EQ(activeHandlerCount(*command), 1) << name;
        // In the simulator a command ref is the address of its Command record, so this checks that
        // the plugin kept the ref it created.
        EXPECT_EQ(static_cast<void*>(getPluginCommand(i)), static_cast<const void*>(command)) << name;
    }
}

TEST_F(EntryTest, DisableThenEnableLeavesOneHandlerPerCommand) {
    // After a disable each command still exists but has no active handler left. After the enable
    // each has exactly one, not two.
    host->disablePlugin(pluginId);
    for (int i = 0; i < kPluginCommandCount; ++i) {
        EXPECT_EQ(activeHandlerCount(*xpsim::sim().commands.find(expectedCommand(i).first)), 0) << i;
    }
    ASSERT_TRUE(host->enablePlugin(pluginId));
    for (int i = 0; i < kPluginCommandCount; ++i) {
        EXPECT_EQ(activeHandlerCount(*xpsim::sim().commands.find(expectedCommand(i).first)), 1) << i;
    }
    host->runFrames(2);
    // The mark set before the reload command must vanish, which proves the re-enabled handler
    // really reloads.
    markConfiguration();
    host->commandOnce("QNT/Tovenal/Reload_Configuration");
    host->runFrame();
    EXPECT_TRUE(configurationReloaded());
}

TEST_F(EntryTest, DisableDestroysTheConfigurationManager) {
    host->runFrames(2); // the first frame prepares the configuration files once
    ASSERT_TRUE(KeyPadConfigurationManager::exists());
    host->disablePlugin(pluginId);
    EXPECT_FALSE(KeyPadConfigurationManager::exists());
    EXPECT_TRUE(logHasLine("Tovenal: Tovenal is disabling"));
    // A file added while the plugin is disabled shows up only if the enable builds a new manager
    // that scans the include folder again.
    std::filesystem::create_directories(pluginFolder() + "include");
    writeFile(pluginFolder() + "include/extra.json", "{}");
    ASSERT_TRUE(host->enablePlugin(pluginId));
    ASSERT_TRUE(KeyPadConfigurationManager::exists());
    EXPECT_EQ(KeyPadConfigurationManager::getInstance()->availableIncludeFiles,
              std::vector<std::string>{"extra.json"})
        << "the new manager lists the include folder again";
}

// A window X-Plane still draws or clicks after the disable may ask for the manager again (the
// on-screen keypad's last frame, the Settings window's Save): the stop gives that one back too.
TEST_F(EntryTest, TheStopDestroysAManagerMadeAgainAfterTheDisable) {
    host->runFrames(2);
    host->disablePlugin(pluginId);
    ASSERT_FALSE(KeyPadConfigurationManager::exists());
    // This brings the manager back after the disable, as a late window callback would, so the
    // unload must destroy it a second time.
    KeyPadConfigurationManager::getInstance();
    host->unloadPlugin(pluginId);
    EXPECT_TRUE(logHasLine("Tovenal: Tovenal is stopping"));
    EXPECT_FALSE(KeyPadConfigurationManager::exists());
}

struct MessageCase {
    int message;
    // The param is passed as the message's void* parameter. For a plane-loaded message it is the
    // aircraft index, and 0 is the user's aircraft.
    intptr_t param;
    bool reloads;
};

class ReloadMessageTest : public PluginFixture, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(ReloadMessageTest, OnlyTheUserAircraftAndVrChangesStartAReload) {
    host->runFrames(3);
    ASSERT_EQ(getReloadState(), kReloadIdle);
    markConfiguration();
    host->sendMessage(GetParam().message, reinterpret_cast<void*>(GetParam().param));
    // A reloading message only requests the reload, and the three frames that follow carry it out.
    EXPECT_EQ(getReloadState(), GetParam().reloads ? kReloadRequested : kReloadIdle);
    host->runFrames(3);
    EXPECT_EQ(configurationReloaded(), GetParam().reloads);
}

INSTANTIATE_TEST_SUITE_P(Messages, ReloadMessageTest,
                         ::testing::Values(MessageCase{XPLM_MSG_PLANE_LOADED, 0, true},
                                           MessageCase{XPLM_MSG_PLANE_LOADED, 1, false},
                                           MessageCase{XPLM_MSG_ENTERED_VR, 0, true},
                                           MessageCase{XPLM_MSG_EXITING_VR, 0, true},
                                           MessageCase{XPLM_MSG_AIRPORT_LOADED, 0, false}));

TEST_F(EntryTest, ExpressiveCommandsReachTheNumericBuffer) {
    EXPECT_EQ(readNumericBuffer(), "");
    // The buffer is written directly with snprintf, bounded by kNumericBufferSize, as an
    // expressive command would write it.
    std::snprintf(getNumericBuffer(), kNumericBufferSize, "%s", "12.5");
    EXPECT_EQ(readNumericBuffer(), "12.5");
    // Clearing empties the buffer in place, so the same pointer now reads as an empty string.
    clearNumericBufferAndWindow();
    EXPECT_STREQ(getNumericBuffer(), "");
}

TEST_F(EntryTest, StopLogsAndUnregistersTheDatarefs) {
    host->runFrames(2);
    host->unloadPlugin(pluginId);
    EXPECT_TRUE(logHasLine("Tovenal: Tovenal is stopping"));
    EXPECT_FALSE(host->hasDataRef("QNT/Tovenal/UnitSelector"));
}

} // namespace

namespace {

class AnnounceTest : public PluginFixture {
  protected:
    // The browser is added in prepare, before the plugin is enabled, so it sees the announcements
    // made at enable time.
    void prepare() override { browserId = host->addDataRefBrowser(); }
    XPLMPluginID browserId = XPLM_NO_PLUGIN_ID;
};

TEST_F(AnnounceTest, CommandsAtEnableAndOwnNamesOnTheFirstFrame) {
    const std::vector<std::string>& names = host->dataRefBrowser(browserId)->announcements;
    // Enable announces the 100 commands. The first frame then announces 100 own names: the 50
    // Set_Sim_Variable names again and the 50 custom strings.
    ASSERT_EQ(names.size(), 100u);
    EXPECT_EQ(names.front(), "QNT/Tovenal/Keypad_0");
    EXPECT_EQ(names.back(), "QNT/Tovenal/Set_Sim_Variable_50");
    host->runFrame();
    ASSERT_EQ(names.size(), 200u);
    EXPECT_EQ(names[100], "QNT/Tovenal/Set_Sim_Variable_1");
    EXPECT_EQ(names[149], "QNT/Tovenal/Set_Sim_Variable_50");
    EXPECT_EQ(names[150], "QNT/Tovenal/custom_string_0");
    EXPECT_EQ(names[199], "QNT/Tovenal/custom_string_49");
    host->runFrames(5);
    // Later frames add no names, so the announcement happens once.
    EXPECT_EQ(names.size(), 200u);
}

} // namespace
