#include "xpsim/Instructions.h"

#include "XPLMPlugin.h"
#include "xpsim/DataRefText.h"
#include "xpsim/KeyNames.h"
#include "xpsim/MenuInstructions.h"
#include "xpsim/PluginAdminInstructions.h"
#include "xpsim/StreamDeckInstructions.h"
#include "xpsim/WindowInstructions.h"
#include "xpsim/XKeysInstructions.h"
#include "xpsim/XTouchInstructions.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

namespace xpsimtool {
namespace {

using Args = std::vector<std::string>;

bool parseInteger(const std::string& text, int64_t& value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), &end, 0); // decimal, or 0x hexadecimal
    if (*end != '\0' || errno == ERANGE) {
        return false;
    }
    value = parsed;
    return true;
}

bool isCount(const std::string& text) {
    int64_t value = 0;
    return parseInteger(text, value) && value >= 0 && value <= 100000000;
}

bool checkCount(const Args& args, std::string& error) {
    if (!isCount(args[0])) {
        error = "'" + args[0] + "' is not a number of frames";
        return false;
    }
    return true;
}

bool checkSeconds(const Args& args, std::string& error) {
    double seconds = 0.0;
    if (!xpsim::parseNumber(args[0], seconds) || seconds < 0.0 || seconds > 1e6) {
        error = "'" + args[0] + "' is not a number of seconds";
        return false;
    }
    return true;
}

bool checkIndex(const std::string& text, std::string& error) {
    int64_t index = 0;
    if (!parseInteger(text, index) || index < 0 || index > INT32_MAX) {
        error = "'" + text + "' is not an array index";
        return false;
    }
    return true;
}

bool checkGet(const Args& args, std::string& error) {
    return args.size() < 2 || checkIndex(args[1], error);
}

bool checkSet(const Args& args, std::string& error) {
    return args.size() < 3 || checkIndex(args[1], error);
}

bool checkMessage(const Args& args, std::string& error) {
    int64_t value = 0;
    if (!parseInteger(args[0], value) || value < INT32_MIN || value > UINT32_MAX) {
        error = "'" + args[0] + "' is not a message number";
        return false;
    }
    if (args.size() > 1 && !parseInteger(args[1], value)) {
        error = "'" + args[1] + "' is not a message parameter";
        return false;
    }
    return true;
}

int indexOf(const Args& args, size_t position) {
    return args.size() > position ? static_cast<int>(std::strtol(args[position].c_str(), nullptr, 0)) : -1;
}

bool runFramesInstruction(ScenarioContext& context, const Args& args, std::string&) {
    runFrames(context, std::strtoll(args[0].c_str(), nullptr, 0));
    return true;
}

bool runSecondsInstruction(ScenarioContext& context, const Args& args, std::string&) {
    const double seconds = std::strtod(args[0].c_str(), nullptr);
    runFrames(context, std::llround(seconds * context.host.frameRate()));
    return true;
}

