/*
 * Adds the "sd" scenario instruction, which drives a fake Stream Deck application talking to
 * SD-Tovenal, run as a child process. startStreamDeck copies the companion folder under the run's
 * root and starts it. It waits until the program registers and logs its listening port, then keeps
 * everything in the file-wide current object, which every sd form needs and stopStreamDeck tears
 * down. checkStreamDeck checks each form when the scenario is parsed; runStreamDeck expands TEXT*N
 * words and dispatches. Before each form, the requests the application received are drained into
 * per-context counts and the ShownContexts model, which until, titles and requests read.
 */
#include "xpsim/StreamDeckInstructions.h"

#include "xpsim/Instructions.h"

#include "platform/sdapp/CompanionLaunch.h"
#include "platform/sdapp/FakeStreamDeckApp.h"
#include "platform/sdapp/ShownContexts.h"

#include "common/RegularFile.h"

#include "xpsim/DataRefText.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

namespace xpsimtool {
namespace {

using namespace std::chrono_literals;
using Args = std::vector<std::string>;
using Clock = std::chrono::steady_clock;
using nlohmann::json;
namespace fs = std::filesystem;

// Bounds on a failure only: a sanitized SD-Tovenal on two busy cores takes seconds to start.
constexpr auto kStartLimit = 60s;
// Each limit here is wall-clock time; kUntilSeconds is the default for sd until when no SECONDS
// word is given.
constexpr auto kHandshakeLimit = 60s;
constexpr auto kExitLimit = 5s;
constexpr auto kStallLimit = 60s;
constexpr double kUntilSeconds = 60.0;
// sd until CONTEXT with up to 8 conditions and a limit.
constexpr size_t kMostUntilWords = 19;
// Given to the companion at start as its plugin id.
const char* const kPluginUuid = "XPSIM-STREAM-DECK";
// listeningPort reads the port number written straight after this text in the log.
const char* const kListening = "TCP Server is listening for X-Plane on port ";
// sd connect runs frames until this text appears in the log.
const char* const kWelcomed = "Got Welcome Message";
// Counted beside the requests: setFeedback members for item keys the dial's layout lacks, and
// layouts the application refused as a host does.
const char* const kDroppedFeedback = "droppedFeedback";
const char* const kRefusedLayout = "refusedLayout";

// Where a key or dial of the action sits, and the key name its settings hold.
struct Placement {
    std::string device;
    bool isDial = false;
    long column = 0;
    long row = 0;
    // Sent as the KeyName setting in every event for the context; sd keyname changes it.
    std::string keyName;
};

// The text of a regular file; nothing of a pipe or the like, which is never opened to wait.
std::string readText(const std::string& path) {
    std::string text;
    std::string ignored;
    // The error message is discarded. Callers poll the text again and again and only search it for
    // known lines.
    readRegularFile(path, text, ignored);
    return text;
}

// The fake application with SD-Tovenal started from its copied folder, for one run of xpsim.
struct StreamDeckRun {
    // The copy the companion runs from; its log.txt is one of the two texts that log() searches.
    std::string folder;
    // Where SD-Tovenal's standard error goes: its log when log.txt is no regular file.
    std::string standardError;
    CompanionManifest manifest;
    FakeStreamDeckApp app;
    std::unique_ptr<ChildProcess> companion;
    // Keyed by context id; filled by sd appear and emptied by sd disappear. needContext uses it to
    // tell whether a context exists.
    std::map<std::string, Placement> placements;
    std::unique_ptr<ShownContexts> shown;
    std::map<std::string, std::map<std::string, int>> requestCounts; // by context, then event

    // Only requests carrying string context and event fields are counted; takeRequests still hands
    // every request to the shown model.
    void count(const json& request) {
        if (request.is_object() && request.value("context", json()).is_string() &&
            request.value("event", json()).is_string()) {
            // operator[] creates missing entries at zero, so the first request of a kind counts as
            // 1.
            ++requestCounts[request["context"].get<std::string>()][request["event"].get<std::string>()];
        }
    }

