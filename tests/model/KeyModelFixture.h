#pragma once
#include "plugin/core/Speech.h"
#include "plugin/model/KeyModelServices.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "plugin/model/PendingPress.h"
#include "tests/model/SimulatorFixture.h"

#include <string>

// The simulated X-Plane of the binding tests, plus what the key model asks of the rest of the
// plugin: the editors' visibility and the click area, set by the test, and speech, as the plugin
// installs it. Nothing of the key model
// outlives a test: the active presses are released and the manager destroyed.
class KeyModelFixture : public SimulatorFixture {
  protected:
    void SetUp() override {
        SimulatorFixture::SetUp();
        define("test/bytes10", xplmType_Data, 10, true);
        setKeyModelServices(fixtureServices());
    }

    KeyModelServices fixtureServices() {
        KeyModelServices services;
        services.isEditorOpen = [this] { return editorOpen; };
        services.virtualClickArea = [this] { return clickArea; };
        services.speakLater = [](const std::string& text) { setPendingSpeech(nullptr, text); };
        return services;
    }

    void TearDown() override {
        letGoOfPendingPresses();
        KeyPadConfigurationManager::destroyInstance();
        setKeyModelServices({});
        SimulatorFixture::TearDown();
    }

    // A dataref bound by name; dies before the host.
    static NewDataRef bound(const std::string& name, int scale = 1) {
        NewDataRef dataref;
        dataref.bindByName(name);
        dataref.ScaleFactor = scale;
        return dataref;
    }

    bool editorOpen = false;
    int clickArea = 0;
};
