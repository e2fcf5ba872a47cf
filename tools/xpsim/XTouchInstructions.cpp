/*
 * Registers the "xtouch" instruction, which drives the process-wide SimulatedXTouchMinis instance.
 * As with the keypads, "add" plugs a device in while the line is checked, so later lines' device
 * numbers are checked against the devices added before them. Knob, button, fader, layer and
 * raw-message events all go through runControl, which builds a confirmation line, waits for
 * delivery and then prints it. "leds" and "until" both read the device through shownText, which
 * renders its state as one semicolon-separated line. "until" runs frames until every quoted part
 * it was given appears as a whole segment of that line.
 */
#include "xpsim/XTouchInstructions.h"

#include "xpsim/Instructions.h"

#include "platform/midi/SimulatedXTouch.h"

#include "xpsim/DataRefText.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace xpsimtool {
namespace {

using Args = std::vector<std::string>;
using midi::SimulatedXTouchMinis;

// The limit in seconds for "until" when its last word is not a number.
constexpr double kUntilSeconds = 60.0;
// The names a part given to "until" may begin with, matching the segment labels that shownText
// writes.
const char* const kShownParts[] = {"mode", "id", "layer", "leds", "rings"};

// Only one or two characters are accepted, so a parsed hex value fits in one byte; a word such as
// "G1" fails because strtol stops before the end of the text.
bool parseHexByte(const std::string& text, uint8_t& value) {
    if (text.empty() || text.size() > 2) {
        return false;
    }
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 16);
    value = static_cast<uint8_t>(parsed);
    return *end == '\0';
}

bool checkDevice(const std::string& text, std::string& error) {
    long device = 0;
    // The range is 0 to count-1, so with no device added yet every number is refused.
    if (!parseNumberInRange(text, 0, SimulatedXTouchMinis::instance().count() - 1, device)) {
        error = "no X-Touch Mini '" + text + "' was added before this line";
        return false;
    }
    return true;
}

bool checkRange(const std::string& text, long minimum, long maximum, const char* what, std::string& error) {
    long value = 0;
    if (!parseNumberInRange(text, minimum, maximum, value)) {
        error = "'" + text + "' is not " + what;
        return false;
    }
    return true;
}

bool expectCount(const Args& args, size_t count, const char* usage, std::string& error) {
    if (args.size() != count) {
        error = std::string("expected ") + usage;
        return false;
    }
    return true;
}

// A turn needs exactly four words, a knob 0 to 7 and a nonzero delta from -63 to 63; std::atoi is
// enough for the zero test because the range check has already passed.
bool checkTurn(const Args& args, std::string& error) {
    if (!expectCount(args, 4, "turn N KNOB DELTA", error) || !checkDevice(args[1], error) ||
        !checkRange(args[2], 0, 7, "a knob 0 to 7", error) ||
        !checkRange(args[3], -63, 63, "a delta -63 to 63", error)) {
        return false;
    }
    if (std::atoi(args[3].c_str()) == 0) {
        error = "a turn of 0 detents sends nothing";
        return false;
    }
    return true;
}

// At least one byte must follow the device number, and every word after it must be a one- or
// two-digit hex byte.
bool checkSend(const Args& args, std::string& error) {
    if (args.size() < 3) {
        error = "expected send N HEX...";
        return false;
    }
    if (!checkDevice(args[1], error)) {
        return false;
    }
    for (size_t i = 2; i < args.size(); ++i) {
        uint8_t value = 0;
        if (!parseHexByte(args[i], value)) {
            error = "'" + args[i] + "' is not a hexadecimal byte";
            return false;
        }
    }
    return true;
}

// A part of the leds line, as it prints between its semicolons: "leds on 8 blink 9", "layer B".
bool isShownPart(const std::string& text) {
    const std::string name = text.substr(0, text.find(' '));
    return name.size() < text.size() && std::any_of(std::begin(kShownParts), std::end(kShownParts),
                                                    [&name](const char* each) { return name == each; });
}

