#pragma once
#include "platform/piehid/SimulatedKeypads.h"
#include "plugin/base/Logging.h"
#include "plugin/base/MainThread.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/devices/KeyEventRing.h"
#include "plugin/devices/virtual/VirtualDeviceSlots.h"
#include "plugin/devices/virtual/VirtualKeypadServices.h"
#include "plugin/devices/XKeysDevice.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "xpsim/Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The X-keys layer on simulated keypads, without the rest of the plugin: a test plugs keypads in
// with plug(), then open() runs the start-up as XPluginStart does.
class XKeysFixture : public ::testing::Test {
  public:
    struct Event {
        int unit;
        int key;
        int shift;
        int pressed;
        bool operator==(const Event& other) const {
            return unit == other.unit && key == other.key && shift == other.shift && pressed == other.pressed;
        }
    };

  protected:
    void SetUp() override {
        keypads().reset();
        host = std::make_unique<xpsim::Host>();
        // As the plugin's start does; an earlier test's plugin may have stopped in this process,
        // and left the core's services to the virtual keypads installed: not here.
        recordMainThread();
        openLog();
        setVirtualKeypadServices({});
        setLogName("Tovenal");
        ResetSettings();
        resetVirtualDeviceSlots();
        KeyPadConfigurationManager::getInstance()->getMainConfiguration().reset();
    }

    void TearDown() override {
        closeXKeysDevices();
        keypads().reset();
        KeyPadConfigurationManager::destroyInstance();
        ResetSettings();
        resetVirtualDeviceSlots();
        host.reset();
    }

    static piehid::SimulatedKeypads& keypads() { return piehid::SimulatedKeypads::instance(); }

    static int plug(const std::string& model, int unitId = 0) {
        const int number = keypads().add(model, unitId);
        EXPECT_GE(number, 0) << model;
        return number;
    }

    // Opens the keypads and lets their descriptor replies arrive.
    void open() {
        openXKeysDevices();
        keypads().waitUntilDelivered();
    }

    static void press(int keypad, int key) {
        keypads().press(keypad, key);
        keypads().waitUntilDelivered();
    }

    static void release(int keypad, int key) {
        keypads().release(keypad, key);
        keypads().waitUntilDelivered();
    }

    static void send(int keypad, const std::vector<uint8_t>& report) {
        keypads().sendReport(keypad, report);
        keypads().waitUntilDelivered();
    }

    // Every waiting event, taken as the frame loop takes them: copied, then the entry freed.
    static std::vector<Event> takeEvents() {
        std::vector<Event> events;
        while (KeyEvent* event = popKeyEvent()) {
            events.push_back({event->unit, event->key, event->shift, event->pressed});
            event->full.store(false, std::memory_order_release);
        }
        return events;
    }

    // Output reports since the last call, as (command, byte 2, byte 3).
    static std::vector<std::vector<int>> takeReports(int keypad) {
        std::vector<std::vector<int>> reports;
        for (const piehid::OutputReport& report : keypads().outputReports(keypad)) {
            reports.push_back({report[1], report[2], report[3]});
        }
        keypads().clearOutputReports(keypad);
        return reports;
    }

    // The lines written so far, with those of the keypads' threads the next frame would write.
    std::vector<std::string> logLines() const {
        writeQueuedLogLines();
        return host->logLines();
    }

    bool logged(const std::string& text) const {
        const std::vector<std::string> lines = logLines();
        return std::find(lines.begin(), lines.end(), "Tovenal: " + text) != lines.end();
    }

    bool loggedContaining(const std::string& part) const {
        for (const std::string& line : logLines()) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    int countLogged(const std::string& text) const {
        const std::vector<std::string> lines = logLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), "Tovenal: " + text));
    }

    std::unique_ptr<xpsim::Host> host;
};
