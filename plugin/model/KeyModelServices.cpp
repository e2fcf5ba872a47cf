/*
 * Keeps one installed KeyModelServices and answers each request through its member when that is
 * set, else through a local default. setKeyModelServices replaces the whole set, so any member
 * left empty there goes back to its default.
 */
#include "plugin/model/KeyModelServices.h"

#include "platform/os/Program.h"
#include "plugin/base/Logging.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include "XPLMDataAccess.h"

#include <string>
#include <vector>

namespace {

constexpr int kCustomStringBytes = 200;

KeyModelServices& services() {
    static KeyModelServices installed;
    return installed;
}

std::string readCustomStringDataref(int index) {
    // Each index has its own dataref, found by name on every call: index 7 reads
    // QNT/Tovenal/custom_string_7.
    const std::string name = "QNT/Tovenal/custom_string_" + std::to_string(index);
    XPLMDataRef ref = XPLMFindDataRef(name.c_str());
    if (ref == nullptr) {
        return std::string();
    }
    char bytes[kCustomStringBytes] = {};
    // XPLMGetDatab returns the bytes copied; zero or less gives empty text.
    const int count = XPLMGetDatab(ref, bytes, 0, kCustomStringBytes - 1);
    if (count <= 0) {
        return std::string();
    }
    return std::string(bytes); // up to the first NUL; the last byte always stays 0
}

void startWithoutShell(const std::string& commandLine) {
    // A line that splits into no arguments starts nothing and logs nothing.
    const std::vector<std::string> arguments = os::splitCommandLine(commandLine);
    if (arguments.empty()) {
        return;
    }
    std::string error;
    if (os::startProgram(arguments, error) < 0) {
        logMessage("[ERROR] Unable to start program: %s: %s", commandLine.c_str(), error.c_str());
    }
}

} // namespace

void setKeyModelServices(KeyModelServices installed) {
    services() = std::move(installed);
}

bool editorWantsDescriptions() {
    // Tested before the call, since calling an empty std::function throws std::bad_function_call.
    return services().isEditorOpen && services().isEditorOpen();
}

int currentClickArea() {
    return services().virtualClickArea ? services().virtualClickArea() : 0;
}

std::string customStringText(int index) {
    // Indexes outside 0..49 give empty text without asking the installed answer or the dataref.
    if (index < 0 || index > 49) {
        return std::string();
    }
    return services().customString ? services().customString(index) : readCustomStringDataref(index);
}

void startSystemCommand(const std::string& commandLine) {
    if (services().runProgram) {
        services().runProgram(commandLine);
    } else {
        startWithoutShell(commandLine);
    }
}

ExpressiveCommand* lookUpExpressiveCommand(const std::string& name) {
    if (services().findExpressiveCommand) {
        return services().findExpressiveCommand(name);
    }
    return KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().findExpressiveCommand(name);
}

void speakLater(const std::string& text) {
    if (services().speakLater) {
        services().speakLater(text);
    }
}