    // Log file and standard error are joined, so a search finds text written to either.
    std::string log() const { return readText(folder + "/log.txt") + readText(standardError); }

    void countChange(const std::string& context, const ShownChange& change) {
        requestCounts[context][kDroppedFeedback] += static_cast<int>(change.droppedFeedback);
        requestCounts[context][kRefusedLayout] += static_cast<int>(change.refusedLayouts);
    }

    // Each request drained from the application is counted by its event name, then applied to the
    // shown model. Drops and refusals reported by the model are added to the counts under the same
    // context.
    void takeRequests() {
        for (const json& request : app.takeReceived()) {
            count(request);
            const ShownChange change = shown->apply(request);
            if (change.droppedFeedback != 0 || change.refusedLayouts != 0) {
                countChange(request["context"].get<std::string>(), change);
            }
        }
    }

    void startCompanionProgram(const std::string& port) {
        // The port is passed in TOVENAL_SD_PORT and the start delay is set to zero. The companion
        // is told the application's port and the plugin id.
        companion = startCompanion(folder, manifest, app.port(), kPluginUuid,
                                   {{"TOVENAL_SD_PORT", port}, {"TOVENAL_SD_START_DELAY_MS", "0"}},
                                   standardError);
    }

    json event(const std::string& name, const std::string& context) const {
        // at() requires the context to have appeared; the callers check this first or take the
        // names from placements.
        const Placement& where = placements.at(context);
        return json{{"event", name},
                    {"action", manifest.actionUuid},
                    {"context", context},
                    {"device", where.device},
                    {"payload",
                     {{"controller", where.isDial ? "Encoder" : "Keypad"},
                      {"coordinates", {{"column", where.column}, {"row", where.row}}},
                      {"isInMultiAction", false},
                      {"settings", {{"KeyName", where.keyName}}}}}};
    }

    void send(const std::string& name, const std::string& context, const json& extra = json::object()) {
        json message = event(name, context);
        // Extra keys are merged into the payload over the defaults; sd turn, for example, adds
        // ticks and pressed.
        message["payload"].update(extra);
        app.send(message);
    }
};

// The one running application shared by all sd forms; null when none runs.
std::unique_ptr<StreamDeckRun> current;

uint16_t listeningPort(const std::string& log) {
    const size_t at = log.find(kListening);
    // Answers 0 until the line holding the text is complete (a newline follows), so a port number
    // still being written is never read. Example: "...on port 49152\n" gives 49152.
    if (at == std::string::npos || log.find('\n', at) == std::string::npos) {
        return 0;
    }
    return static_cast<uint16_t>(std::atoi(log.c_str() + at + std::strlen(kListening)));
}

bool copyCompanion(const std::string& source, const fs::path& target, std::string& error) {
    std::error_code problem;
    fs::create_directories(target, problem);
    // Copies recursively and overwrites older files, so a folder left by an earlier run is
    // refreshed.
    fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing, problem);
    if (problem) {
        error = "cannot copy " + source + " to " + target.string() + ": " + problem.message();
        return false;
    }
    // The copied log is removed so that searches see only what this run writes; an error when
    // there is no log is ignored.
    fs::remove(target / "log.txt", problem);
    return true;
}

// Registered with the application and listening for the plugin, or 0 after the time limit.
uint16_t waitForCompanion(StreamDeckRun& run) {
    // One deadline is shared by all three waits. If the plugin connects after 10 s, the
    // registerPlugin wait gets the remaining 50 s.
    const auto end = Clock::now() + kStartLimit;
    if (!run.app.waitForPlugin(kStartLimit) ||
        !run.app.waitFor(request("registerPlugin", ""),
                         std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()))) {
        return 0;
    }
    while (Clock::now() < end) {
        // The log is read again every 5 ms until it names the listening port.
        if (const uint16_t port = listeningPort(run.log()); port != 0) {
            return port;
        }
        std::this_thread::sleep_for(5ms);
    }
    return 0;
}

