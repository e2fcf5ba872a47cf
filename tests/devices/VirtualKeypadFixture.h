#pragma once
#include "KeypadPluginFixture.h"
#include "plugin/core/VirtualDevices.h"
#include "plugin/devices/virtual/VirtualDeviceSlots.h"
#include "plugin/devices/virtual/VirtualDeviceWidget.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <filesystem>
#include <string>

// Tovenal in the simulated X-Plane without keypads, with the build's fonts installed; a test
// builds its configuration in code and opens the virtual keypads with openKeypads(). Drawing
// tests answer true to drawing(): the windows then draw with OSMesa.
class VirtualKeypadFixture : public KeypadPluginFixture {
  protected:
    void plugKeypads() override {}
    void prepare() override {
        for (const char* folder : {"Resources/fonts/", "Resources/plugins/Tovenal/fonts/"}) {
            std::filesystem::create_directories(host->root() + folder);
            std::error_code error;
            for (const auto& font : std::filesystem::directory_iterator(TOVENAL_FONTS_FOLDER, error)) {
                std::filesystem::copy_file(font.path(),
                                           host->root() + folder + font.path().filename().string(),
                                           std::filesystem::copy_options::overwrite_existing, error);
            }
        }
        if (drawing()) {
            std::string error;
            ASSERT_TRUE(host->enableDrawing(error)) << error;
        }
    }
    virtual bool drawing() const { return false; }

    static KeyPadConfiguration& configuration() {
        return KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
    }

    // A layout with a name and a grid (Custom), appended to the configuration.
    static VirtualDeviceLayout& addLayout(const std::string& name, int rows, int columns) {
        VirtualDeviceLayout layout;
        layout.Name = name;
        layout.deviceType = VirtualDeviceLayout::kCustom;
        layout.rows = rows;
        layout.columns = columns;
        layout.updateRate = 0;
        configuration().virtualDeviceLayouts.push_back(layout);
        return configuration().virtualDeviceLayouts.back();
    }

    void openKeypads(bool all) {
        openVirtualDevices(all);
        host->runFrames(2);
    }

    static VirtualDeviceWidget* keypad(int number) {
        return virtualDeviceSlots()[static_cast<size_t>(number)].window;
    }

    // A release reaches the window's next frame and is built into the one after; the frame loop
    // dispatches what that frame injected.
    static constexpr int kFramesToSeeTheMouse = 3;

    // The mouse on the middle of a key (or at fractions of its side), then frames for the window to
    // see it and the frame loop to dispatch what it injected.
    void mouseOnKey(int number, int key, XPLMMouseStatus status, float across = 0.5f, float down = 0.5f) {
        const VirtualDeviceWidget::KeySquare square = keypad(number)->getKeySquare(key);
        const int x = static_cast<int>(square.left + square.side * across);
        const int y = static_cast<int>(square.top + square.side * down);
        ASSERT_TRUE(host->mouseOnWindow(keypad(number)->WindowId(), x, y, status));
        host->runFrames(kFramesToSeeTheMouse);
    }

    void clickKey(int number, int key, float across = 0.5f, float down = 0.5f) {
        mouseOnKey(number, key, xplm_MouseDown, across, down);
        mouseOnKey(number, key, xplm_MouseUp, across, down);
    }

    // A point of the window from its top-left corner (under the title bar).
    void mouseAt(int number, int x, int y, XPLMMouseStatus status) {
        ASSERT_TRUE(host->mouseOnWindow(keypad(number)->WindowId(), x, y, status));
        host->runFrames(kFramesToSeeTheMouse);
    }
};
