/*
 * Exercises how the plugin's settings reach disk and come back. Fields of GlobalSettings() are
 * set, WriteSettings writes them into a configuration settings file in the aircraft folder and a
 * plugin-wide file, and ReadSettings fills the same object from both. The tests pin each file's
 * key order, how loosely records are parsed, and which records are refused or clamped with a
 * warning. They also cover when a file is left unrewritten, how often a failing or linked file is
 * reported, and where links are written through. settingsLoadFinished closes a load, so
 * once-per-load reports can recur in the next one.
 */
#include "tests/TemporaryFolder.h"
#include "tests/core/PluginFixture.h"

#include "plugin/base/Logging.h"
#include "plugin/config/SettingsFiles.h"
#include "plugin/devices/virtual/VirtualDeviceSlots.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names the two settings files so tests can plant their text before a read or inspect it after a
// write.
class SettingsTest : public PluginFixture {
  protected:
    // The file handed to ReadSettings and WriteSettings by path; the load, window, brightness and
    // colour keys live in it, as the default file text below shows.
    std::string configurationSettings() const { return aircraftFolder() + "X-Keys_Test.ini"; }
    // Never passed in: ReadSettings and WriteSettings reach it on their own, and it holds the
    // plugin-wide keys such as AUTO_SAVE and LONG_PRESS_DELAY.
    std::string globalSettings() const { return pluginFolder() + "Tovenal.ini"; }
};

// Only the four edges depend on the seed, so seeds 0 and 100 give devices that differ (left 1
// against 101) and a read that swapped slots would fail; every other field gets one fixed value,
// the same for both.
void fillVirtualDevice(VirtualDeviceSettings& d, int seed) {
    d.left = seed + 1;
    d.top = seed + 2;
    d.right = seed + 3;
    d.bottom = seed + 4;
    d.unit = 5;
    d.deviceType = 3;
    d.fontIndex = 12;
    d.fontIntensity = 200;
    d.ledIntensity = 100;
    d.disableHoverColorChange = true;
    d.alwaysOnTop = false;
    d.rows = 8;
    d.columns = 10;
    d.dontShowUndefinedKeys = true;
    d.useRightClickForDrag = false;
    d.maximized = true;
    d.saved = true;
}

// Compares field by field rather than as a whole, so a failing round trip names the field that was
// lost; every field fillVirtualDevice sets is checked.
void expectSameVirtualDevice(const VirtualDeviceSettings& a, const VirtualDeviceSettings& b) {
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(a.right, b.right);
    EXPECT_EQ(a.bottom, b.bottom);
    EXPECT_EQ(a.unit, b.unit);
    EXPECT_EQ(a.deviceType, b.deviceType);
    EXPECT_EQ(a.fontIndex, b.fontIndex);
    EXPECT_EQ(a.fontIntensity, b.fontIntensity);
    EXPECT_EQ(a.ledIntensity, b.ledIntensity);
    EXPECT_EQ(a.disableHoverColorChange, b.disableHoverColorChange);
    EXPECT_EQ(a.alwaysOnTop, b.alwaysOnTop);
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_EQ(a.columns, b.columns);
    EXPECT_EQ(a.dontShowUndefinedKeys, b.dontShowUndefinedKeys);
    EXPECT_EQ(a.useRightClickForDrag, b.useRightClickForDrag);
    EXPECT_EQ(a.maximized, b.maximized);
    EXPECT_EQ(a.saved, b.saved);
}