bool needRun(std::string& error) {
    if (!current) {
        error = "no Stream Deck application runs";
        return false;
    }
    // Draining here means counts and shown state are current before every sd form runs.
    current->takeRequests();
    return true;
}

bool needContext(const std::string& context, std::string& error) {
    if (!needRun(error)) {
        return false;
    }
    // The context must have appeared and not disappeared since.
    if (current->placements.count(context) == 0) {
        error = "no context '" + context + "' appeared";
        return false;
    }
    return true;
}

bool checkCount(const Args& args, size_t minimum, size_t maximum, const char* usage, std::string& error) {
    if (args.size() < minimum || args.size() > maximum) {
        error = std::string("expected ") + usage;
        return false;
    }
    return true;
}

bool checkPosition(const std::string& text, std::string& error) {
    long value = 0;
    if (!parseNumberInRange(text, 0, 99, value)) {
        error = "'" + text + "' is not a column or row 0 to 99";
        return false;
    }
    return true;
}

// The order is the order in which sd requests and the until error message print the counts. The
// last two are filled only by countChange, never by a request's event name.
const char* const kCountedRequests[] = {"setTitle",  "setImage", "setFeedback",    "setFeedbackLayout",
                                        "showAlert", "showOk",   kDroppedFeedback, kRefusedLayout};

bool isCountedRequest(const std::string& word) {
    return std::any_of(std::begin(kCountedRequests), std::end(kCountedRequests),
                       [&word](const char* each) { return word == each; });
}

bool isShownPart(const std::string& word) {
    return word == "title" || word == "image" || word == "layout";
}

// until CONTEXT WHAT VALUE [WHAT VALUE]... [SECONDS]: the pairs, then the limit when the count is odd.
size_t untilPairsEnd(const Args& args) {
    // Example: "until c title X 5" has 5 words, so the pairs end at 4, and word 4 is the limit.
    // With 4 words there is no limit word.
    return args.size() % 2 == 0 ? args.size() : args.size() - 1;
}

bool checkUntil(const Args& args, std::string& error) {
    // At least until, CONTEXT and one WHAT VALUE pair.
    if (args.size() < 4) {
        error = "expected until CONTEXT WHAT VALUE [WHAT VALUE]... [SECONDS]";
        return false;
    }
    for (size_t i = 2; i < untilPairsEnd(args); i += 2) {
        long count = 0;
        if (isCountedRequest(args[i])) {
            // A request count is read as a whole number from 0 to INT32_MAX.
            if (!parseNumberInRange(args[i + 1], 0, INT32_MAX, count)) {
                error = "'" + args[i + 1] + "' is not a number of requests";
                return false;
            }
        } else if (!isShownPart(args[i])) {
            error =
                "'" + args[i] + "' is not title, image, layout or a kind of request counted by sd requests";
            return false;
        }
    }
    // A final odd word is checked as a number of seconds; with an even count there is nothing left
    // to check.
    return untilPairsEnd(args) == args.size() || checkUntilSeconds(args.back(), error);
}