// until N PART... [SECONDS]: the limit when the last word is a number.
size_t untilPartsEnd(const Args& args) {
    double seconds = 0.0;
    return args.size() > 3 && xpsim::parseNumber(args.back(), seconds) ? args.size() - 1 : args.size();
}

bool checkUntil(const Args& args, std::string& error) {
    if (args.size() < 3) {
        error = "expected until N PART... [SECONDS]";
        return false;
    }
    if (!checkDevice(args[1], error)) {
        return false;
    }
    for (size_t i = 2; i < untilPartsEnd(args); ++i) {
        if (!isShownPart(args[i])) {
            error = "'" + args[i] +
                    "' is not a part of the leds line (mode, id, layer, leds or rings and its value)";
            return false;
        }
    }
    // When a limit is present, its validation is left to checkUntilSeconds.
    return untilPartsEnd(args) == args.size() || checkUntilSeconds(args.back(), error);
}

bool checkXTouch(const Args& args, std::string& error) {
    const std::string& what = args[0];
    if (what == "add") {
        // A device name containing blanks must arrive as a single quoted word; without a name the
        // device is added as "X-TOUCH MINI".
        if (args.size() > 2) {
            error = "expected add [NAME] (quote a name with blanks)";
            return false;
        }
        SimulatedXTouchMinis::instance().add(args.size() == 2 ? args[1] : "X-TOUCH MINI");
        return true;
    }
    if (what == "turn") {
        return checkTurn(args, error);
    }
    if (what == "press" || what == "release") {
        return expectCount(args, 3, "press|release N BUTTON", error) && checkDevice(args[1], error) &&
               checkRange(args[2], 0, 23, "a button 0 to 23", error);
    }
    if (what == "slide") {
        return expectCount(args, 3, "slide N VALUE", error) && checkDevice(args[1], error) &&
               checkRange(args[2], 0, 127, "a fader value 0 to 127", error);
    }
    if (what == "layer") {
        if (!expectCount(args, 3, "layer N A|B", error) || !checkDevice(args[1], error)) {
            return false;
        }
        // The comma expression stores the message and yields false when the word is neither A nor
        // B.
        return args[2] == "A" || args[2] == "B" || (error = "'" + args[2] + "' is not A or B", false);
    }
    if (what == "send") {
        return checkSend(args, error);
    }
    if (what == "leds" || what == "unplug") {
        return expectCount(args, 2, (what + " N").c_str(), error) && checkDevice(args[1], error);
    }
    if (what == "until") {
        return checkUntil(args, error);
    }
    error = "'" + what + "' is not add, turn, press, release, slide, layer, send, unplug, leds or until";
    return false;
}

// Prints each byte as two uppercase hex digits separated by blanks, e.g. bytes 0xB0 and 0x01 give
// "B0 01".
std::string hexBytes(const midi::Message& message) {
    std::string text;
    char byte[4];
    for (uint8_t value : message) {
        std::snprintf(byte, sizeof byte, "%02X", value);
        text += (text.empty() ? "" : " ") + std::string(byte);
    }
    return text;
}

// An empty list yields an empty string, so its label is left out as well.
std::string numberList(const char* label, const std::vector<int>& numbers) {
    std::string text;
    for (int number : numbers) {
        text += " " + std::to_string(number);
    }
    return text.empty() ? "" : " " + std::string(label) + text;
}

// MC mode reads mcLeds and standard mode reads standardLeds; a value of 1 is lit, 2 blinks, and
// any other value is not shown, e.g. {0, 1, 2} gives "leds on 1 blink 2".
std::string ledText(const midi::SimulatedXTouchState& state) {
    std::vector<int> on;
    std::vector<int> blink;
    const auto collect = [&](const auto& leds) {
        for (size_t i = 0; i < leds.size(); ++i) {
            if (leds[i] == 1) {
                on.push_back(static_cast<int>(i));
            } else if (leds[i] == 2) {
                blink.push_back(static_cast<int>(i));
            }
        }
    };
    if (state.mcMode) {
        collect(state.mcLeds);
    } else {
        collect(state.standardLeds);
    }
    const std::string lit = numberList("on", on) + numberList("blink", blink);
    return "leds" + (lit.empty() ? std::string(" off") : lit);
}

