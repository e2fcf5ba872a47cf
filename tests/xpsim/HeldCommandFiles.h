#pragma once
// The sample aircraft's files changed so that a key of every device holds its command while it is
// pressed, or a key is a momentary switch, for the scenarios that change state (an aircraft change,
// a reload, the Plugin Admin) with keys held.
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace held {

inline const std::string kXKeysHeld = "sim/engines/engage_starters";                  // the keypad's key 1, as the sample has it
inline const std::string kOnScreenHeld = "sim/flight_controls/brakes_toggle_regular"; // the on-screen unit 1, key 0
inline const std::string kXTouchHeld = "sim/flight_controls/brakes_toggle_max";       // the X-Touch Mini's button 8
inline const std::string kStreamDeckHeld = "sim/lights/landing_lights_toggle";        // the Stream Deck's Battery key
inline const std::string kDialHeld = "sim/flight_controls/flaps_down";                // the Autopilot dial, clockwise

inline nlohmann::json readJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

inline void writeJson(const std::string& path, const nlohmann::json& document) {
    std::ofstream(path) << document.dump(4);
}

inline nlohmann::json continuousCommand(const std::string& name) {
    return nlohmann::json{{"0", {{"Mode", "Continuous"}, {"Name", name}}}};
}

// Rewrites the keypad, X-Touch Mini and Stream Deck files of the aircraft NAME in FOLDER.
inline void holdOnEveryDevice(const std::string& folder, const std::string& name) {
    const std::string keypadFile = folder + "X-Keys_" + name + ".json";
    nlohmann::json keypad = readJson(keypadFile);
    nlohmann::json& onScreenKey = keypad["Tovenal Configuration"]["UNITS"]["1"]["SHIFT"]["0"]["KEYS"]["0"];
    onScreenKey["Use Conditional Commands"] = false;
    onScreenKey["Default Command Set"]["Commands"] = continuousCommand(kOnScreenHeld);
    writeJson(keypadFile, keypad);

    const std::string xtouchFile = folder + "X-Touch-0_" + name + ".json";
    nlohmann::json xtouch = readJson(xtouchFile);
    xtouch["X-TOUCH-MINI CONFIGURATION"]["BUTTONS"]["BUTTON 8"]["SHORT_PRESS_COMMANDS"] =
        nlohmann::json{{"0", {{"Command Name", kXTouchHeld}, {"System Command", false}}}};
    writeJson(xtouchFile, xtouch);

    const std::string streamDeckFile = folder + "Tovenal-SD_" + name + ".json";
    nlohmann::json streamDeck = readJson(streamDeckFile);
    streamDeck["Keys"]["0"]["Key"]["Conditional Commands"]["0"]["Command Set"]["Commands"] =
        continuousCommand(kStreamDeckHeld);
    streamDeck["MultiEncoders"]["0"]["Encoder"]["SingleEncoders"]["0"]["Clockwise Command"] =
        nlohmann::json{{"Mode", "Continuous"}, {"Name", kDialHeld}};
    writeJson(streamDeckFile, streamDeck);
}

// Momentary switches: an X-keys key and an on-screen key each run a Dual Trigger command that
// writes 107 to its dataref on the press and 7 on the release.
inline const std::string kXKeysMomentary = "sim/cockpit/autopilot/vertical_velocity"; // the keypad's key 3
inline const std::string kOnScreenMomentary = "sim/cockpit/autopilot/airspeed"; // the on-screen unit 1, key 0

// The sample's expressive command made a momentary switch.
inline nlohmann::json momentaryCommand(nlohmann::json command, const std::string& name,
                                       const std::string& dataref) {
    command["Name"] = name;
    command["Dual Trigger"] = true;
    command["Expression"] = "qnt_key_down * 100 + 7";
    command["Variables"] = nlohmann::json::object();
    command["Result Dataref"]["Dataref Name"] = dataref;
    return command;
}

inline void runExpressive(nlohmann::json& key, const std::string& name) {
    key["Use Conditional Commands"] = false;
    key["Default Command Set"]["Commands"] = nlohmann::json{{"0", {{"Mode", "Expressive"}, {"Name", name}}}};
}

// Rewrites the keypad file of the aircraft NAME in FOLDER.
inline void momentaryOnKeypadAndScreen(const std::string& folder, const std::string& name) {
    const std::string keypadFile = folder + "X-Keys_" + name + ".json";
    nlohmann::json keypad = readJson(keypadFile);
    nlohmann::json& configuration = keypad["Tovenal Configuration"];
    nlohmann::json& commands = configuration["Expressive Commands"];
    commands["1"] = momentaryCommand(commands["0"], "Momentary keypad", kXKeysMomentary);
    commands["2"] = momentaryCommand(commands["0"], "Momentary screen", kOnScreenMomentary);
    runExpressive(configuration["UNITS"]["0"]["SHIFT"]["0"]["KEYS"]["3"], "Momentary keypad");
    runExpressive(configuration["UNITS"]["1"]["SHIFT"]["0"]["KEYS"]["0"], "Momentary screen");
    writeJson(keypadFile, keypad);
}

// The lines of the output, cut after each line that starts with one of the marks.
inline std::vector<std::vector<std::string>> cutAt(const std::string& out, const std::vector<std::string>& marks) {
    std::vector<std::vector<std::string>> pieces(1);
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        pieces.back().push_back(line);
        for (const std::string& mark : marks) {
            if (line.rfind(mark, 0) == 0) {
                pieces.emplace_back();
            }
        }
    }
    return pieces;
}

// A click in the keypad editor, which a scenario opens with kOpenEditor.
inline std::string editorClick(int x, int y) {
    const std::string at =
        "mouse-window \"Tovenal Configuration Editor\" " + std::to_string(x) + " " + std::to_string(y);
    return at + " down\nframes 1\n" + at + " up\nframes 2\n";
}

inline const std::string kOpenEditor = "command QNT/Tovenal/Toggle_XKeys_Editor\nframes 3\n";
// File, then an item of the main configuration's File menu.
inline const std::string kFileNew = editorClick(20, 10) + editorClick(22, 35);
inline const std::string kFileClear = editorClick(20, 10) + editorClick(22, 143);

} // namespace held
