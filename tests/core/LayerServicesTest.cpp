// What the lower layers ask of the plugin's top, answered once the plugin has started.
#include "tests/core/PluginFixture.h"

#include "XPLMDataAccess.h"
#include "XPLMUtilities.h"
#include "plugin/base/Logging.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/config/AircraftConfiguration.h"
#include "plugin/config/ConfigLoadCounter.h"
#include "plugin/config/ConfigurationFiles.h"
#include "plugin/config/ConfigurationServices.h"
#include "plugin/core/CustomStrings.h"
#include "plugin/core/Speech.h"
#include "plugin/devices/virtual/VirtualDeviceSlots.h"
#include "plugin/devices/virtual/VirtualDeviceWidget.h"
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/model/CommandSet.h"

namespace {

class LayerServicesTest : public PluginFixture {
  protected:
    void SetUp() override {
        PluginFixture::SetUp();
        host->runFrames(2); // the aircraft's configuration is loaded
    }
};

// Pressing only queues the static speech as pending text; the next host frame hands it to the
// simulator, so the check before runFrame sees the queue and the one after sees the spoken list.
TEST_F(LayerServicesTest, AStaticSpeechAfterAPressIsSpokenInTheFrame) {
    CommandSet set;
    set.staticSpeech = "Gear down";
    set.commands.emplace_back(XPLMCreateCommand("test/gear", "Gear"), "test/gear", kModeSingle);
    CommandSetPress pressed;
    set.execute(kPhasePress, pressed);
    EXPECT_EQ(getPendingSpeech(), "Gear down");
    host->runFrame();
    ASSERT_FALSE(host->spokenTexts().empty());
    EXPECT_EQ(host->spokenTexts().back(), "Gear down");
}

TEST_F(LayerServicesTest, OpeningAConfigurationClosesTheVirtualKeypadsAndTellsTheTopTwice) {
    VirtualDeviceSlot& slot = virtualDeviceSlots()[1];
    openVirtualDevice(1);
    ASSERT_NE(slot.window, nullptr);
    const int loads = getConfigLoadCounter();
    openConfiguration(aircraftFolder() + "X-Keys_Demo.json");
    EXPECT_EQ(slot.window, nullptr);
    // The counter is read just before opening, so 5 before must read 7 after; by then the virtual
    // keypad window in slot 1 must also be closed.
    EXPECT_EQ(getConfigLoadCounter(), loads + 2) << "once for the switch, once for the load";
}

TEST_F(LayerServicesTest, AnAircraftLoadStartsWithoutCustomStrings) {
    XPLMDataRef customString = XPLMFindDataRef("QNT/Tovenal/custom_string_3");
    char text[] = "HELLO";
    // sizeof text is 6, so the terminating zero is written along with the five letters.
    XPLMSetDatab(customString, text, 0, sizeof text);
    ASSERT_EQ(getCustomString(3), "HELLO");
    // Loading with an empty path and false is expected to clear custom string 3, which was set
    // just above.
    loadAircraftConfiguration(std::string(), false);
    EXPECT_EQ(getCustomString(3), "");
}

TEST_F(LayerServicesTest, TheKeyEditorIsAskedAndShownThroughTheTop) {
    const ConfigurationServices& services = configurationServices();
    KeyPadKeyEditWidget::getInstance()->SetShown(true);
    EXPECT_TRUE(services.isKeyEditorShown());
    KeyPadKeyEditWidget::getInstance()->SetShown(false);
    EXPECT_FALSE(services.isKeyEditorShown());
    // The services object is held as const, yet showKeyEditor must still show the shared widget
    // instance.
    services.showKeyEditor();
    EXPECT_TRUE(KeyPadKeyEditWidget::getInstance()->IsShown());
}

TEST_F(LayerServicesTest, MessageBoxesAndTheLogWindowOpenAsWindows) {
    queueMessageBox("Layered", "a box");
    host->runFrame();
    EXPECT_NE(host->findWindow("Layered"), nullptr);
    // Capture is on for exactly one logged line, so showCapturedLog has that line to show before
    // capture is turned off again.
    setLogCapture(1);
    logMessage("[WARNING] a captured line");
    showCapturedLog("Captured");
    setLogCapture(0);
    EXPECT_NE(host->findWindow("Captured"), nullptr);
}

} // namespace