// Only nonzero rings print, as index=value, e.g. ring 0 at 6 gives "rings 0=6"; all zeros give
// "rings off".
std::string ringText(const midi::SimulatedXTouchState& state) {
    std::string text;
    for (size_t i = 0; i < state.rings.size(); ++i) {
        if (state.rings[i] != 0) {
            text += " " + std::to_string(i) + "=" + std::to_string(state.rings[i]);
        }
    }
    return "rings" + (text.empty() ? std::string(" off") : text);
}

// MC mode uses the layer LED rather than the layer; 0 prints A, 1 prints B and any other value
// prints none.
std::string layerText(const midi::SimulatedXTouchState& state) {
    const int layer = state.mcMode ? state.mcLayerLed : state.layer;
    return layer == 0 ? "A" : layer == 1 ? "B" : "none";
}

// What the device shows now: "mode MC; id 0; layer A; leds on 8; rings 0=6".
std::string shownText(int device) {
    const midi::SimulatedXTouchState state = SimulatedXTouchMinis::instance().state(device);
    return std::string("mode ") + (state.mcMode ? "MC" : "standard") + "; id " + std::to_string(state.id) +
           "; layer " + layerText(state) + "; " + ledText(state) + "; " + ringText(state);
}

bool runLeds(ScenarioContext& context, int device) {
    context.out << "xtouch " << device << ": " << shownText(device) << std::endl;
    return true;
}

bool showsEveryPart(int device, const Args& args) {
    // Wrapping the line in "; " and ";" makes each part match only a whole segment, so "leds on 8"
    // does not match "leds on 8 9".
    const std::string shown = "; " + shownText(device) + ";";
    for (size_t i = 2; i < untilPartsEnd(args); ++i) {
        if (shown.find("; " + args[i] + ";") == std::string::npos) {
            return false;
        }
    }
    return true;
}

// Joins the parts waited for with "; ", the same separator the leds line uses, for the timeout
// message.
std::string describeWait(const Args& args) {
    std::string text;
    for (size_t i = 2; i < untilPartsEnd(args); ++i) {
        text += (i == 2 ? "" : "; ") + args[i];
    }
    return text;
}

