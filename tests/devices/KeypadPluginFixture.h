#pragma once
#include "XPLMPlugin.h"
#include "XPLMUtilities.h"
#include "platform/piehid/SimulatedKeypads.h"
#include "plugin/base/Logging.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/core/PluginEntry.h"
#include "plugin/core/VirtualDevices.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "tests/TovenalEntryPoints.h"
#include "xpsim/Host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Tovenal, linked into the test, started in a fresh simulated X-Plane (1000 frames a second,
// the clock moving only with frames) with the simulated keypads that plugKeypads() plugs in;
// the first configuration load has run when a test starts, and the configuration is empty: keys
// are built in code.
class KeypadPluginFixture : public ::testing::Test {
  protected:
    static constexpr const char* kPluginPath = "Resources/plugins/Tovenal/lin_x64/Tovenal.xpl";

    void SetUp() override {
        keypads().reset();
        plugKeypads();
        xpsim::HostOptions options;
        options.framesPerSecond = 1000.0;
        host = std::make_unique<xpsim::Host>(options);
        std::filesystem::create_directories(host->root() + "Resources/plugins/Tovenal/lin_x64");
        prepare();
        pluginId = host->addPlugin(tovenalEntryPoints(), kPluginPath);
        setMessageBoxOpener([this](const MessageBoxRequest& request) {
            messageBoxes.push_back(request.title + ": " + request.text);
        });
        host->runFrames(2);
        keypads().waitUntilDelivered();
        // Whatever the aircraft's file held, the tests build their keys themselves; its virtual
        // keypad goes, so the keypads get their LEDs.
        closeVirtualDevices(true);
        host->runFrames(2);
        KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().reset();
    }

    void TearDown() override {
        setMessageBoxOpener(nullptr);
        host.reset();
        keypads().reset();
        openLog(); // the plugin's stop closed it
    }

    // Before the plugin starts: the keypads it finds. One XK-80 unless a test says otherwise.
    virtual void plugKeypads() { keypads().add("XK-80"); }
    // Before the plugin starts: files it should find.
    virtual void prepare() {}

    static piehid::SimulatedKeypads& keypads() { return piehid::SimulatedKeypads::instance(); }

    static KeyPadKey& key(int unit, int shift, int index) { return *getCurrentKey(unit, shift, index); }

    // A command of the simulator (or one this test creates) on the key's default set.
    static KeyCommand& addCommand(KeyPadKey& key, const std::string& name, int mode) {
        XPLMCommandRef handle = mode <= kModeRepeat ? XPLMFindCommand(name.c_str()) : nullptr;
        key.defaultCommandSet.commands.emplace_back(handle, name, mode);
        key.defined = true;
        return key.defaultCommandSet.commands.back();
    }

    // A key change on the keypad, delivered, then one frame.
    void press(int keypad, int index) {
        keypads().press(keypad, index);
        keypads().waitUntilDelivered();
        host->runFrame();
    }

    void release(int keypad, int index) {
        keypads().release(keypad, index);
        keypads().waitUntilDelivered();
        host->runFrame();
    }

    int countJournal(const std::string& command, const std::string& kind) const {
        int count = 0;
        for (const xpsim::JournalEntry& entry : host->journal()) {
            count += entry.command == command && entry.kind == kind ? 1 : 0;
        }
        return count;
    }

    std::vector<std::string> journalOf(const std::string& command) const {
        std::vector<std::string> kinds;
        for (const xpsim::JournalEntry& entry : host->journal()) {
            if (entry.command == command) {
                kinds.push_back(entry.kind);
            }
        }
        return kinds;
    }

    // LED reports (0xB5) since the last call, as {LED index, state}.
    static std::vector<std::vector<int>> takeLedReports(int keypad) {
        std::vector<std::vector<int>> reports;
        for (const piehid::OutputReport& report : keypads().outputReports(keypad)) {
            if (report[1] == 0xB5) {
                reports.push_back({report[2], report[3]});
            }
        }
        keypads().clearOutputReports(keypad);
        return reports;
    }

    std::unique_ptr<xpsim::Host> host;
    XPLMPluginID pluginId = XPLM_NO_PLUGIN_ID;
    std::vector<std::string> messageBoxes;
};