TEST_F(SettingsTest, WrittenSettingsReadBackTheSame) {
    // Starts from defaults so the fields this test leaves alone, such as virtual devices 1 to 6,
    // hold known values when read back.
    ResetSettings();
    PluginSettings& s = GlobalSettings();
    s.textColor = {1, 2, 3};
    s.backgroundColor = {4, 5, 6};
    s.blinkFrequency = 200;
    s.ledBrightness = 17;
    s.showBackground = true;
    s.enableNumericSpeech = false;
    s.enableCommandSpeech = false;
    // A negative window position checks that signs survive the text form.
    s.windowLeft = -20;
    s.windowTop = 900;
    s.windowOutLeft = 30;
    s.windowOutTop = 40;
    s.windowPoppedOut = true;
    s.useHardwareUnitId = true;
    s.showNumericBuffer = false;
    s.loadDelay = 4;
    s.disableXTouch = true;
    s.keepMackieMode = true;
    s.autoSave = false;
    s.debugLogging = true;
    s.disableStreamDeck = true;
    s.sdDefListSortBy = 2;
    s.activity = false;
    s.immediateDelete = true;
    // A value with spaces checks that the switches are kept as the rest of the line, not cut at
    // the first blank.
    s.spdsaySwitches = "-r 20 -t female1";
    s.longPressDelay = 900;
    fillVirtualDevice(s.virtualDevices[0], 0);
    fillVirtualDevice(s.virtualDevices[7], 100);
    WriteSettings(configurationSettings());

    // The read must restore every field set above from the two files just written, including the
    // ones that live in the global file.
    ReadSettings(configurationSettings());
    const PluginSettings& r = GlobalSettings();
    EXPECT_EQ(r.textColor, (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(r.backgroundColor, (std::array<int, 3>{4, 5, 6}));
    EXPECT_EQ(r.blinkFrequency, 200);
    EXPECT_EQ(r.ledBrightness, 17);
    EXPECT_TRUE(r.showBackground);
    EXPECT_FALSE(r.enableNumericSpeech);
    EXPECT_FALSE(r.enableCommandSpeech);
    EXPECT_EQ(r.windowLeft, -20);
    EXPECT_EQ(r.windowTop, 900);
    EXPECT_EQ(r.windowOutLeft, 30);
    EXPECT_EQ(r.windowOutTop, 40);
    EXPECT_TRUE(r.windowPoppedOut);
    EXPECT_TRUE(r.useHardwareUnitId);
    EXPECT_FALSE(r.showNumericBuffer);
    EXPECT_EQ(r.loadDelay, 4);
    EXPECT_TRUE(r.disableXTouch);
    EXPECT_TRUE(r.keepMackieMode);
    EXPECT_FALSE(r.autoSave);
    EXPECT_TRUE(r.debugLogging);
    EXPECT_TRUE(r.disableStreamDeck);
    EXPECT_EQ(r.sdDefListSortBy, 2);
    EXPECT_FALSE(r.activity);
    EXPECT_TRUE(r.immediateDelete);
    EXPECT_EQ(r.spdsaySwitches, "-r 20 -t female1");
    EXPECT_EQ(r.longPressDelay, 900);
    VirtualDeviceSettings expected0;
    fillVirtualDevice(expected0, 0);
    VirtualDeviceSettings expected7;
    fillVirtualDevice(expected7, 100);
    expectSameVirtualDevice(r.virtualDevices[0], expected0);
    expectSameVirtualDevice(r.virtualDevices[7], expected7);
    // Slots never filled must still equal a default-constructed device after the round trip, so
    // filling slots 0 and 7 must not spill into their neighbours.
    for (int i = 1; i < 7; ++i) {
        expectSameVirtualDevice(r.virtualDevices[static_cast<size_t>(i)], VirtualDeviceSettings{});
    }
}

// Pins the exact text of both files for default settings: one KEY value line each, in a fixed
// order that is not alphabetical, and no VIRTUAL_DEVICE line when no device was set.
TEST_F(SettingsTest, DefaultsAreWrittenInTheFileOrder) {
    ResetSettings();
    WriteSettings(configurationSettings());
    // The configuration file ends with DISABLE_WRITE 0, a key the reader treats as known, as the
    // unknown-settings test checks.
    EXPECT_EQ(
        readFile(configurationSettings()),
        "LED_BRIGHTNESS 255\nBLINK_FREQUENCY 75\nLOAD_DELAY 0\nSHOW_BACKGROUND 0\nSHOW_NUMERIC_BUFFER 1\n"
        "TEXT_COLOR_RGB 255 255 255\nBACKGROUND_COLOR_RGB 0 0 0\nWINDOW_LEFT 50\nWINDOW_TOP 150\n"
        "WINDOW_OUT_LEFT 50\nWINDOW_OUT_TOP 250\nWINDOW_POPPED_OUT 0\nUSE_HARDWARE_UNIT_ID 0\n"
        "DISABLE_WRITE 0\n");
    // An empty speech-switch value still gets its line, written as the key followed by one space.
    EXPECT_EQ(readFile(globalSettings()),
              "AUTO_SAVE 1\nIMMEDIATE_DELETE 0\nSPDSAY_SWITCHES \nENABLE_NUMERIC_SPEECH 1\n"
              "ENABLE_COMMAND_SPEECH 1\nDISABLE_XTOUCH 0\nDISABLE_STREAM_DECK 0\nACTIVITY 1\n"
              "SD_DEF_LIST_SORT_BY 0\nKEEP_MACKIE_MODE 0\nDEBUG_LOGGING 0\nLONG_PRESS_DELAY 250\n");
}

// The configuration file is read as a stream of words: keys match in any case, one line may hold
// several key value pairs, and a value may sit on the next line.
TEST_F(SettingsTest, KeysAreReadWhateverTheirCaseAndLineBreaks) {
    writeFile(configurationSettings(),
              "load_delay 5 window_left 10\nLed_Brightness\n7 text_color_rgb 1 2 3\n");
    // The global file is read a line at a time: only the first pair of a line counts, so AUTO_SAVE
    // 0 is ignored, and a trailing carriage return does not spoil the value 400.
    writeFile(globalSettings(), "debug_logging 1 AUTO_SAVE 0\nlong_press_delay 400\r\n");
    ReadSettings(configurationSettings());
    const PluginSettings& s = GlobalSettings();
    EXPECT_EQ(s.loadDelay, 5);
    EXPECT_EQ(s.windowLeft, 10);
    EXPECT_EQ(s.ledBrightness, 7);
    EXPECT_EQ(s.textColor, (std::array<int, 3>{1, 2, 3}));
    EXPECT_TRUE(s.debugLogging);
    EXPECT_TRUE(s.autoSave) << "only the first key of a global line counts";
    EXPECT_EQ(s.longPressDelay, 400);
}

// Each malformed record must leave its setting at the default. A device slot of 8 or -1 lies
// outside the eight slots, and a device or colour record can be short of values. A key can lack
// its value, be longer than any known key, or carry a number with trailing letters.
TEST_F(SettingsTest, BadRecordsChangeNothing) {
    writeFile(configurationSettings(), "VIRTUAL_DEVICE 8 1 2 3 4 5 6 7 8 9 1 1 2 3 1 1 1\n"
                                       "VIRTUAL_DEVICE -1 1 2 3 4 5 6 7 8 9 1 1 2 3 1 1 1\n"
                                       "VIRTUAL_DEVICE 2 1 2 3\n"
                                       "TEXT_COLOR_RGB 9 9\n"
                                       "LOAD_DELAY\n"
                                       "A_KEY_MUCH_LONGER_THAN_ANY_KNOWN_KEY_OF_THE_FILE 3\n"
                                       "BLINK_FREQUENCY 12x\n");
    // In the global file a sort order of 3, a key with no value and an unknown key likewise change
    // nothing.
    writeFile(globalSettings(), "SD_DEF_LIST_SORT_BY 3\nAUTO_SAVE\nUNKNOWN 1\n");
    ReadSettings(configurationSettings());
    const PluginSettings& s = GlobalSettings();
    // None of the three bad device records may have touched any slot.
    for (const VirtualDeviceSettings& d : s.virtualDevices) {
        expectSameVirtualDevice(d, VirtualDeviceSettings{});
    }
    EXPECT_EQ(s.textColor, (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(s.loadDelay, 0);
    EXPECT_EQ(s.blinkFrequency, 75);
    EXPECT_EQ(s.sdDefListSortBy, 0);
    EXPECT_TRUE(s.autoSave);

    // A negative sort order also yields 0, the default.
    writeFile(globalSettings(), "SD_DEF_LIST_SORT_BY -1\n");
    ReadSettings(configurationSettings());
    EXPECT_EQ(GlobalSettings().sdDefListSortBy, 0);
}

// Valid records repeated past the largest size a settings file can have: the file is not read,
// its settings keep their defaults, one "[ERROR] " line a load names it, and the read leaves it
// as it is. At exactly that size, the same records are read.
TEST_F(SettingsTest, ASettingsFileLargerThanAnyRealOneIsRefused) {
    // The record repeated, then blank lines up to exactly `size` bytes.
    const auto records = [](const std::string& record, std::size_t size) {
        std::string text;
        // Adds whole records only while they fit: LOAD_DELAY 3 plus newline is 13 bytes, so 5041
        // copies make 65533 bytes at size 65536 and 3 newlines pad the rest; at 65537 there are
        // still 5041 copies and 4 newlines.
        while (text.size() + record.size() <= size) {
            text += record;
        }
        // Padding with blank lines reaches the exact byte count while every record stays whole.
        text.append(size - text.size(), '\n');
        return text;
    };
    // Each file alone at the largest accepted size, 65536 bytes, and one byte past it.
    const struct {
        bool global;
        std::size_t size;
        bool refused;
    } cases[] = {{false, 64 * 1024, false},
                 {false, 64 * 1024 + 1, true},
                 {true, 64 * 1024, false},
                 {true, 64 * 1024 + 1, true}};
    for (const auto& c : cases) {
        const std::string path = c.global ? globalSettings() : configurationSettings();
        const std::string other = c.global ? configurationSettings() : globalSettings();
        const std::string text = records(c.global ? "LONG_PRESS_DELAY 400\n" : "LOAD_DELAY 3\n", c.size);
        writeFile(path, text);
        // The other file is emptied so its earlier content cannot change the field checked.
        writeFile(other, "");
        host->clearLog();
        // Two reads in one load must still give a single refusal line, so the refusal is reported
        // once per load, not once per read.
        ReadSettings(configurationSettings());
        ReadSettings(configurationSettings());
        // Closes the load the two reads belong to.
        settingsLoadFinished();
        const PluginSettings& s = GlobalSettings();
        // A refused file leaves the default, 250 for LONG_PRESS_DELAY and 0 for LOAD_DELAY; an
        // accepted one gives the record's value.
        EXPECT_EQ(c.global ? s.longPressDelay : s.loadDelay,
                  c.refused ? (c.global ? 250 : 0) : (c.global ? 400 : 3))
            << path << " " << c.size;
        // The line must start with this text, which names the path, the byte count and the limit
        // 65536; rfind at position 0 is a prefix test.
        const std::string refusal = "Tovenal: [ERROR] The settings file " + path + " holds " +
                                    std::to_string(text.size()) +
                                    " bytes, more than a settings file can hold (65536)";
        const std::vector<std::string> lines = host->logLines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.rfind(refusal, 0) == 0; }),
                  c.refused ? 1 : 0)
            << host->logText().substr(0, 2000);
        // Holds in both cases: even the accepted file, with its thousands of repeated records and
        // padding, is not rewritten by the reads.
        EXPECT_EQ(readFile(path), text) << "the read leaves the file as it is";
    }
}

// Switches longer than the field takes are cut, not refused: 250 characters come back as the first
// 199.
TEST_F(SettingsTest, SpeechSwitchesAreCutTo199Characters) {
    // A present configuration file keeps the read from creating one, so only the global file's
    // record matters here.
    writeFile(configurationSettings(), "LOAD_DELAY 0\n");
    writeFile(globalSettings(), "SPDSAY_SWITCHES " + std::string(250, 'x') + "\n");
    ReadSettings(configurationSettings());
    EXPECT_EQ(GlobalSettings().spdsaySwitches, std::string(199, 'x'));
}

// A read of a missing configuration file creates it with defaults and rewrites the global file
// with every key, keeping the values read from it.
TEST_F(SettingsTest, MissingConfigurationFileIsCreatedAndTheGlobalOneRewritten) {
    writeFile(globalSettings(), "DISABLE_STREAM_DECK 1\n");
    // Guards the premise: no earlier step may have left the configuration file behind.
    ASSERT_FALSE(std::filesystem::exists(configurationSettings()));
    ReadSettings(configurationSettings());
    EXPECT_TRUE(GlobalSettings().disableStreamDeck);
    // Starts-with check: the new file opens with the first two default keys.
    EXPECT_EQ(readFile(configurationSettings()).rfind("LED_BRIGHTNESS 255\nBLINK_FREQUENCY 75\n", 0), 0u);
    EXPECT_NE(readFile(globalSettings()).find("DISABLE_STREAM_DECK 1\n"), std::string::npos);
    // AUTO_SAVE was not in the planted global file, so its default line shows the file was
    // rewritten whole.
    EXPECT_NE(readFile(globalSettings()).find("AUTO_SAVE 1\n"), std::string::npos);
}

// Each settings file is written whatever became of the other.
TEST_F(SettingsTest, AFileThatCannotBeCreatedIsNamedAndTheGlobalOneIsStillWritten) {
    // Removing the global file first means that finding AUTO_SAVE in it afterwards proves this
    // read wrote it.
    std::filesystem::remove(globalSettings());
    host->clearLog();
    // A path in a folder that does not exist cannot be created; the error line names the path and
    // the cause.
    ReadSettings("/no/such/folder/file.ini");
    EXPECT_TRUE(logHasLine("Tovenal: [ERROR] Unable to create /no/such/folder/file.ini (no such folder)"))
        << host->logText();
    EXPECT_NE(readFile(globalSettings()).find("AUTO_SAVE 1\n"), std::string::npos);
    // The configuration settings still read as defaults after the failed create.
    EXPECT_EQ(GlobalSettings().loadDelay, 0);
}

// Settings are written at every switch and include read: a file that keeps failing (a full disk,
// a folder gone) is reported once, and again only after it was written in between.
TEST_F(SettingsTest, AFileThatKeepsFailingIsReportedOncePerFailure) {
    // A folder inside the aircraft folder that exists only for the middle step.
    const std::string folder = aircraftFolder() + "gone/";
    const std::string file = folder + "X-Keys_Gone.ini";
    const std::string line = "Tovenal: [ERROR] Unable to create " + file + " (no such folder)";
    // Counts exact log lines, so the wording must match the error written for a missing folder.
    auto reports = [&] {
        const std::vector<std::string> lines = host->logLines();
        return std::count(lines.begin(), lines.end(), line);
    };
    host->clearLog();
    for (int i = 0; i < 20; ++i) {
        // The value changes between writes so each write has new text and cannot be skipped as
        // unchanged; the single line comes from the report being muted.
        GlobalSettings().loadDelay = i % 3;
        WriteSettings(file);
    }
    // Twenty failures in a row give one line.
    EXPECT_EQ(reports(), 1) << host->logText();

    std::filesystem::create_directories(folder);
    // A success in between re-arms the report, so the next run of failures is named once more,
    // making two in all.
    WriteSettings(file);
    EXPECT_TRUE(std::filesystem::exists(file));
    // Deleting the folder again makes the next three writes fail.
    std::filesystem::remove_all(folder);
    for (int i = 0; i < 3; ++i) {
        GlobalSettings().loadDelay = i;
        WriteSettings(file);
    }
    EXPECT_EQ(reports(), 2) << host->logText();
}

// One expected mapping from a configuration file path to its settings file path; an empty result
// means there is no settings file.
struct SettingsPathCase {
    const char* configuration;
    const char* settings;
};

class SettingsPathTest : public ::testing::TestWithParam<SettingsPathCase> {};

// Only the final extension of the last path component becomes .ini. A dot in a folder name does
// not count, a name without an extension gives an empty path, and both slash and backslash
// separate components.
TEST_P(SettingsPathTest, ReplacesTheFileNamesExtensionOnly) {
    EXPECT_EQ(settingsPathFor(GetParam().configuration), GetParam().settings);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SettingsPathTest,
    ::testing::Values(SettingsPathCase{"/x/Aircraft/X-Keys_Cessna.json", "/x/Aircraft/X-Keys_Cessna.ini"},
                      SettingsPathCase{"/x/a.b/X-Keys_B737.new.json", "/x/a.b/X-Keys_B737.new.ini"},
                      SettingsPathCase{"/x/a.b/file", ""}, SettingsPathCase{"X-Keys", ""},
                      SettingsPathCase{"", ""}, SettingsPathCase{"C:\\a.b\\file", ""},
                      SettingsPathCase{"C:\\a\\file.json", "C:\\a\\file.ini"}));

// Nothing failed: no line.
TEST_F(SettingsTest, ConfigurationPathWithoutExtensionHasNoSettingsFile) {
    // A configuration whose file name has no extension, though its folder name has a dot.
    KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().setPath(aircraftFolder() +
                                                                                 "a.b/file");
    EXPECT_EQ(currentConfigurationSettingsPath(), "");
    host->clearLog();
    // With an empty path there is no configuration settings file to create, so nothing is
    // attempted and the remembered last path stays empty.
    ReadSettings("");
    EXPECT_EQ(getLastSettingsPath(), "");
    EXPECT_EQ(host->logText().find("Unable to create"), std::string::npos) << host->logText();
}

// DebugLog is silent while debugLogging is off; once it is on, it writes the same line logMessage
// writes, with the plugin's prefix.
TEST_F(SettingsTest, DebugLogWritesOnlyWhenDebugLoggingIsOn) {
    ResetSettings();
    host->clearLog();
    DebugLog("value %d", 7);
    EXPECT_TRUE(host->logLines().empty());
    GlobalSettings().debugLogging = true;
    DebugLog("value %d", 7);
    logMessage("value %d", 7);
    ASSERT_EQ(host->logLines().size(), 2u);
    EXPECT_EQ(host->logLines()[0], "Tovenal: value 7");
    EXPECT_EQ(host->logLines()[1], host->logLines()[0]);
}

// Clearing resets the current and latched state of a key but keeps whether it is held down; slot 3
// and key 9 stand for any slot and key.
TEST_F(SettingsTest, ClearingKeyStatesKeepsPressedFlags) {
    XKeysDevice& device = virtualDeviceSlots()[3].device;
    device.keyStates[9] = 1;
    device.latchedFlags[9] = 1;
    device.pressedFlags[9] = 1;
    clearVirtualDeviceKeyStates();
    EXPECT_EQ(device.keyStates[9], 0);
    EXPECT_EQ(device.latchedFlags[9], 0);
    EXPECT_EQ(device.pressedFlags[9], 1);
}

// One range check: the record written as the whole configuration file, a reader for the field it
// should set, the value expected there, and a text the warning must contain, or null when no
// warning may appear.
struct SettingsRangeCase {
    const char* line;
    // A callable rather than a value because the field is read only after ReadSettings; the atomic
    // fields are read with load().
    std::function<int()> stored;
    int expected;
    const char* warning;
};

// Out-of-range numbers are clamped to the nearer end of their range and warned about, naming the
// key, the value as written, the range and the value used; a value exactly at a bound passes
// without a warning.
TEST_F(SettingsTest, OutOfRangeValuesAreWarnedAboutAndTakeTheNearestBound) {
    const PluginSettings& s = GlobalSettings();
    // The cases show the ranges: LOAD_DELAY 0 to 600, window positions -65536 to 65536, LED
    // brightness and colour components 0 to 255, and device rows 0 to 256. In a device record,
    // rows is the twelfth number after the slot.
    const SettingsRangeCase cases[] = {
        {"LOAD_DELAY 2147483647", [&] { return s.loadDelay.load(); }, 600,
         "LOAD_DELAY 2147483647 is outside 0 to 600; 600 is used"},
        {"LOAD_DELAY -1", [&] { return s.loadDelay.load(); }, 0,
         "LOAD_DELAY -1 is outside 0 to 600; 0 is used"},
        {"LOAD_DELAY 600", [&] { return s.loadDelay.load(); }, 600, nullptr},
        {"WINDOW_LEFT 2147483647", [&] { return s.windowLeft.load(); }, 65536,
         "WINDOW_LEFT 2147483647 is outside"},
        {"WINDOW_TOP -2147483648", [&] { return s.windowTop.load(); }, -65536,
         "WINDOW_TOP -2147483648 is outside"},
        {"WINDOW_OUT_LEFT -65536", [&] { return s.windowOutLeft.load(); }, -65536, nullptr},
        {"LED_BRIGHTNESS 256", [&] { return s.ledBrightness.load(); }, 255,
         "LED_BRIGHTNESS 256 is outside 0 to 255"},
        {"TEXT_COLOR_RGB 1 -2 3", [&] { return s.textColor[1]; }, 0, "TEXT_COLOR_RGB -2 is outside 0 to 255"},
        {"VIRTUAL_DEVICE 1 0 0 0 0 0 0 0 0 0 0 0 99999 2 0 0 0", [&] { return s.virtualDevices[1].rows; },
         256, "VIRTUAL_DEVICE 1 rows 99999 is outside 0 to 256"},
        // Past the int range, a value is named as written.
        {"WINDOW_LEFT 99999999999999999999", [&] { return s.windowLeft.load(); }, 65536,
         "WINDOW_LEFT 99999999999999999999 is outside -65536 to 65536; 65536 is used"},
        {"VIRTUAL_DEVICE 1 -99999999999999999999 0 0 0 0 0 0 0 0 0 0 2 2 0 0 0",
         [&] { return s.virtualDevices[1].left; }, -65536, "VIRTUAL_DEVICE 1 left -99999999999999999999 is outside"},
    };
    for (const SettingsRangeCase& c : cases) {
        // Tags every failure with the record under test.
        SCOPED_TRACE(c.line);
        // Each case replaces the whole configuration file, so no record of an earlier case remains
        // in it.
        writeFile(configurationSettings(), std::string(c.line) + "\n");
        host->clearLog();
        ReadSettings(configurationSettings());
        EXPECT_EQ(c.stored(), c.expected);
        // Any warning naming the configuration file counts, so a case with no expected warning
        // fails on any warning at all.
        const bool warned =
            host->logText().find("[WARNING] Settings " + configurationSettings() + ": ") != std::string::npos;
        EXPECT_EQ(warned, c.warning != nullptr) << host->logText();
        if (c.warning != nullptr) {
            EXPECT_NE(host->logText().find(c.warning), std::string::npos) << host->logText();
        }
    }
    // Warnings for the global file name that file instead. A sort order is not clamped to the
    // nearer bound but falls back to 0, and a value with a plus sign and leading zeros is still
    // read as 3 and quoted as written.
    writeFile(globalSettings(), "LONG_PRESS_DELAY 99999\nSD_DEF_LIST_SORT_BY +00000000000000000000003\n");
    host->clearLog();
    ReadSettings(configurationSettings());
    EXPECT_EQ(GlobalSettings().longPressDelay, 60000);
    EXPECT_EQ(GlobalSettings().sdDefListSortBy, 0) << "a sort order outside is the first";
    for (const char* warning : {": LONG_PRESS_DELAY 99999 is outside 0 to 60000; 60000 is used",
                                ": SD_DEF_LIST_SORT_BY +00000000000000000000003 is outside 0 to 2; 0 is used"}) {
        EXPECT_NE(host->logText().find("[WARNING] Settings " + globalSettings() + warning), std::string::npos)
            << host->logText();
    }
}

// Unknown records are reported one per line with the line's full text and left out of the next
// write, while DISABLE_WRITE counts as known.
TEST_F(SettingsTest, UnknownSettingsAreWarnedAboutAndNotWrittenBack) {
    // A record with percent signs checks that the line is logged as written, not expanded.
    writeFile(configurationSettings(), "LOAD_DELAY 3\nSHOW_ME\n%s%n 7 8\nDISABLE_WRITE 0\n");
    writeFile(globalSettings(), "AUTO_SAVE 0\nmystery line here\n\n");
    host->clearLog();
    ReadSettings(configurationSettings());
    EXPECT_TRUE(logHasLine("Tovenal: [WARNING] Settings " + configurationSettings() +
                           ": unknown setting dropped: SHOW_ME"))
        << host->logText();
    EXPECT_TRUE(logHasLine("Tovenal: [WARNING] Settings " + configurationSettings() +
                           ": unknown setting dropped: %s%n 7 8"))
        << host->logText();
    EXPECT_TRUE(logHasLine("Tovenal: [WARNING] Settings " + globalSettings() +
                           ": unknown setting dropped: mystery line here"))
        << host->logText();
    EXPECT_EQ(host->logText().find("DISABLE_WRITE"), std::string::npos) << "the file's own key is known";
    EXPECT_EQ(GlobalSettings().loadDelay, 3);
    // An empty path writes to the settings file last read, as the check on the configuration
    // file's text below shows.
    WriteSettings(std::string());
    EXPECT_EQ(readFile(configurationSettings()).find("SHOW_ME"), std::string::npos);
    EXPECT_EQ(readFile(globalSettings()).find("mystery"), std::string::npos);
}

// Identifies a file by inode so a test can tell an untouched file from one replaced by a new file;
// 0 marks a path stat cannot reach.
ino_t settingsInode(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// A write whose text matches the file leaves the file in place; only a changed value replaces it,
// which shows as a new inode.
TEST_F(SettingsTest, AnUnchangedSettingsFileIsNotRewritten) {
    ResetSettings();
    WriteSettings(configurationSettings());
    const ino_t configurationBefore = settingsInode(configurationSettings());
    const ino_t globalBefore = settingsInode(globalSettings());
    // A 0 here would mean the first write made no file, and every later comparison would prove
    // nothing.
    ASSERT_NE(configurationBefore, 0u);
    // A write, a read and a write, none of them changing a value.
    WriteSettings(std::string());
    ReadSettings(configurationSettings());
    WriteSettings(std::string());
    EXPECT_EQ(settingsInode(configurationSettings()), configurationBefore) << "a write replaces the file";
    EXPECT_EQ(settingsInode(globalSettings()), globalBefore);

    // Changing one value must give a new file carrying it.
    GlobalSettings().loadDelay = 4;
    WriteSettings(std::string());
    EXPECT_NE(settingsInode(configurationSettings()), configurationBefore);
    EXPECT_NE(readFile(configurationSettings()).find("LOAD_DELAY 4\n"), std::string::npos);
}

// A New configuration has no file, so no settings file of its own; the global settings are still
// written.
TEST_F(SettingsTest, APathlessConfigurationStillGetsTheGlobalSettingsWritten) {
    // Clears the current configuration's file path, so there is no configuration settings file to
    // read or write.
    KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().filePath.clear();
    ReadSettings(std::string());
    // Flipping the value guarantees the global text differs from the file, so the line found
    // proves a write happened.
    GlobalSettings().activity = !GlobalSettings().activity;
    const bool activity = GlobalSettings().activity;
    WriteSettings(std::string());
    EXPECT_NE(readFile(globalSettings()).find(std::string("ACTIVITY ") + (activity ? "1" : "0")),
              std::string::npos)
        << readFile(globalSettings());
}

// Outside the simulator's X-Plane folder, as a file of the user's elsewhere on the disk.
class SettingsLinkTest : public SettingsTest {
  protected:
    // Declared before outsideFolder, so it is built first and its path is ready when outsideFolder
    // is initialized.
    const TemporaryFolder outside{"tovenal-settings-outside"};
    // Ends in a slash so file names can be appended.
    const std::string outsideFolder = outside.path() + "/";
};

// Settings are written many times a load: the link is named once a load.
TEST_F(SettingsLinkTest, ALinkToAFileOutsideTheXPlaneFolderIsNotWrittenThrough) {
    // The target lies outside the simulator's folder, and the configuration settings file is made
    // a link to it.
    std::filesystem::create_directories(outsideFolder);
    const std::string outside = outsideFolder + "precious.txt";
    writeFile(outside, "precious\n");
    std::filesystem::create_symlink(outside, configurationSettings());
    const std::string line = "Tovenal: [ERROR] Not written: " + configurationSettings() +
                             " is a link to a file outside the X-Plane folder";
    host->clearLog();
    // Two loads of three writes each; the count of refusal lines must equal the load number, one
    // per load however many writes there are.
    for (int load = 1; load <= 2; ++load) {
        for (int write = 0; write < 3; ++write) {
            // ResetSettings plus a changed LOAD_DELAY give each write new text, so none is skipped
            // as unchanged.
            ResetSettings();
            GlobalSettings().loadDelay = 7 + write;
            WriteSettings(configurationSettings());
        }
        // Ends the load, which lets the refusal be named again in the next one.
        settingsLoadFinished();
        const std::vector<std::string> lines = host->logLines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), load) << host->logText();
    }
    // The target keeps its text and the link stays a link: nothing was written through it or in
    // its place.
    EXPECT_EQ(readFile(outside), "precious\n");
    EXPECT_TRUE(std::filesystem::is_symlink(configurationSettings()));
}

