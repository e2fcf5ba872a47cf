/*
 * Turns xpsim's argument list into a CommandLine and builds the help text. parseCommandLine walks
 * the arguments once: flags set booleans, and value options consume the next argument. --help
 * returns at once, skipping all checks, including the one for --plugin. --fps must be a number
 * above 0 and at most 10000, and a repeated option keeps its last value. usageText adds one line
 * for each scenario instruction from the table the scenario parser also uses, so the help lists
 * the same instructions the parser accepts.
 */
#include "xpsim/CommandLine.h"

#include "xpsim/DataRefText.h"
#include "xpsim/Instructions.h"

#include <algorithm>

namespace xpsimtool {

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& result, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Returns at once: later arguments, even unknown ones, are never looked at, and --plugin
        // is not required.
        if (option == "--help" || option == "-h") {
            result.help = true;
            return true;
        }
        if (option == "--real-time") {
            result.realTime = true;
            continue;
        }
        if (option == "--keep-running") {
            result.keepRunning = true;
            continue;
        }
        if (option == "--real-midi") {
            result.realMidi = true;
            continue;
        }
        if (option == "--real-xkeys") {
            result.realXKeys = true;
            continue;
        }
        if (option == "--echo-log") {
            result.echoLog = true;
            continue;
        }
        // Anything not matched so far, a stray bare word included, counts as unknown.
        const bool takesValue = option == "--plugin" || option == "--root" || option == "--aircraft" ||
                                option == "--scenario" || option == "--fps" || option == "--screenshot" ||
                                option == "--companion";
        if (!takesValue) {
            error = "unknown option '" + option + "'";
            return false;
        }
        // For example, a lone "--plugin" as the last argument fails here.
        if (i + 1 >= args.size()) {
            error = option + " needs a value";
            return false;
        }
        // ++i consumes the value so the loop skips it; a value that starts with "--" is still
        // taken as the value.
        const std::string& value = args[++i];
        if (option == "--plugin") {
            result.plugin = value;
        } else if (option == "--root") {
            result.root = value;
        } else if (option == "--aircraft") {
            result.aircraft = value;
        } else if (option == "--scenario") {
            result.scenario = value;
        } else if (option == "--screenshot") {
            result.screenshotFolder = value;
        } else if (option == "--companion") {
            result.companion = value;
        } else if (!xpsim::parseNumber(value, result.framesPerSecond) || result.framesPerSecond <= 0.0 ||
                   result.framesPerSecond > 10000.0) {
            error = "--fps needs a number of frames per second, not '" + value + "'";
            return false;
        }
    }
    // Checked after the loop, so --plugin may appear anywhere in the list.
    if (result.plugin.empty()) {
        error = "--plugin is missing";
        return false;
    }
    return true;
}

std::string usageText() {
    std::string text =
        "usage: xpsim --plugin PATH [--root DIR] [--aircraft PATH_IN_ROOT] [--scenario FILE] [--fps N]\n"
        "             [--screenshot DIR] [--companion DIR] [--real-time] [--keep-running] [--real-midi]\n"
        "             [--real-xkeys] [--echo-log]\n"
        "\n"
        "Runs an X-Plane plugin in the simulated X-Plane. The plugin is installed as\n"
        "Resources/plugins/<name>/lin_x64/<name>.xpl in the X-Plane folder, started, enabled and told\n"
        "that the user's aircraft is loaded (message 102); then the scenario runs (without one, 3\n"
        "seconds of frames); finally the plugin is disabled and stopped.\n"
        "\n"
        "  --plugin PATH            the plugin's .xpl file\n"
        "  --root DIR               the X-Plane folder, used in place (default: a temporary copy of the\n"
        "                           sample folder, removed at the end); its Resources/plugins/DataRefs.txt\n"
        "                           and Commands.txt are read only when they are regular files (a pipe or\n"
        "                           the like is named in the log and never opened to wait)\n"
        "  --aircraft PATH_IN_ROOT  the user's aircraft file (default Aircraft/Demo/Demo.acf); \"\" starts\n"
        "                           with no aircraft loaded, as X-Plane before its first: empty names\n"
        "                           from XPLMGetNthAircraftModel and no message 102 until an aircraft\n"
        "                           instruction loads one\n"
        "  --scenario FILE          instructions, one a line (see below)\n"
        "  --fps N                  frames per simulated second (default 60)\n"
        "  --screenshot DIR         at the end, save every visible window as DIR/<title>.png and the\n"
        "                           whole screen as DIR/screen.png (windows draw with OSMesa)\n"
        "  --companion DIR          the Stream Deck plugin folder (SD-Tovenal and its manifest) that a\n"
        "                           scenario with sd instructions starts, copied to\n"
        "                           <root>/StreamDeck/<folder name>/ (default: the one the build makes),\n"
        "                           its standard error in <root>/StreamDeck/<folder name>.stderr;\n"
        "                           such a run keeps the wall clock, as --real-time\n"
        "  --real-time              frames follow the wall clock, and so does the plugin's clock\n"
        "  --keep-running           after the scenario, go on running frames at the frame rate until\n"
        "                           interrupted (Ctrl+C); the plugin is then stopped as usual\n"
        "  --real-midi              the plugin reaches MIDI as in X-Plane, through the RtMidi library on\n"
        "                           the ALSA sequencer, instead of the simulated X-Touch Minis (devices an\n"
        "                           xtouch instruction adds stay unseen by the plugin)\n"
        "  --real-xkeys             the plugin reaches X-keys keypads as in X-Plane, through hidapi's\n"
        "                           hidraw library (TOVENAL_HIDAPI_LIBRARY names another file to load),\n"
        "                           instead of the simulated keypads (keypads an xkeys instruction adds\n"
        "                           stay unseen by the plugin)\n"
        "  --echo-log               print X-Plane's log lines as the plugin writes them (the default)\n"
        "  --help                   this text\n"
        "\n"
        "Output: the plugin's log lines as written, \"command NAME once|begin|end\" for each command\n"
        "the plugin invokes, \"speak TEXT\" for each text the plugin speaks (XPLMSpeakString), and\n"
        "\"NAME = VALUE\" (\"NAME[INDEX] = VALUE\") for each get; a byte array without index prints as\n"
        "its text. A bad scenario line stops the run with its line number and exit status 1.\n"
        "\n"
        "The aircraft's position, as in X-Plane: sim/flightmodel/position/latitude and longitude are\n"
        "read-only, and a plugin's writes to them are ignored. A plugin moves the aircraft by writing\n"
        "local_x, local_y and local_z (sim/flightmodel/position/); latitude, longitude and elevation\n"
        "follow at once (the inverse of XPLMWorldToLocal), so a get shows a teleport and navaid\n"
        "searches measure from the new place. A scenario's set of latitude, longitude or elevation\n"
        "moves the local coordinates along.\n"
        "\n"
        "Scenario instructions (# starts a comment, double quotes keep blanks in a word):\n";
    for (const auto& [name, instruction] : scenarioInstructions()) {
        std::string usage = instruction.usage;
        // Pads the usage to at least 26 characters so the help texts line up in a column; a longer
        // usage only pushes its own help text right.
        usage.resize(std::max<size_t>(usage.size(), 26), ' ');
        text += "  " + usage + " " + instruction.help + "\n";
    }
    return text;
}

} // namespace xpsimtool