// Work the plugin does off the frame shows only in its log: frames run until the log holds the
// text from `from` on.
bool runFramesUntilLogged(ScenarioContext& context, const std::string& text, size_t from,
                          std::string& error) {
    constexpr auto kLongestWait = std::chrono::seconds(60);
    const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
    while (context.host.logText().find(text, from) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) {
            error = "no log line holds '" + text + "' after 60 s of frames";
            return false;
        }
        runFrames(context, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool runUntilLog(ScenarioContext& context, const Args& args, std::string& error) {
    return runFramesUntilLogged(context, args[0], 0, error);
}

// A line that comes again (a second connection, say) is waited for past the ones already logged.
bool runUntilNewLog(ScenarioContext& context, const Args& args, std::string& error) {
    return runFramesUntilLogged(context, args[0], context.host.logText().size(), error);
}

bool runGet(ScenarioContext& context, const Args& args, std::string& error) {
    const int index = indexOf(args, 1);
    const std::string text = context.host.getDataRefText(args[0], index);
    if (!context.host.lastError().empty()) {
        error = context.host.lastError();
        return false;
    }
    context.out << args[0];
    if (index >= 0) {
        context.out << "[" << index << "]";
    }
    context.out << " = " << text << std::endl;
    return true;
}

bool runSet(ScenarioContext& context, const Args& args, std::string& error) {
    const bool indexed = args.size() == 3;
    const int index = indexed ? indexOf(args, 1) : -1;
    if (!context.host.setDataRefText(args[0], indexed ? args[2] : args[1], index)) {
        error = context.host.lastError();
        return false;
    }
    return true;
}

using CommandCall = bool (xpsim::Host::*)(const std::string&);

Instruction commandInstruction(const std::string& name, CommandCall call, const std::string& help) {
    Instruction instruction;
    instruction.minArgs = instruction.maxArgs = 1;
    instruction.usage = name + " NAME";
    instruction.help = help;
    instruction.run = [call](ScenarioContext& context, const Args& args, std::string& error) {
        if (!(context.host.*call)(args[0])) {
            error = "no command " + args[0];
            return false;
        }
        return true;
    };
    return instruction;
}

bool runMessage(ScenarioContext& context, const Args& args, std::string&) {
    const auto message = static_cast<int>(std::strtoll(args[0].c_str(), nullptr, 0));
    const auto param = args.size() > 1 ? std::strtoll(args[1].c_str(), nullptr, 0) : 0;
    context.host.sendMessage(message, reinterpret_cast<void*>(static_cast<intptr_t>(param)));
    return true;
}

bool checkPoint(const Args& args, std::string& error) {
    for (size_t i = 0; i < 2; ++i) {
        int64_t value = 0;
        if (!parseInteger(args[i], value) || value < INT32_MIN || value > INT32_MAX) {
            error = "'" + args[i] + "' is not a screen coordinate";
            return false;
        }
    }
    return true;
}

bool checkMouse(const Args& args, std::string& error) {
    XPLMMouseStatus status = 0;
    if (!checkPoint(args, error)) {
        return false;
    }
    if (!parseMouseStatus(args[2], status)) {
        error = "'" + args[2] + "' is not down, drag or up";
        return false;
    }
    if (args.size() > 3 && args[3] != "right") {
        error = "'" + args[3] + "' is not right";
        return false;
    }
    return true;
}

bool runMouse(ScenarioContext& context, const Args& args, std::string&) {
    XPLMMouseStatus status = 0;
    parseMouseStatus(args[2], status);
    context.host.mouseButton(indexOf(args, 0), indexOf(args, 1), status, args.size() > 3);
    return true;
}

bool checkWheel(const Args& args, std::string& error) {
    int64_t clicks = 0;
    if (!checkPoint(args, error)) {
        return false;
    }
    if (!parseInteger(args[2], clicks) || clicks < -1000 || clicks > 1000) {
        error = "'" + args[2] + "' is not a number of wheel clicks";
        return false;
    }
    return true;
}

bool runWheel(ScenarioContext& context, const Args& args, std::string&) {
    context.host.mouseWheel(indexOf(args, 0), indexOf(args, 1), indexOf(args, 2));
    return true;
}

bool checkText(const Args& args, std::string& error) {
    for (char character : args[0]) {
        xpsim::KeyStroke stroke;
        if (!xpsim::keyForCharacter(character, stroke)) {
            error = "only printable ASCII characters can be typed";
            return false;
        }
    }
    return true;
}

bool runType(ScenarioContext& context, const Args& args, std::string& error) {
    if (!context.host.typeText(args[0])) {
        error = "no window has the keyboard focus";
        return false;
    }
    return true;
}

bool checkKey(const Args& args, std::string& error) {
    xpsim::KeyStroke stroke;
    return xpsim::keyForName(args[0], stroke, error);
}

bool runKey(ScenarioContext& context, const Args& args, std::string& error) {
    return context.host.typeKey(args[0], error);
}

bool runScreenshot(ScenarioContext& context, const Args& args, std::string& error) {
    if (!context.host.saveScreenshot(args[0], error)) {
        return false;
    }
    context.out << "screenshot " << args[0] << std::endl;
    return true;
}

bool runWindowScreenshot(ScenarioContext& context, const Args& args, std::string& error) {
    XPLMWindowID window = context.host.findWindow(args[0]);
    if (window == nullptr) {
        error = "no window titled '" + args[0] + "'";
        return false;
    }
    if (!context.host.saveWindowScreenshot(window, args[1], error)) {
        return false;
    }
    context.out << "screenshot " << args[1] << std::endl;
    return true;
}

// until NAME [INDEX] = VALUE [SECONDS] | until command NAME once|begin|end [SECONDS]
constexpr double kUntilDefaultSeconds = 60.0;

bool isCommandKind(const std::string& word) {
    return word == "once" || word == "begin" || word == "end";
}

bool checkUntil(const Args& args, std::string& error) {
    if (args[0] == "command") {
        if (args.size() < 3 || args.size() > 4 || !isCommandKind(args[2])) {
            error = "expected until command NAME once|begin|end [SECONDS]";
            return false;
        }
        return args.size() < 4 || checkUntilSeconds(args[3], error);
    }
    const size_t equals = args.size() > 1 && args[1] == "=" ? 1 : 2;
    if (args.size() <= equals + 1 || args[equals] != "=" || args.size() > equals + 3) {
        error = "expected until NAME [INDEX] = VALUE [SECONDS]";
        return false;
    }
    return (equals == 1 || checkIndex(args[1], error)) &&
           (args.size() < equals + 3 || checkUntilSeconds(args[equals + 2], error));
}

bool sameValue(const std::string& shown, const std::string& wanted) {
    double a = 0.0;
    double b = 0.0;
    return shown == wanted || (xpsim::parseNumber(shown, a) && xpsim::parseNumber(wanted, b) && a == b);
}

bool runUntilCommand(ScenarioContext& context, const Args& args, std::string& error) {
    const double seconds = args.size() > 3 ? std::strtod(args[3].c_str(), nullptr) : kUntilDefaultSeconds;
    size_t seen = context.host.journal().size();
    const bool ran = runFramesUntil(context, seconds, [&] {
        const auto& journal = context.host.journal();
        for (; seen < journal.size(); ++seen) {
            if (journal[seen].command == args[1] && journal[seen].kind == args[2]) {
                return true;
            }
        }
        seen = std::min(seen, journal.size());
        return false;
    });
    if (!ran) {
        std::ostringstream text;
        text << "the plugin did not run command " << args[1] << " " << args[2] << " within " << seconds
             << " s";
        error = text.str();
    }
    return ran;
}

bool runUntil(ScenarioContext& context, const Args& args, std::string& error) {
    if (args[0] == "command") {
        return runUntilCommand(context, args, error);
    }
    const bool indexed = args[1] != "=";
    const int index = indexed ? indexOf(args, 1) : -1;
    const size_t valueAt = indexed ? 3 : 2;
    const std::string& wanted = args[valueAt];
    const double seconds =
        args.size() > valueAt + 1 ? std::strtod(args[valueAt + 1].c_str(), nullptr) : kUntilDefaultSeconds;
    std::string shown;
    const bool met = runFramesUntil(context, seconds, [&] {
        shown = context.host.getDataRefText(args[0], index);
        return context.host.lastError().empty() && sameValue(shown, wanted);
    });
    if (!context.host.lastError().empty()) {
        error = context.host.lastError();
        return false;
    }
    if (!met) {
        std::ostringstream text;
        text << args[0] << (indexed ? "[" + args[1] + "]" : "") << " is " << shown << ", not " << wanted
             << ", after " << seconds << " s";
        error = text.str();
    }
    return met;
}

bool runAircraft(ScenarioContext& context, const Args& args, std::string& error) {
    if (!std::filesystem::is_regular_file(context.host.root() + args[0])) {
        error = "no aircraft " + args[0] + " in " + context.host.root();
        return false;
    }
    context.host.changeAircraft(args[0]);
    context.out << "aircraft " << args[0] << " loaded" << std::endl;
    return true;
}

// Below the root and nowhere else: relative, without "..". Every argument is such a path.
bool checkPathInRoot(const Args& args, std::string& error) {
    for (const std::string& argument : args) {
        const std::filesystem::path path(argument);
        bool climbs = false;
        for (const std::filesystem::path& part : path) {
            climbs = climbs || part == "..";
        }
        if (path.empty() || path.is_absolute() || climbs) {
            error = "'" + argument + "' is not a path inside the root";
            return false;
        }
    }
    return true;
}

bool runRemove(ScenarioContext& context, const Args& args, std::string& error) {
    std::error_code failure;
    const std::uintmax_t removed = std::filesystem::remove_all(context.host.root() + args[0], failure);
    if (failure || removed == 0) {
        error = "nothing removed at " + args[0] + (failure ? ": " + failure.message() : std::string());
        return false;
    }
    context.out << "removed " << args[0] << std::endl;
    return true;
}

// One rename, as an editor saving a file does: the file at TO is replaced whole.
bool runMove(ScenarioContext& context, const Args& args, std::string& error) {
    std::error_code failure;
    std::filesystem::rename(context.host.root() + args[0], context.host.root() + args[1], failure);
    if (failure) {
        error = "nothing moved from " + args[0] + ": " + failure.message();
        return false;
    }
    context.out << "moved " << args[0] << " to " << args[1] << std::endl;
    return true;
}

bool runReloadPlugins(ScenarioContext& context, const Args&, std::string&) {
    for (const xpsim::PluginReload& reload : context.host.reloadPlugins()) {
        for (const std::string& leftover : reload.leftovers) {
            context.out << "left " << reload.name << " " << leftover << std::endl;
        }
        context.out << "reloaded " << reload.name << (reload.mapped ? " mapped" : " unmapped") << std::endl;
    }
    return true;
}

InstructionTable makeTable() {
    InstructionTable table;
    table["frames"] = {1, 1, "frames N", "run N frames", checkCount, runFramesInstruction};
    table["seconds"] = {
        1, 1, "seconds S", "run S seconds of frames at the frame rate", checkSeconds, runSecondsInstruction};
    table["until-log"] = {1,
                          1,
                          "until-log TEXT",
                          "run frames until a log line holds TEXT (60 s at most, else an error)",
                          nullptr,
                          runUntilLog};
    table["until-new-log"] = {
        1,
        1,
        "until-new-log TEXT",
        "run frames until a line logged after this instruction holds TEXT (60 s at most, "
        "else an error)",
        nullptr,
        runUntilNewLog};
    table["get"] = {1,
                    2,
                    "get NAME [INDEX]",
                    "print a dataref as NAME = VALUE (NAME[INDEX] = VALUE); a byte array as its text",
                    checkGet,
                    runGet};
    table["set"] = {
        2,
        3,
        "set NAME [INDEX] VALUE",
        "write a dataref; a byte array without index takes a text of up to its size\n"
        "                             (the rest zero-filled); a number an int (or a byte) cannot\n"
        "                             take stops the run: line N: VALUE is beyond the int range\n"
        "                             of NAME",
        checkSet,
        runSet};
    table["command"] = commandInstruction("command", &xpsim::Host::commandOnce, "invoke a command once");
    table["begin"] = commandInstruction("begin", &xpsim::Host::commandBegin, "begin (hold) a command");
    table["end"] = commandInstruction("end", &xpsim::Host::commandEnd, "end a held command");
    table["message"] = {1,
                        2,
                        "message ID [PARAM]",
                        "send a message from X-Plane to every plugin, e.g. message 102 0 (aircraft loaded)",
                        checkMessage,
                        runMessage};
    table["mouse"] = {3,
                      4,
                      "mouse X Y down|drag|up [right]",
                      "the mouse button at a screen point (boxels), on the front-most window there",
                      checkMouse,
                      runMouse};
    table["wheel"] = {3,          3,       "wheel X Y CLICKS", "turn the mouse wheel at a screen point",
                      checkWheel, runWheel};
    table["type"] = {1,           1,
                     "type TEXT", "type each character (down and up) into the window with the keyboard focus",
                     checkText,   runType};
    table["key"] = {
        1,
        1,
        "key NAME",
        "press and release a key (RETURN, BACK, LEFT, F1, ..., or a character; ctrl+ alt+ shift+)",
        checkKey,
        runKey};
    table["screenshot"] = {
        1, 1, "screenshot FILE", "save the screen as drawn in the last frame as PNG", nullptr, runScreenshot};
    table["screenshot-window"] = {2,
                                  2,
                                  "screenshot-window TITLE FILE",
                                  "save the front-most window with that title, as last drawn, as PNG",
                                  nullptr,
                                  runWindowScreenshot};
    table["aircraft"] = {
        1,
        1,
        "aircraft PATH_IN_ROOT",
        "the pilot loads another aircraft: message 106 0 (unloaded), the user's\n"
        "                             aircraft becomes PATH_IN_ROOT, message 102 0 (loaded);\n"
        "                             prints aircraft PATH_IN_ROOT loaded",
        nullptr,
        runAircraft};
    table["remove"] = {1,
                       1,
                       "remove PATH_IN_ROOT",
                       "the pilot deletes a file or folder of the X-Plane folder while X-Plane runs;\n"
                       "                             prints removed PATH_IN_ROOT",
                       checkPathInRoot,
                       runRemove};
    table["move"] = {2,
                     2,
                     "move PATH_IN_ROOT PATH_IN_ROOT",
                     "the pilot saves a file edited by hand while X-Plane runs: the first file replaces\n"
                     "                             the second; prints moved FROM to TO",
                     checkPathInRoot,
                     runMove};
    table["until"] = {
        3,
        5,
        "until CONDITION [SECONDS]",
        "run frames until the condition holds: NAME [INDEX] = VALUE (the dataref shows\n"
        "                             VALUE) or command NAME once|begin|end (the plugin runs it, from\n"
        "                             this line on); at most SECONDS of wall clock (default 60), else\n"
        "                             the scenario stops with an error saying what was not met; prints\n"
        "                             nothing. The wait for SD-Tovenal or a thread, e.g. after sd press",
        checkUntil,
        runUntil};
    table["reload-plugins"] = {
        0,
        0,
        "reload-plugins",
        "X-Plane's Developer > Reload plugins: disable and stop every plugin,\n"
        "                             close its library, open, start and enable it again, then\n"
        "                             message 102 0; prints left NAME WHAT for what a plugin still\n"
        "                             had registered after its stop, then reloaded NAME\n"
        "                             mapped|unmapped (whether its library stayed loaded)",
        nullptr,
        runReloadPlugins};
    addXKeysInstructions(table);
    addMenuInstructions(table);
    addPluginAdminInstructions(table);
    addWindowInstructions(table);
    addXTouchInstructions(table);
    addStreamDeckInstructions(table);
    return table;
}

} // namespace

const InstructionTable& scenarioInstructions() {
    static const InstructionTable table = makeTable();
    return table;
}

bool needsDrawing(const std::vector<ScenarioLine>& lines) {
    for (const ScenarioLine& line : lines) {
        if (line.instruction == "screenshot" || line.instruction == "screenshot-window") {
            return true;
        }
    }
    return false;
}

void runFrames(ScenarioContext& context, int64_t count) {
    using Clock = std::chrono::steady_clock;
    const auto framePeriod = std::chrono::duration<double>(1.0 / context.host.frameRate());
    auto next = Clock::now();
    for (int64_t i = 0; i < count; ++i) {
        // Of a run of frames only the last can be in a picture.
        context.host.setPixelsWanted(context.pixelsWanted && i == count - 1);
        context.host.runFrame();
        if (context.realTime) {
            next += std::chrono::duration_cast<Clock::duration>(framePeriod);
            std::this_thread::sleep_until(next);
        }
    }
    context.host.setPixelsWanted(context.pixelsWanted);
}

bool parseMouseStatus(const std::string& word, XPLMMouseStatus& status) {
    if (word == "down") {
        status = xplm_MouseDown;
    } else if (word == "drag") {
        status = xplm_MouseDrag;
    } else if (word == "up") {
        status = xplm_MouseUp;
    } else {
        return false;
    }
    return true;
}

bool parseNumberInRange(const std::string& text, long minimum, long maximum, long& value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text.c_str(), &end, 10);
    return *end == '\0' && errno == 0 && value >= minimum && value <= maximum;
}

bool checkUntilSeconds(const std::string& text, std::string& error) {
    double seconds = 0.0;
    if (!xpsim::parseNumber(text, seconds) || seconds <= 0.0 || seconds > 1e6) {
        error = "'" + text + "' is not a number of seconds";
        return false;
    }
    return true;
}

} // namespace xpsimtool
