/*
 * Registers the "xkeys" instruction, which drives the process-wide SimulatedKeypads instance.
 * checkXKeys dispatches on the subcommand word while the scenario is read, and for "add" it plugs
 * the keypad in at that moment. Keypad numbers on later lines are therefore checked against the
 * count of keypads added on earlier lines. runXKeys dispatches again when the line runs. Every
 * event that changes a keypad calls waitUntilDelivered before printing its confirmation, so the
 * printed line comes only after the plugin has been given the change. Failures name the keypad by
 * number and model through describe.
 */
#include "xpsim/XKeysInstructions.h"

#include "xpsim/Instructions.h"

#include "platform/piehid/SimulatedKeypads.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace xpsimtool {
namespace {

using Args = std::vector<std::string>;
using piehid::SimulatedKeypads;

// The accepted range is 0 to count-1; with no keypad added the upper bound is -1 and every number
// fails. The count is taken at check time, so the keypad must have been added on an earlier line.
bool checkKeypad(const std::string& text, std::string& error) {
    long keypad = 0;
    if (!parseNumberInRange(text, 0, SimulatedKeypads::instance().count() - 1, keypad)) {
        error = "no keypad '" + text + "' was added before this line";
        return false;
    }
    return true;
}

// Joins the model's product ids with commas for error messages, e.g. ids 1 and 2 give "1, 2"; an
// unknown model gives an empty string.
std::string productIdList(const std::string& model) {
    std::string list;
    for (int32_t id : SimulatedKeypads::productIds(model)) {
        list += (list.empty() ? "" : ", ") + std::to_string(id);
    }
    return list;
}

// The words after MODEL: [UNIT_ID] [pid PRODUCT_ID] [no-access].
bool parseAddOptions(const Args& args, piehid::KeypadOptions& options, std::string& error) {
    // Starts after "add" and MODEL. Only the word directly after the model may be a unit id, so a
    // number in a later position is refused. "pid" consumes the following word, a trailing "pid"
    // with nothing after it falls through to the error, and a repeated option simply sets its
    // field again.
    for (size_t i = 2; i < args.size(); ++i) {
        long value = 0;
        if (i == 2 && parseNumberInRange(args[i], 0, 255, value)) {
            options.unitId = static_cast<int>(value);
        } else if (args[i] == "no-access") {
            options.openDenied = true;
        } else if (args[i] == "pid" && i + 1 < args.size()) {
            // The product id must lie in 1 to 65535 and also be one of the ids SimulatedKeypads
            // lists for this model.
            const std::vector<int32_t> ids = SimulatedKeypads::productIds(args[1]);
            if (!parseNumberInRange(args[i + 1], 1, 65535, value) ||
                std::find(ids.begin(), ids.end(), static_cast<int32_t>(value)) == ids.end()) {
                error = "'" + args[i + 1] + "' is not a product id of the " + args[1] + " (" +
                        productIdList(args[1]) + ")";
                return false;
            }
            options.productId = static_cast<int32_t>(value);
            ++i;
        } else {
            error = "'" + args[i] + "' is not a unit id 0 to 255, pid PRODUCT_ID or no-access";
            return false;
        }
    }
    return true;
}

bool checkAdd(const Args& args, std::string& error) {
    // An empty product id list marks an unknown model; the error then lists every model name, and
    // the check for '(' leaves out the comma before the first name.
    if (SimulatedKeypads::productIds(args[1]).empty()) {
        error = "'" + args[1] + "' is not a model (";
        for (const std::string& name : SimulatedKeypads::modelNames()) {
            error += (error.back() == '(' ? "" : ", ") + name;
        }
        error += ")";
        return false;
    }
    piehid::KeypadOptions options;
    if (!parseAddOptions(args, options, error)) {
        return false;
    }
    // The keypad is plugged in here, during checking, so it already exists when X-Plane starts the
    // plugin; a negative result becomes an error through the comma expression, which assigns the
    // message and yields false.
    return SimulatedKeypads::instance().add(args[1], options) >= 0 || (error = "cannot add " + args[1], false);
}

bool checkKeyChange(const Args& args, std::string& error) {
    long key = 0;
    // Only the key's range 0 to 255 is checked here; whether this model actually has that key is
    // learned when the line runs and press or release returns false.
    if (args.size() != 3) {
        error = "expected " + args[0] + " N KEY";
        return false;
    }
    if (!checkKeypad(args[1], error)) {
        return false;
    }
    if (!parseNumberInRange(args[2], 0, 255, key)) {
        error = "'" + args[2] + "' is not a key number";
        return false;
    }
    return true;
}

bool checkSwitch(const Args& args, std::string& error) {
    if (args.size() != 3 || (args[2] != "on" && args[2] != "off")) {
        error = "expected switch N on|off";
        return false;
    }
    return checkKeypad(args[1], error);
}

bool checkJog(const Args& args, std::string& error) {
    if (args.size() != 3 || (args[2] != "cw" && args[2] != "ccw")) {
        error = "expected jog N cw|ccw";
        return false;
    }
    return checkKeypad(args[1], error);
}

bool checkShuttle(const Args& args, std::string& error) {
    long position = 0;
    // The position range -7 to 7 checked here is what lets runJogShuttle pass std::atoi's result
    // straight to turnShuttle.
    if (args.size() != 3 || !parseNumberInRange(args[2], -7, 7, position)) {
        error = "expected shuttle N POSITION, a position -7 to 7";
        return false;
    }
    return checkKeypad(args[1], error);
}

// Each branch enforces its own word count, because the table's limit of six words is set by the
// longest "add" form; "leds" and "unplug" take exactly the keypad number.
bool checkXKeys(const Args& args, std::string& error) {
    if (args[0] == "add") {
        return checkAdd(args, error);
    }
    if (args[0] == "press" || args[0] == "release") {
        return checkKeyChange(args, error);
    }
    if (args[0] == "switch") {
        return checkSwitch(args, error);
    }
    if (args[0] == "jog") {
        return checkJog(args, error);
    }
    if (args[0] == "shuttle") {
        return checkShuttle(args, error);
    }
    if (args[0] == "leds" || args[0] == "unplug") {
        return args.size() == 2 ? checkKeypad(args[1], error) : (error = "expected " + args[0] + " N", false);
    }
    error = "'" + args[0] + "' is not add, press, release, switch, jog, shuttle, unplug or leds";
    return false;
}

std::string describe(int keypad, const piehid::SimulatedKeypadState& state) {
    return "xkeys " + std::to_string(keypad) + " " + state.model;
}

// A value of 2 counts as blinking and any other nonzero value as lit, e.g. {0, 1, 2, 1} gives " on
// 1 3 blink 2"; all zeros give " off".
std::string ledList(const std::vector<int>& leds) {
    std::string on;
    std::string blink;
    for (size_t key = 0; key < leds.size(); ++key) {
        std::string& list = leds[key] == 2 ? blink : on;
        if (leds[key] != 0) {
            list += " " + std::to_string(key);
        }
    }
    if (on.empty() && blink.empty()) {
        return " off";
    }
    return (on.empty() ? "" : " on" + on) + (blink.empty() ? "" : " blink" + blink);
}

// A negative shift indicator prints as "unknown", zero as "off" and any positive value as "on".
std::string shiftText(int shift) {
    return shift < 0 ? "unknown" : shift == 0 ? "off" : "on";
}

// The state is copied once and printed as one line, for example "xkeys 0 MODEL unit U: blue off;
// red on 3; backlight A B; blink rate R; shift off".
bool runLeds(ScenarioContext& context, int keypad) {
    const piehid::SimulatedKeypadState state = SimulatedKeypads::instance().state(keypad);
    std::ostringstream line;
    line << describe(keypad, state) << " unit " << state.unitId << ": blue" << ledList(state.blue) << "; red"
         << ledList(state.red) << "; backlight " << state.intensity[0] << " " << state.intensity[1]
         << "; blink rate " << state.blinkRate << "; shift " << shiftText(state.shiftIndicator);
    context.out << line.str() << std::endl;
    return true;
}

// Returns once the plugin's callback has heard that the reads fail.
bool runUnplug(ScenarioContext& context, int keypad, std::string& error) {
    SimulatedKeypads& keypads = SimulatedKeypads::instance();
    // unplug returns false when the keypad is already unplugged, and that is the only case
    // reported.
    if (!keypads.unplug(keypad)) {
        error = describe(keypad, keypads.state(keypad)) + " is already unplugged";
        return false;
    }
    keypads.waitUntilDelivered();
    context.out << describe(keypad, keypads.state(keypad)) << " unplugged" << std::endl;
    return true;
}

// Returns once the plugin's callback has the keypad's report of the change.
bool runSwitch(ScenarioContext& context, int keypad, bool on, std::string& error) {
    SimulatedKeypads& keypads = SimulatedKeypads::instance();
    // A false result is reported as the keypad being unplugged, without telling apart any other
    // reason.
    if (!keypads.setProgramSwitch(keypad, on)) {
        error = describe(keypad, keypads.state(keypad)) + " is unplugged";
        return false;
    }
    keypads.waitUntilDelivered();
    context.out << describe(keypad, keypads.state(keypad)) << " program switch " << (on ? "on" : "off")
                << std::endl;
    return true;
}

// Returns once the plugin's callback has the keypad's reports of the change.
bool runJogShuttle(ScenarioContext& context, int keypad, const Args& args, std::string& error) {
    SimulatedKeypads& keypads = SimulatedKeypads::instance();
    // "cw" means a clockwise click and any other word, which the checker limits to "ccw", a
    // counter-clockwise one; the shuttle position has already been limited to -7 to 7.
    const bool done = args[0] == "jog" ? keypads.clickJog(keypad, args[2] == "cw")
                                       : keypads.turnShuttle(keypad, std::atoi(args[2].c_str()));
    // A refusal is explained from the keypad's state: unplugged if its state says so, otherwise
    // the model has no jog or shuttle.
    if (!done) {
        error = describe(keypad, keypads.state(keypad)) +
                (keypads.state(keypad).unplugged ? " is unplugged" : " has no jog and shuttle");
        return false;
    }
    keypads.waitUntilDelivered();
    context.out << describe(keypad, keypads.state(keypad)) << " " << args[0] << " " << args[2] << std::endl;
    return true;
}

// Every subcommand except "add" names a keypad in args[1], already range-checked, so std::atoi is
// enough to read it.
bool runXKeys(ScenarioContext& context, const Args& args, std::string& error) {
    SimulatedKeypads& keypads = SimulatedKeypads::instance();
    if (args[0] == "add") {
        return true; // plugged in while the scenario was read
    }
    const int keypad = std::atoi(args[1].c_str());
    if (args[0] == "leds") {
        return runLeds(context, keypad);
    }
    if (args[0] == "unplug") {
        return runUnplug(context, keypad, error);
    }
    if (args[0] == "switch") {
        return runSwitch(context, keypad, args[2] == "on", error);
    }
    if (args[0] == "jog" || args[0] == "shuttle") {
        return runJogShuttle(context, keypad, args, error);
    }
    // Only "press" and "release" reach this point, and both carry a key number in args[2].
    const int key = std::atoi(args[2].c_str());
    const bool press = args[0] == "press";
    // A refusal is either an unplugged keypad or a key that this model lacks; the state's
    // unplugged flag tells the two apart in the message.
    if (!(press ? keypads.press(keypad, key) : keypads.release(keypad, key))) {
        error = describe(keypad, keypads.state(keypad)) +
                (keypads.state(keypad).unplugged ? " is unplugged" : " has no key " + args[2]);
        return false;
    }
    keypads.waitUntilDelivered();
    context.out << describe(keypad, keypads.state(keypad)) << " key " << key
                << (press ? " pressed" : " released") << std::endl;
    return true;
}

} // namespace