bool checkStreamDeck(const Args& args, std::string& error) {
    // args[0] always exists, because the table entry requires at least one argument.
    const std::string& what = args[0];
    if (what == "connect") {
        return checkCount(args, 2, 2, "connect DEVICE", error);
    }
    if (what == "appear") {
        if (!checkCount(args, 6, 7, "appear DEVICE CONTEXT key|dial COLUMN ROW [KEYNAME]", error)) {
            return false;
        }
        if (args[3] != "key" && args[3] != "dial") {
            error = "'" + args[3] + "' is not key or dial";
            return false;
        }
        return checkPosition(args[4], error) && checkPosition(args[5], error);
    }
    if (what == "disappear" || what == "press" || what == "release" || what == "requests") {
        return checkCount(args, 2, 2, "disappear|press|release|requests CONTEXT", error);
    }
    if (what == "keyname") {
        return checkCount(args, 3, 3, "keyname CONTEXT NAME", error);
    }
    if (what == "dial") {
        // The comma expression sets the error and yields false, so a bad direction fails with its
        // own message.
        return checkCount(args, 3, 3, "dial CONTEXT down|up", error) &&
               (args[2] == "down" || args[2] == "up" ||
                (error = "'" + args[2] + "' is not down or up", false));
    }
    if (what == "turn") {
        long ticks = 0;
        return checkCount(args, 3, 3, "turn CONTEXT TICKS", error) &&
               (parseNumberInRange(args[2], INT32_MIN, INT32_MAX, ticks) ||
                (error = "'" + args[2] + "' is not a 32-bit number of ticks", false));
    }
    if (what == "touch") {
        return checkCount(args, 2, 3, "touch CONTEXT [hold]", error) &&
               (args.size() == 2 || args[2] == "hold" || (error = "'" + args[2] + "' is not hold", false));
    }
    if (what == "until") {
        return checkUntil(args, error);
    }
    if (what == "titles" || what == "kill" || what == "restart") {
        return checkCount(args, 1, 1, "titles|kill|restart", error);
    }
    if (what == "pause") {
        return checkCount(args, 2, 2, "pause SECONDS", error) && checkUntilSeconds(args[1], error);
    }
    if (what == "stall") {
        long times = 1;
        // times only receives the parsed value; runStall reads the count again from the word.
        return checkCount(args, 2, 3, "stall TEXT [N]", error) &&
               (args.size() == 2 || parseNumberInRange(args[2], 1, 1000, times) ||
                (error = "'" + args[2] + "' is not a count 1 to 1000", false));
    }
    error = "'" + what +
            "' is not connect, appear, disappear, keyname, press, release, dial, turn, touch, "
            "until, titles, requests, kill, restart, pause or stall";
    return false;
}

void sendDeviceDidConnect(const std::string& device) {
    // Every device is announced as a Stream Deck + of 4 columns and 2 rows, whatever its name.
    current->app.send(json{
        {"event", "deviceDidConnect"},
        {"device", device},
        {"deviceInfo", {{"name", "Stream Deck +"}, {"type", 7}, {"size", {{"columns", 4}, {"rows", 2}}}}}});
}

bool runConnect(ScenarioContext& context, const Args& args, std::string& error) {
    sendDeviceDidConnect(args[1]);
    const double limit = std::chrono::duration<double>(kHandshakeLimit).count();
    // Frames keep running while the log is polled, because the handshake may need the simulated
    // side to run.
    if (!runFramesUntil(context, limit, [] { return current->log().find(kWelcomed) != std::string::npos; })) {
        error = "the link's handshake did not complete within 60 s";
        return false;
    }
    context.out << "sd connected " << args[1] << std::endl;
    return true;
}

size_t countIn(const std::string& log, const std::string& text) {
    size_t count = 0;
    // Counts occurrences that do not overlap: "aa" is found twice in "aaaa", and "aaa" only once.
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) {
        ++count;
    }
    return count;
}

