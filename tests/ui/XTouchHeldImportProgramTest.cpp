// An X-Touch Mini knob's push held while the editor's Import and Undo Import replace the
// configuration it was pressed in, as a pilot meets it in xpsim on the sample aircraft: the
// replacement lets go of the push first, so the knob is back on its first function afterwards.
#include "tests/ui/EditorScenarioLines.h"
#include "tests/ui/ProgramRoot.h"
#include "xpsim/TemporaryRoot.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

namespace xtouch_held_import {

// Knob 0's first function turns the heading bug, its second the altitude.
const std::string kFirstFunction = "sim/autopilot/heading_up";
const std::string kSecondFunction = "sim/autopilot/altitude_up";
const std::string kLoaded = "until QNT/Tovenal/ConfigLoadCounter = 2 60\nxtouch until 0 \"mode MC\"\n";
const std::string kUndoImport = clickInWindow(kXTouchWindow, 860, 66);
const std::string kImport = clickInWindow(kXTouchWindow, 940, 66);

std::string turnedTo(const std::string& command) {
    return "xtouch turn 0 0 1\nuntil command " + command + " once 30\n";
}

class XTouchHeldImportProgram : public testing::Test {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        installTestFonts(root);
        const std::string file = root + "Aircraft/Demo/X-Touch-0_Demo.json";
        nlohmann::json document = nlohmann::json::parse(readWholeFile(file));
        nlohmann::json& knob = document["X-TOUCH-MINI CONFIGURATION"]["DUAL_ENCODERS"]["DUAL_ENCODER 0"];
        // The file imported is the sample, its knob 0 ring lit at 5 while it is loaded.
        nlohmann::json imported = document;
        imported["X-TOUCH-MINI CONFIGURATION"]["DUAL_ENCODERS"]["DUAL_ENCODER 0"]["Ring LED Expression"]
                ["Expression"] = "5";
        writeWholeFile(root + "Aircraft/Demo/X-Touch-other.json", imported.dump(4));
        knob["Dual Mode"] = true;
        knob["Button Mode"] = "Momentary Swap Encoder";
        knob["ENCODERS"]["1"]["Clockwise Command Name"] = kSecondFunction;
        writeWholeFile(file, document.dump(4));
    }

    void TearDown() override { xpsim::removeFolder(root); }

    int run(const std::string& scenario) {
        const int status = runXpsimOnDemo(root, "xtouch add\n" + scenario);
        out = readWholeFile(root + "out.txt");
        return status;
    }

    size_t count(const std::string& line) const {
        size_t found = 0;
        for (size_t at = out.find("\n" + line + "\n"); at != std::string::npos;
             at = out.find("\n" + line + "\n", at + 1)) {
            ++found;
        }
        return found;
    }

    std::string root;
    std::string out;
};

// Knob 0's push held across Import, let go, then Undo Import: knob 0 turns the heading again.
TEST_F(XTouchHeldImportProgram, AMomentarySwapHeldAcrossImportIsOnItsFirstFunctionAfterUndoImport) {
    ASSERT_EQ(run(kLoaded + kOpenXTouch + "xtouch press 0 0\n" + turnedTo(kSecondFunction) + kImport +
                  pickedInFileSelector("other") + "xtouch until 0 \"rings 0=5\"\nxtouch release 0 0\n" +
                  kUndoImport + "xtouch until 0 \"rings off\"\nget QNT/Tovenal/ConfigLoadCounter\n" +
                  turnedTo(kFirstFunction)),
              0)
        << out;
    const size_t undone = out.find("\nQNT/Tovenal/ConfigLoadCounter = ");
    ASSERT_NE(undone, std::string::npos) << out;
    EXPECT_NE(out.find("command " + kFirstFunction + " once", undone), std::string::npos) << out;
    EXPECT_EQ(count("command " + kSecondFunction + " once"), 1u) << "only while it was held\n" << out;
    EXPECT_EQ(out.find("[ERROR]"), std::string::npos) << out;
}

} // namespace xtouch_held_import
