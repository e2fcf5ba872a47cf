#pragma once
#include "XPLMPlugin.h"
#include "plugin/base/Logging.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "tests/TovenalEntryPoints.h"
#include "xpsim/Host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// Tovenal, linked into the test, started and enabled in a fresh simulated X-Plane whose clock
// moves only with frames (1000 frames per second unless a test changes it).
class PluginFixture : public ::testing::Test {
  protected:
    static constexpr const char* kPluginPath = "Resources/plugins/Tovenal/lin_x64/Tovenal.xpl";

    void SetUp() override {
        xpsim::HostOptions options;
        options.framesPerSecond = 1000.0;
        host = std::make_unique<xpsim::Host>(options);
        std::filesystem::create_directories(host->root() + "Resources/plugins/Tovenal/lin_x64");
        std::filesystem::create_directories(aircraftFolder());
        prepare();
        pluginId = host->addPlugin(tovenalEntryPoints(), kPluginPath);
    }

    // The plugin's stop closed the log: it opens again, as it was before the plugin started.
    void TearDown() override {
        host.reset();
        openLog();
    }

    // Runs before the plugin starts: files the plugin should find.
    virtual void prepare() {}

    std::string pluginFolder() const { return host->root() + "Resources/plugins/Tovenal/"; }
    std::string aircraftFolder() const { return host->root() + "Aircraft/Demo/"; }
    std::string aircraftSettingsPath() const { return aircraftFolder() + "X-Keys_Demo.ini"; }

    static void writeFile(const std::string& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }

    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    bool logHasLine(const std::string& line) const {
        for (const std::string& logged : host->logLines()) {
            if (logged == line) {
                return true;
            }
        }
        return false;
    }

    // A reload resets configuration 0 and reads the aircraft's file again, which forgets the mark.
    static void markConfiguration() { getCurrentKey(0, 0, 0)->Name = "marked"; }
    static bool configurationReloaded() { return getCurrentKey(0, 0, 0)->Name != "marked"; }

    int countJournal(const std::string& command, const std::string& kind) const {
        int count = 0;
        for (const xpsim::JournalEntry& entry : host->journal()) {
            count += entry.command == command && entry.kind == kind ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<xpsim::Host> host;
    XPLMPluginID pluginId = XPLM_NO_PLUGIN_ID;
};
