// Keypads in the simulated X-Plane that send more or less than keys, driven by the scenario's xkeys
// instructions: the XK-68 Jog's jog and shuttle bits among its key bits, a keypad in a mode that
// sends no key reports, and one that cannot be opened, beside a keypad that works.
#include "KeypadPluginFixture.h"
#include "plugin/devices/XKeysDevice.h"

#include "ScenarioText.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Plugged in this order: keypad N is unit N.
constexpr int kJog = 0;
constexpr int kSilent = 1;
constexpr int kLocked = 2;
constexpr int kWorking = 3;

class XKeysKeypadKindsTest : public KeypadPluginFixture {
  protected:
    void plugKeypads() override {
        keypads().add("XK-68 Jog");
        piehid::KeypadOptions silent;
        silent.productId = 1028;
        keypads().add("XK-24", silent);
        piehid::KeypadOptions locked;
        locked.openDenied = true;
        keypads().add("XK-80", locked);
        keypads().add("XK-80");
    }

    std::string run(const std::string& scenario) { return runScenarioText(*host, scenario); }

    static std::string keyCommand(int unit, int key) {
        return "test/unit" + std::to_string(unit) + "/key" + std::to_string(key);
    }

    static void giveACommand(int unit, int key) {
        const std::string name = keyCommand(unit, key);
        XPLMCreateCommand(name.c_str(), name.c_str());
        addCommand(KeypadPluginFixture::key(unit, 0, key), name, kModeSingle);
    }

    Names journal() const {
        Names commands;
        for (const xpsim::JournalEntry& entry : host->journal()) {
            commands.push_back(entry.command + " " + entry.kind);
        }
        return commands;
    }

    int countLogged(const std::string& line) const {
        int count = 0;
        for (const std::string& logged : host->logLines()) {
            count += logged == line ? 1 : 0;
        }
        return count;
    }
};

// The jog clicked both ways and the shuttle turned and back at rest: none of it is a key. Only the
// key pressed after them runs its command (the ring hands events over in order), and the jog and
// shuttle bits are neither held nor latched.
TEST_F(XKeysKeypadKindsTest, TheXK68JogsJogAndShuttleAreNoKeys) {
    for (int key : {30, 31, 39, 47}) {
        giveACommand(kJog, key);
    }
    EXPECT_EQ(run("xkeys jog 0 cw\nxkeys jog 0 ccw\nxkeys shuttle 0 3\nxkeys shuttle 0 -7\n"
                  "xkeys shuttle 0 0\nxkeys jog 0 cw\n"),
              "xkeys 0 XK-68 Jog jog cw\nxkeys 0 XK-68 Jog jog ccw\nxkeys 0 XK-68 Jog shuttle 3\n"
              "xkeys 0 XK-68 Jog shuttle -7\nxkeys 0 XK-68 Jog shuttle 0\nxkeys 0 XK-68 Jog jog cw\n");
    run("xkeys press 0 30\nuntil command " + keyCommand(kJog, 30) + " once\nxkeys release 0 30\n");
    EXPECT_EQ(journal(), Names{keyCommand(kJog, 30) + " once"});
    const XKeysDevice* jog = getXKeysDevice(kJog);
    for (int key : {31, 39, 47}) {
        EXPECT_EQ(jog->keyState(key), 0) << key;
        EXPECT_EQ(jog->pressedFlag(key), 0) << key;
        EXPECT_EQ(jog->latchedFlag(key), 0) << key;
    }
    EXPECT_EQ(jog->latchedFlag(30), 1);
}

// A keypad in a mode without key reports is named once at start with what changes it; a keypad
// whose opening fails is named with the cause and where to read about access, and gets nothing
// written. The keypad beside them works.
TEST_F(XKeysKeypadKindsTest, AKeypadThatSendsNoKeysOrCannotBeOpenedSaysWhy) {
    EXPECT_EQ(countLogged("Tovenal: [WARNING] The XK-24 of unit # 1 is in a mode that sends no keys (product id "
                          "1028): its keys do nothing here. The maker's mode switch sets it to a mode that "
                          "sends them (product id 1029 or 1027)"),
              1);
    EXPECT_EQ(countLogged("Tovenal: [ERROR] The XK-80 of unit # 2 cannot be opened (simulated/2/data: "
                          "Permission denied): its keys and lights do not work. Give X-Plane access to the "
                          "keypads as the keypad access section of Tovenal's README says (the udev rule "
                          "70-xkeys.rules)"),
              1);
    EXPECT_EQ(keypads().writeCalls(kLocked), 0);
    EXPECT_FALSE(keypads().state(kLocked).open);
    EXPECT_EQ(getXKeysDeviceCount(), 3) << "the keypad that did not open is not counted";
    EXPECT_TRUE(keypads().state(kSilent).open) << "its LEDs still work";

    giveACommand(kWorking, 5);
    giveACommand(kSilent, 5);
    run("xkeys press 1 5\nxkeys release 1 5\nxkeys press 3 5\nuntil command " + keyCommand(kWorking, 5) +
        " once\nxkeys release 3 5\n");
    EXPECT_EQ(journal(), Names{keyCommand(kWorking, 5) + " once"});
}

// Keypads in the modes of public recordings of real keypads: an XK-128 in product id 1230 and an
// XK-128 T-Bar in 1278 send every key, down and up, and get no warning; an XK-128 in 1229, a mode
// without key reports, is told the modes that send them.
class XKeysRecordedModesTest : public XKeysKeypadKindsTest {
  protected:
    static constexpr int kXK128 = 0;
    static constexpr int kTBar = 1;

    void plugKeypads() override {
        piehid::KeypadOptions xk128;
        xk128.productId = 1230;
        keypads().add("XK-128", xk128);
        piehid::KeypadOptions tBar;
        tBar.productId = 1278;
        keypads().add("XK-128 T-Bar", tBar);
        piehid::KeypadOptions silent;
        silent.productId = 1229;
        keypads().add("XK-128", silent);
    }

    // The T-Bar's keys 108-111 make room for its T-bar.
    static std::vector<int> keysOf(int unit) {
        std::vector<int> keys;
        for (int key = 0; key < 128; ++key) {
            if (unit != kTBar || key < 108 || key > 111) {
                keys.push_back(key);
            }
        }
        return keys;
    }

    int countLoggedContaining(const std::string& part) const {
        int count = 0;
        for (const std::string& logged : host->logLines()) {
            count += logged.find(part) != std::string::npos ? 1 : 0;
        }
        return count;
    }
};

TEST_F(XKeysRecordedModesTest, TheXK128sRecordedModesSendEveryKeyWithNoWarning) {
    EXPECT_EQ(countLoggedContaining("mode that sends no keys"), 1);
    EXPECT_EQ(
        countLogged("Tovenal: [WARNING] The XK-128 of unit # 2 is in a mode that sends no keys (product id "
                    "1229): its keys do nothing here. The maker's mode switch sets it to a mode that "
                    "sends them (product id 1227 or 1230)"),
        1);
    Names expected;
    for (int unit : {kXK128, kTBar}) {
        for (int key : keysOf(unit)) {
            giveACommand(unit, key);
            expected.push_back(keyCommand(unit, key) + " once");
        }
    }
    for (int unit : {kXK128, kTBar}) {
        for (int key : keysOf(unit)) {
            press(unit, key);
            release(unit, key);
        }
    }
    EXPECT_EQ(journal(), expected);
}

} // namespace
