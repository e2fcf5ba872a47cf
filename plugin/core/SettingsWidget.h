#pragma once
#include "plugin/devices/XKeysDevice.h"
#include "plugin/ui/QntImWindow.h"

#include <array>
#include <cstdint>

// "Tovenal Settings": the plugin-wide settings. Most controls change the live settings at once;
// Save checks the hardware IDs and writes the settings files. No singleton: every menu choice
// opens a window of its own, and each goes on Cancel, Save or its close box.
class SettingsWidget : public QntImWindow {
  public:
    SettingsWidget(int left, int top, int right, int bottom, XPLMWindowDecoration decoration);

    // The operations behind the controls, named for tests that drive the window without drawing.
    // Both kept within the settings' ranges; a long press of less than 100 ms becomes 100.
    void setLoadDelay(int seconds);
    void setLongPressDelay(uint32_t milliseconds);
    void setAssignedId(int device, int id);
    // No two present devices assigned the same ID.
    bool hasUniqueHardwareIds() const;
    void setHardwareIdMode(bool on);
    void setSettingHardwareIds(bool on);
    void setLightDevice(int device, bool on);
    void setXTouchDisabled(bool disabled);
    void setStreamDeckDisabled(bool disabled);
    // False (and the window stays) while the IDs clash in hardware-ID mode.
    bool save();
    void cancel();

    std::array<float, 3> backgroundColor{};
    std::array<float, 3> textColor{};

  protected:
    void ConfigureContext() override;
    void BuildContents() override;
    void OnHidden() override;

  private:
    void drawLoadDelay();
    void drawNumericWindowTab();
    void drawNumberSample();
    void drawXKeysTab();
    void drawHardwareIdRows();
    void drawXTouchTab();
    void drawStreamDeckTab();
    void drawMiscellaneousTab();
    void drawButtons();
    void followSettingsRead();

    ImFont* sampleFont = nullptr;
    bool settingHardwareIds = false;
    std::array<bool, kXKeysSlotCount> lightDevice{};
    std::array<int, kXKeysSlotCount> assignedIds{};
    int deviceCount = 0;
    std::uint64_t shownReading = 0;
};

// The menu's "Settings": a new window, centred on the main monitor.
SettingsWidget* openSettingsWindow();