void addXKeysInstructions(InstructionTable& table) {
    // Between two and six words are allowed: the longest form is "add MODEL UNIT_ID pid PRODUCT_ID
    // no-access".
    table["xkeys"] = {
        2,
        6,
        "xkeys add MODEL [UNIT_ID] [pid PRODUCT_ID] [no-access] | press N KEY | release N KEY | "
        "switch N on|off | jog N cw|ccw | shuttle N POSITION | unplug N | leds N",
        "simulated X-keys keypads: plug one in before X-Plane starts (e.g. xkeys add XK-80), in "
        "the mode of one of its model's product ids (those the maker's product table gives as "
        "hardware or KVM modes, e.g. the XK-24's 1028 and 1249, the XK-128's 1228 and 1229, send no "
        "keys and no unit id), or one whose opening fails (no-access: \"Permission denied\", "
        "as without the udev rule); press or release key KEY of keypad N (the Sticks' keys by the "
        "maker's numbers: the XK-16's 0-15 in bit K/4 of key byte K%4), "
        "click an XK-68 Jog's jog once or turn its shuttle to -7..7 (bit 7 of key bytes 3, 4 and 5: "
        "jog clockwise, counter-clockwise, shuttle at rest, set from the start; \"xkeys N XK-68 Jog "
        "jog cw\", \"... shuttle 3\" once the plugin has the reports), "
        "set or clear its program switch (its key reports "
        "carry it from then on; \"xkeys N MODEL program switch on\" once the plugin has the "
        "report), unplug keypad N (its reads fail from then on and it "
        "takes no more presses; \"xkeys N MODEL unplugged\" once the plugin was told), "
        "print its LED states",
        checkXKeys,
        runXKeys};
}

} // namespace xpsimtool