// A link to a file inside the aircraft folder is written through and stays a link.
TEST_F(SettingsLinkTest, LinksInsideTheXPlaneFolderAndLinkedAircraftFoldersKeepWorking) {
    const std::string inside = aircraftFolder() + "shared/settings.ini";
    std::filesystem::create_directories(aircraftFolder() + "shared");
    writeFile(inside, "old\n");
    std::filesystem::create_symlink(inside, configurationSettings());
    ReadSettings(configurationSettings()); // as a load does before any write
    GlobalSettings().loadDelay = 7;
    WriteSettings(configurationSettings());
    // The new value reached the linked file.
    EXPECT_NE(readFile(inside).find("LOAD_DELAY 7\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_symlink(configurationSettings()));

    // The aircraft's folder itself lives elsewhere, with a link to a file of its own inside.
    std::filesystem::create_directories(outsideFolder + "Plane");
    writeFile(outsideFolder + "Plane/real.ini", "old\n");
    std::filesystem::create_symlink(outsideFolder + "Plane/real.ini",
                                    outsideFolder + "Plane/X-Keys_Plane.ini");
    // The aircraft folder itself is a link out of the simulator's folder, and the settings file
    // there links to a file in the same outside folder; the write still reaches real.ini.
    std::filesystem::create_symlink(outsideFolder + "Plane", host->root() + "Aircraft/Plane");
    ReadSettings(host->root() + "Aircraft/Plane/X-Keys_Plane.ini");
    GlobalSettings().loadDelay = 8;
    WriteSettings(host->root() + "Aircraft/Plane/X-Keys_Plane.ini");
    EXPECT_NE(readFile(outsideFolder + "Plane/real.ini").find("LOAD_DELAY 8\n"), std::string::npos);
}

} // namespace