// X-Plane stalls (loading scenery, a heavy script): no frame runs while the companion works on,
// until it logs a line holding the text; with a count, until its whole log holds the text that
// many times (for lines the events sent before the stall may already have logged).
bool runStall(const Args& args, std::string& error) {
    // Without N the target is one more than the log holds now, so only a new line counts. Example:
    // if TEXT is already there twice, the wait is for a third.
    const size_t times = args.size() > 2 ? std::stoul(args[2]) : countIn(current->log(), args[1]) + 1;
    const auto end = Clock::now() + kStallLimit;
    // No frame runs inside this loop; that is the stall being simulated.
    while (countIn(current->log(), args[1]) < times) {
        if (Clock::now() >= end) {
            error = "SD-Tovenal's log does not hold '" + args[1] + "' " + std::to_string(times) +
                    " time(s) after 60 s of stall";
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

bool runAppear(const Args& args) {
    const std::string& contextName = args[2];
    const bool isDial = args[3] == "dial";
    // Column and row were range-checked when the scenario was parsed, so atol reads plain numbers
    // from 0 to 99.
    current->placements[contextName] = Placement{args[1], isDial, std::atol(args[4].c_str()),
                                                 std::atol(args[5].c_str()), args.size() > 6 ? args[6] : ""};
    // Whatever the shown model reports when the context appears is counted under that context
    // before willAppear is sent.
    current->countChange(contextName, current->shown->appear(contextName, args[1], isDial));
    current->send("willAppear", contextName);
    return true;
}

bool runDisappear(const std::string& contextName) {
    // The event is sent before the placement is erased, because building it reads the placement.
    current->send("willDisappear", contextName);
    current->placements.erase(contextName);
    current->shown->disappear(contextName);
    return true;
}

bool runKeyName(const Args& args) {
    // The stored key name changes too, so later events carry the new name in their settings.
    current->placements[args[1]].keyName = args[2];
    current->app.send(json{{"event", "sendToPlugin"},
                           {"action", current->manifest.actionUuid},
                           {"context", args[1]},
                           {"payload", {{"KeyName", args[2]}}}});
    return true;
}

bool runKill() {
    if (current->companion) {
        // The process is waited for, for up to 5 s; the child object is kept, so later forms can
        // see that it has exited.
        kill(current->companion->pid(), SIGKILL);
        current->companion->waitForExit(kExitLimit);
    }
    return true;
}

// SD-Tovenal stopped, as an overloaded machine or a debugger stops it, while X-Plane runs frames for
// the seconds of wall clock; then it runs on. What waited for it meanwhile, in its sockets and the
// application's, reaches it then.
bool runPause(ScenarioContext& context, const Args& args, std::string& error) {
    ChildProcess* companion = current->companion.get();
    // waitForExit(0ms) answers true when the process has already ended.
    if (companion == nullptr || companion->waitForExit(0ms)) {
        error = "SD-Tovenal does not run";
        return false;
    }
    kill(companion->pid(), SIGSTOP);
    struct ContinueAtEnd {
        pid_t pid;
        // The destructor sends SIGCONT, so the companion is resumed even if running frames throws.
        ~ContinueAtEnd() { kill(pid, SIGCONT); }
    };
    {
        const ContinueAtEnd continueAtEnd{companion->pid()};
        // The condition is never met, so frames run for the whole time given; the result is not
        // needed.
        runFramesUntil(context, std::strtod(args[1].c_str(), nullptr), [] { return false; });
    }
    context.out << "sd resumed" << std::endl;
    return true;
}

// A new SD-Tovenal on the same port, as after a crash: the application shows it every device and
// every context of the action again; what was held on the old one is not held on the new one.
bool runRestart(std::string& error) {
    runKill();
    // startStreamDeck stored the first companion's port in the environment, so the new one listens
    // where the old one did; "0" is used if it is missing.
    const char* port = std::getenv("TOVENAL_SD_PORT");
    try {
        current->startCompanionProgram(port != nullptr ? port : "0");
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    if (waitForCompanion(*current) == 0) {
        error = "SD-Tovenal did not register and listen again within 60 s";
        return false;
    }
    // The set holds each device once, however many contexts sit on it.
    std::set<std::string> devices;
    for (const auto& [name, placement] : current->placements) {
        devices.insert(placement.device);
    }
    for (const std::string& device : devices) {
        sendDeviceDidConnect(device);
    }
    // Every context still placed is announced again; the shown model and the counts are kept as
    // they were.
    for (const auto& [name, placement] : current->placements) {
        current->send("willAppear", name);
    }
    return true;
}

// Escapes newline, double quote and backslash: the text a"b becomes "a\"b".
std::string quoted(const std::string& text) {
    std::string result = "\"";
    for (char c : text) {
        if (c == '\n') {
            result += "\\n";
        } else if (c == '"' || c == '\\') {
            result += std::string("\\") + c;
        } else {
            result += c;
        }
    }
    return result + "\"";
}

bool runRequests(ScenarioContext& context, const std::string& contextName) {
    context.out << "sd " << contextName << " requests";
    for (const char* event : kCountedRequests) {
        // operator[] creates missing entries, so a context that never sent anything prints zeros.
        context.out << " " << event << " " << current->requestCounts[contextName][event];
    }
    context.out << std::endl;
    return true;
}

std::string shownLine(const std::string& name, const ShownContext& shown) {
    return "sd " + name + " title " + quoted(shown.shownText()) + " image " + shown.image + " layout " +
           shown.layout;
}

bool runTitles(ScenarioContext& context) {
    for (const auto& [name, shown] : current->shown->contexts()) {
        context.out << shownLine(name, shown) << std::endl;
    }
    return true;
}

// A title is compared as sd titles prints it, without its quotes.
bool holds(const std::string& contextName, const std::string& what, const std::string& value) {
    if (isCountedRequest(what)) {
        // A count is met when it has reached at least the value given.
        return current->requestCounts[contextName][what] >= std::atol(value.c_str());
    }
    const ShownContext* shown = current->shown->find(contextName);
    if (shown == nullptr) {
        return false;
    }
    if (what == "title") {
        // The value is compared with the escaped form, so a title holding a newline is matched by
        // writing backslash-n in the scenario.
        return quoted(shown->shownText()) == "\"" + value + "\"";
    }
    // Anything other than title here is image or layout, since the check allowed nothing else.
    return (what == "image" ? shown->image : shown->layout) == value;
}

std::string describeWait(const Args& args) {
    std::string text;
    for (size_t i = 2; i < untilPairsEnd(args); i += 2) {
        const bool counted = isCountedRequest(args[i]);
        // Example text: title "Hi", setTitle >= 2.
        text += (i == 2 ? "" : ", ") + args[i] + (counted ? " >= " : " ") +
                (args[i] == "title" ? "\"" + args[i + 1] + "\"" : args[i + 1]);
    }
    return text;
}

std::string describeNow(const std::string& contextName) {
    const ShownContext* shown = current->shown->find(contextName);
    std::string text = shown != nullptr ? "shows title " + quoted(shown->shownText()) + " image " +
                                              shown->image + " layout " + shown->layout
                                        : "is not shown";
    text += " and got";
    for (const char* event : kCountedRequests) {
        text += std::string(" ") + event + " " + std::to_string(current->requestCounts[contextName][event]);
    }
    return text;
}

// Frames until the context shows all of what is named at once, checked before the first frame and
// after each.
bool runUntil(ScenarioContext& context, const Args& args, std::string& error) {
    const std::string& contextName = args[1];
    // A limit word comes last when the number of words is odd; otherwise the limit is 60 s.
    const double seconds =
        untilPairsEnd(args) < args.size() ? std::strtod(args.back().c_str(), nullptr) : kUntilSeconds;
    const auto allHold = [&] {
        // The pending requests are drained at each test, so requests that arrive while frames run
        // are seen.
        current->takeRequests();
        for (size_t i = 2; i < untilPairsEnd(args); i += 2) {
            if (!holds(contextName, args[i], args[i + 1])) {
                return false;
            }
        }
        return true;
    };
    if (runFramesUntil(context, seconds, allHold)) {
        return true;
    }
    std::ostringstream text;
    text << "context " << contextName << " did not reach " << describeWait(args) << " within " << seconds
         << " s: it " << describeNow(contextName);
    error = text.str();
    return false;
}

// A word TEXT*N stands for TEXT written N times, so that a scenario can show the application
// sending an id or a key name megabytes long.
constexpr size_t kMaxRepeatedBytes = 64u * 1024 * 1024;

std::string expandRepeat(const std::string& word) {
    const size_t star = word.rfind('*');
    // A word is left as it is when there is no star, the star is first or last, more than nine
    // digits follow it, or anything but digits follows it. Example: "k*300" gives k written 300
    // times; "a*b" stays "a*b".
    if (star == std::string::npos || star == 0 || star + 1 == word.size() || word.size() - star > 10 ||
        word.find_first_not_of("0123456789", star + 1) != std::string::npos) {
        return word;
    }
    const std::string text = word.substr(0, star);
    // The count is capped so the result stays within 64 MB. With a two-byte TEXT, at most 32 Mi
    // copies are made. TEXT is never empty, since a leading star was excluded.
    const size_t count = std::min<size_t>(std::stoul(word.substr(star + 1)), kMaxRepeatedBytes / text.size());
    std::string repeated;
    repeated.reserve(text.size() * count);
    for (size_t i = 0; i < count; ++i) {
        repeated += text;
    }
    return repeated;
}

bool runStreamDeckExpanded(ScenarioContext& context, const Args& args, std::string& error);

bool runStreamDeck(ScenarioContext& context, const Args& words, std::string& error) {
    Args args;
    // Words are expanded only at run time; the parse-time checks saw the words as written.
    for (const std::string& word : words) {
        args.push_back(expandRepeat(word));
    }
    return runStreamDeckExpanded(context, args, error);
}

bool runStreamDeckExpanded(ScenarioContext& context, const Args& args, std::string& error) {
    const std::string& what = args[0];
    // These forms need a running application but no context; until needs its context to exist.
    if (what == "connect") {
        return needRun(error) && runConnect(context, args, error);
    }
    if (what == "appear") {
        return needRun(error) && runAppear(args);
    }
    if (what == "titles") {
        return needRun(error) && runTitles(context);
    }
    if (what == "kill") {
        return needRun(error) && runKill();
    }
    if (what == "restart") {
        return needRun(error) && runRestart(error);
    }
    if (what == "requests") {
        return needRun(error) && runRequests(context, args[1]);
    }
    if (what == "stall") {
        return needRun(error) && runStall(args, error);
    }
    if (what == "pause") {
        return needRun(error) && runPause(context, args, error);
    }
    if (what == "until") {
        return needContext(args[1], error) && runUntil(context, args, error);
    }
    // Every remaining form names an existing context in args[1].
    if (!needContext(args[1], error)) {
        return false;
    }
    if (what == "disappear") {
        return runDisappear(args[1]);
    }
    if (what == "keyname") {
        return runKeyName(args);
    }
    if (what == "press" || what == "release") {
        current->send(what == "press" ? "keyDown" : "keyUp", args[1]);
    } else if (what == "dial") {
        current->send(args[2] == "down" ? "dialDown" : "dialUp", args[1]);
    } else if (what == "turn") {
        // A rotation carries the ticks given and is never pressed.
        current->send("dialRotate", args[1], {{"ticks", std::atol(args[2].c_str())}, {"pressed", false}});
    } else if (what == "touch") {
        // A tap is always at 50,50 and holds only when "hold" was given.
        current->send("touchTap", args[1], {{"hold", args.size() > 2}, {"tapPos", {50, 50}}});
    }
    return true;
}

} // namespace

void addStreamDeckInstructions(InstructionTable& table) {
    const std::string indent = "\n                             ";
    // The instruction takes between 1 and kMostUntilWords words after "sd".
    table["sd"] = {
        1,
        kMostUntilWords,
        "sd FORM ...",
        "a fake Stream Deck application running SD-Tovenal (the wall clock runs):" + indent +
            "sd connect DEVICE: a Stream Deck + connects; frames until the handshake, prints" + indent +
            "  sd connected DEVICE" + indent + "sd appear DEVICE CONTEXT key|dial COLUMN ROW [KEYNAME]" +
            indent + "sd disappear CONTEXT, sd keyname CONTEXT NAME, sd press|release CONTEXT," + indent +
            "sd dial CONTEXT down|up, sd turn CONTEXT TICKS, sd touch CONTEXT [hold], sd kill" + indent +
            "sd restart: SD-Tovenal killed and started again on its port, shown its" + indent +
            "  devices and contexts again; what is pressed before its link is up again" + indent +
            "  is dropped (sd connect DEVICE waits for the link)" + indent +
            "sd stall TEXT [N]: X-Plane stalls: no frame runs until SD-Tovenal logs a" + indent +
            "  line holding TEXT, or with N until its log holds TEXT N times in all" + indent +
            "sd pause SECONDS: SD-Tovenal stopped (SIGSTOP) while frames run for SECONDS of" + indent +
            "  wall clock, then continued (SIGCONT); prints sd resumed" + indent +
            "sd until CONTEXT WHAT VALUE [WHAT VALUE]... [SECONDS]: frames until the context" + indent +
            "  shows all of them at once: title TEXT (as sd titles prints it, without its" + indent +
            "  quotes), image IMAGE, layout LAYOUT, or at least N requests of a kind that" + indent +
            "  sd requests counts (e.g. setTitle 2, refusedLayout 1); at most SECONDS of wall" + indent +
            "  clock (default 60), else the scenario stops with an error saying what was" + indent +
            "  waited for and what the context has; prints nothing" + indent +
            "sd titles: per context, what it shows now:" + indent +
            "  sd CONTEXT title \"TEXT\" image none|default|md5:HEX layout none|PATH" + indent +
            "  (a dial as a host draws it: the text items of its layout in force, and the" + indent +
            "  first picture item)" + indent +
            "sd requests CONTEXT: sd CONTEXT requests setTitle N setImage N setFeedback N" + indent +
            "  setFeedbackLayout N showAlert N showOk N droppedFeedback N refusedLayout N" + indent +
            "  (droppedFeedback: feedback for item keys the dial's layout in force lacks," + indent +
            "  which a host drops; refusedLayout: dial layouts refused whole as a host" + indent +
            "  does, for a layout without an id, an item without a key, an unknown item" + indent +
            "  type, a bar or gbar without a numeric value, or a rect not four whole" + indent +
            "  numbers inside the 200 x 100 strip; the dial then shows nothing and drops" + indent +
            "  all its feedback)" + indent +
            "a word TEXT*N stands for TEXT written N times (up to 64 MB), e.g. sd appear" + indent +
            "  deck1 k*300 key 0 0 for a context id of 300 characters",
        checkStreamDeck,
        runStreamDeck};
}

bool usesStreamDeck(const std::vector<ScenarioLine>& lines) {
    for (const ScenarioLine& line : lines) {
        if (line.instruction == "sd") {
            return true;
        }
    }
    return false;
}

bool startStreamDeck(const std::string& root, const std::string& companionFolder, std::string& error) {
    const fs::path source = fs::path(companionFolder).lexically_normal();
    // The copy goes to root/StreamDeck/<folder name>. A trailing slash leaves no filename, so the
    // parent's name is used: "/x/comp/" gives "comp".
    const fs::path target = fs::path(root) / "StreamDeck" /
                            (source.has_filename() ? source.filename() : source.parent_path().filename());
    auto run = std::make_unique<StreamDeckRun>();
    run->folder = target.string();
    // Standard error goes to a file next to the copied folder, not inside it.
    run->standardError = target.string() + ".stderr";
    if (!copyCompanion(companionFolder, target, error) ||
        !readCompanionManifest(run->folder, run->manifest, error)) {
        return false;
    }
    try {
        // At the first start the port is given as "0"; the port actually used is read from the
        // log.
        run->startCompanionProgram("0");
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    const uint16_t port = waitForCompanion(*run);
    if (port == 0) {
        error = "SD-Tovenal did not register and listen within 60 s";
        return false;
    }
    // Stored in the environment, where runRestart reads it back.
    setenv("TOVENAL_SD_PORT", std::to_string(port).c_str(), 1);
    run->shown = std::make_unique<ShownContexts>(run->folder, run->manifest.encoderLayout);
    // current is set only when every step has succeeded; on failure the partly built run is
    // destroyed here.
    current = std::move(run);
    return true;
}

void stopStreamDeck() {
    if (!current) {
        return;
    }
    // The connection is closed first. The process gets 5 s to end on its own before it is killed
    // and waited for once more.
    current->app.closeConnection();
    if (current->companion && !current->companion->waitForExit(kExitLimit)) {
        kill(current->companion->pid(), SIGKILL);
        current->companion->waitForExit(kExitLimit);
    }
    current.reset();
}

} // namespace xpsimtool
