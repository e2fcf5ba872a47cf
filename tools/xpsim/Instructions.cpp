#include "xpsim/Instructions.h"

#include "XPLMPlugin.h"
#include "xpsim/DataRefText.h"
#include "xpsim/XKeysInstructions.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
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

InstructionTable makeTable() {
    InstructionTable table;
    table["frames"] = {1, 1, "frames N", "run N frames", checkCount, runFramesInstruction};
    table["seconds"] = {
        1, 1, "seconds S", "run S seconds of frames at the frame rate", checkSeconds, runSecondsInstruction};
    table["get"] = {
        1, 2, "get NAME [INDEX]", "print a dataref as NAME = VALUE (NAME[INDEX] = VALUE)", checkGet, runGet};
    table["set"] = {
        2,        3,     "set NAME [INDEX] VALUE", "write a dataref; a byte array without index takes text",
        checkSet, runSet};
    table["command"] = commandInstruction("command", &xpsim::Host::commandOnce, "invoke a command once");
    table["begin"] = commandInstruction("begin", &xpsim::Host::commandBegin, "begin (hold) a command");
    table["end"] = commandInstruction("end", &xpsim::Host::commandEnd, "end a held command");
    table["message"] = {1,
                        2,
                        "message ID [PARAM]",
                        "send a message from X-Plane to every plugin, e.g. message 102 0 (aircraft loaded)",
                        checkMessage,
                        runMessage};
    addXKeysInstructions(table);
    return table;
}

} // namespace

const InstructionTable& scenarioInstructions() {
    static const InstructionTable table = makeTable();
    return table;
}

void runFrames(ScenarioContext& context, int64_t count) {
    using Clock = std::chrono::steady_clock;
    const auto framePeriod = std::chrono::duration<double>(1.0 / context.host.frameRate());
    auto next = Clock::now();
    for (int64_t i = 0; i < count; ++i) {
        context.host.runFrame();
        if (context.realTime) {
            next += std::chrono::duration_cast<Clock::duration>(framePeriod);
            std::this_thread::sleep_until(next);
        }
    }
}

} // namespace xpsimtool
