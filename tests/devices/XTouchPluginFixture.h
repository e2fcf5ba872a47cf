#pragma once
#include "KeypadPluginFixture.h"
#include "platform/midi/SimulatedXTouch.h"
#include "plugin/devices/xtouch/XTouchManager.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

// Tovenal in the simulated X-Plane (1000 frames a second) with one simulated X-Touch Mini and the
// edge-case X-Touch file as the sample aircraft's own, loaded when a test starts.
class XTouchPluginFixture : public KeypadPluginFixture {
  protected:
    void SetUp() override {
        xtouches().reset();
        plugXTouches();
        KeypadPluginFixture::SetUp();
        xtouches().waitUntilDelivered();
        host->runFrames(2);
    }

    void TearDown() override {
        KeypadPluginFixture::TearDown();
        xtouches().reset();
    }

    void plugKeypads() override {}
    // Before the plugin starts: the X-Touch Minis it finds.
    virtual void plugXTouches() { xtouches().add("X-TOUCH MINI"); }

    void prepare() override {
        std::filesystem::copy_file(std::string(XTOUCH_FIXTURES) + "/X-Touch-edge-cases.json", aircraftFile(0),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    std::string aircraftFile(int number) const {
        return std::filesystem::path(host->aircraftPath()).parent_path().string() + "/X-Touch-" +
               std::to_string(number) + "_Demo.json";
    }

    static midi::SimulatedXTouchMinis& xtouches() { return midi::SimulatedXTouchMinis::instance(); }
    static XTouchManager& manager() { return *getXTouchManager(); }
    static XTouchDevice& device(int index = 0) { return *manager().devices[static_cast<size_t>(index)]; }
    static XTouchConfiguration& configuration(int index = 0) { return *device(index).configuration; }

    // A control's message delivered, then one frame.
    void turn(int knob, int delta) { deliver(xtouches().turn(0, knob, delta)); }
    void press(int button) { deliver(xtouches().press(0, button)); }
    void release(int button) { deliver(xtouches().release(0, button)); }
    void slide(int value) { deliver(xtouches().slide(0, value)); }
    void switchLayer(int layer) { deliver(xtouches().switchLayer(0, layer)); }

    void deliver(bool queued) {
        ASSERT_TRUE(queued);
        xtouches().waitUntilDelivered();
        host->runFrame();
    }

    // What the device shows once the LED thread has sent every state the frames stored, however
    // late a loaded machine lets it run (a minute at most: that bounds only a failure).
    // Once no flag is set, only the stored states can still be on their way, so the state read
    // after the check stays.
    midi::SimulatedXTouchState shown() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            const bool allTaken = !hasUnsentChanges(device());
            const midi::SimulatedXTouchState state = xtouches().state(0);
            if ((allTaken && showsStoredStates(device(), state)) ||
                std::chrono::steady_clock::now() >= deadline) {
                return state;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The device shows the stored LED buttons and rings of the shown layer (MC mode).
    static bool showsStoredStates(const XTouchDevice& stored, const midi::SimulatedXTouchState& state) {
        const int layer = stored.layer;
        for (int position = 0; position < 24; ++position) {
            const int led = position + 24 * layer;
            const int ledState = stored.ledStates[static_cast<size_t>(led)];
            if (XTouchConfiguration::isLedButton(led) &&
                state.mcLeds[static_cast<size_t>(position)] !=
                    (ledState == 1 || ledState == 2 ? ledState : 0)) {
                return false;
            }
        }
        for (int ring = 0; ring < 8; ++ring) {
            if (state.rings[static_cast<size_t>(ring)] !=
                stored.ringValues[static_cast<size_t>(ring + 8 * layer)]) {
                return false;
            }
        }
        return true;
    }

    // A changed flag the LED thread still has to clear: LED buttons and rings of the shown layer.
    static bool hasUnsentChanges(const XTouchDevice& shown) {
        const bool layerB = shown.layer == 1;
        for (int led = 0; led < XTouchDevice::kLeds; ++led) {
            if (XTouchConfiguration::isLedButton(led) && (led >= 24) == layerB &&
                shown.ledChanged[static_cast<size_t>(led)]) {
                return true;
            }
        }
        for (int ring = 0; ring < XTouchDevice::kRings; ++ring) {
            if ((ring >= 8) == layerB && shown.ringChanged[static_cast<size_t>(ring)]) {
                return true;
            }
        }
        return false;
    }

    bool logged(const std::string& text) const {
        for (const std::string& line : host->logLines()) {
            if (line == "Tovenal: " + text) {
                return true;
            }
        }
        return false;
    }

    bool loggedContaining(const std::string& part) const {
        for (const std::string& line : host->logLines()) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};