// Frames until the device shows every part at once, checked before the first frame and after
// each: the plugin's LED thread sends what the frames stored, however late it runs.
bool runUntil(ScenarioContext& context, const Args& args, std::string& error) {
    const int device = std::atoi(args[1].c_str());
    // std::strtod is enough here because untilPartsEnd only counts the last word as a limit after
    // it parses as a number.
    const double seconds =
        untilPartsEnd(args) < args.size() ? std::strtod(args.back().c_str(), nullptr) : kUntilSeconds;
    const bool shown = runFramesUntil(context, seconds, [&] {
        if (showsEveryPart(device, args)) {
            return true;
        }
        // The LED thread gets its turn between frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    });
    if (shown) {
        return true;
    }
    std::ostringstream text;
    text << "X-Touch Mini " << device << " did not show " << describeWait(args) << " within " << seconds
         << " s: it shows " << shownText(device);
    error = text.str();
    return false;
}

// args[2] is read as a number for every event; a raw send ignores that number and parses its bytes
// from args[2] onwards instead.
bool runControl(ScenarioContext& context, const Args& args, std::string& error) {
    SimulatedXTouchMinis& devices = SimulatedXTouchMinis::instance();
    const int device = std::atoi(args[1].c_str());
    const int value = std::atoi(args[2].c_str());
    std::ostringstream line;
    line << "xtouch " << device << " ";
    bool done = false;
    if (args[0] == "turn") {
        const int delta = std::atoi(args[3].c_str());
        done = devices.turn(device, value, delta);
        line << "knob " << value << " turned " << delta;
    } else if (args[0] == "press" || args[0] == "release") {
        const bool press = args[0] == "press";
        done = press ? devices.press(device, value) : devices.release(device, value);
        line << "button " << value << (press ? " pressed" : " released");
    } else if (args[0] == "slide") {
        done = devices.slide(device, value);
        line << "fader " << value;
    } else if (args[0] == "layer") {
        // Layer B is passed as 1 and A as 0, the same numbering layerText prints from.
        done = devices.switchLayer(device, args[2] == "B" ? 1 : 0);
        line << "layer " << args[2];
    } else {
        midi::Message message;
        // The bytes were validated by checkSend, so the parse result is not checked again.
        for (size_t i = 2; i < args.size(); ++i) {
            uint8_t byte = 0;
            parseHexByte(args[i], byte);
            message.push_back(byte);
        }
        done = devices.sendRaw(device, message);
        line << "sent " << hexBytes(message);
    }
    // A refusal is reported as unplugged when the state says so, otherwise as "could not" followed
    // by the event's word.
    if (!done) {
        error = "X-Touch Mini " + args[1] +
                (devices.state(device).unplugged ? " is unplugged" : " could not " + args[0]);
        return false;
    }
    // The confirmation is printed only after delivery, so a following "leds" or "until" line sees
    // the plugin's response to this event.
    devices.waitUntilDelivered();
    context.out << line.str() << std::endl;
    return true;
}

bool runUnplug(ScenarioContext& context, const Args& args, std::string& error) {
    SimulatedXTouchMinis& devices = SimulatedXTouchMinis::instance();
    const int device = std::atoi(args[1].c_str());
    // unplug returns false only when the device is already unplugged, and that is the single
    // failure this reports.
    if (!devices.unplug(device)) {
        error = "X-Touch Mini " + args[1] + " is already unplugged";
        return false;
    }
    devices.waitUntilDelivered();
    context.out << "xtouch " << device << " unplugged" << std::endl;
    return true;
}

bool runXTouch(ScenarioContext& context, const Args& args, std::string& error) {
    if (args[0] == "add") {
        return true; // plugged in while the scenario was read
    }
    if (args[0] == "unplug") {
        return runUnplug(context, args, error);
    }
    if (args[0] == "leds") {
        return runLeds(context, std::atoi(args[1].c_str()));
    }
    if (args[0] == "until") {
        return runUntil(context, args, error);
    }
    // Every word left after these checks is an event that runControl handles: turn, press,
    // release, slide, layer or send.
    return runControl(context, args, error);
}

} // namespace

void addXTouchInstructions(InstructionTable& table) {
    // One to sixty-six words are allowed, which permits "send N" followed by up to 64 bytes.
    table["xtouch"] = {
        1,
        66,
        "xtouch add [NAME] | turn N KNOB DELTA | press N BUTTON | release N BUTTON | slide N VALUE | "
        "layer N A|B | send N HEX... | unplug N | leds N | until N PART... [SECONDS]",
        "simulated X-Touch Minis: plug one in before X-Plane starts, work its knobs (0-7), buttons "
        "(0-23), fader (0-127) and layer buttons, send a raw message, unplug it (what it sent before "
        "arrives, then nothing: its ports are no longer listed, sends to it fail and it takes no "
        "more controls), print its mode, id, layer, "
        "LEDs and rings as it shows them now (leds), or run frames until it shows each PART, a part "
        "of that line between its semicolons, quoted (e.g. until 0 \"leds on 8\" \"rings 0=11\"; 60 s "
        "at most by default)",
        checkXTouch,
        runXTouch};
}

} // namespace xpsimtool
