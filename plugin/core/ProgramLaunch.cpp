/*
 * Turns a configured command line into an argument vector and starts it as a separate program. The
 * line is cut to 1999 characters and split by os::splitCommandLine; then each of three
 * placeholders is replaced at its first appearance across the arguments. Latitude and longitude
 * come from the simulator's position datarefs, and the nearest airport's identifier from the
 * navigation database. Each lookup is made only when its placeholder appears. runProgram skips an
 * empty argument list and logs a negative start result together with its error text.
 */
#include "plugin/core/ProgramLaunch.h"

#include "platform/os/Program.h"
#include "plugin/base/Logging.h"
#include "plugin/base/SafeFormat.h"

#include "XPLMDataAccess.h"
#include "XPLMNavigation.h"

namespace {

constexpr size_t kCommandLineLength = 1999;
constexpr size_t kIdentifierSize = 32;
const char* const kLatitude = "{latitude}";
const char* const kLongitude = "{longitude}";
const char* const kNearestIcao = "{nearest_icao}";

// A dataref that cannot be found reads as 0.0 rather than failing the launch.
double readPosition(const char* name) {
    XPLMDataRef ref = XPLMFindDataRef(name);
    return ref != nullptr ? XPLMGetDatad(ref) : 0.0;
}

std::string positionText(const char* name) {
    return formatNumber("%lf", readPosition(name), "%lf");
}

// The identifier of the airport nearest to the aircraft, or none.
bool nearestAirport(std::string& identifier) {
    // Narrowed to float because XPLMFindNavAid takes float pointers for the search position.
    auto latitude = static_cast<float>(readPosition("sim/flightmodel/position/latitude"));
    auto longitude = static_cast<float>(readPosition("sim/flightmodel/position/longitude"));
    // No name or identifier fragment and a given position asks for the airport nearest that point.
    const XPLMNavRef airport =
        XPLMFindNavAid(nullptr, nullptr, &latitude, &longitude, nullptr, xplm_Nav_Airport);
    if (airport == XPLM_NAV_NOT_FOUND) {
        return false;
    }
    char id[kIdentifierSize] = {};
    XPLMGetNavAidInfo(airport, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, id, nullptr, nullptr);
    // Forces a terminator even if the call filled all 32 bytes, so the string copy below stops
    // inside the buffer.
    id[kIdentifierSize - 1] = '\0';
    identifier = id;
    return true;
}

// Replaces the first occurrence among the arguments; false when there is none.
bool replaceFirst(std::vector<std::string>& arguments, const std::string& placeholder,
                  const std::string& value) {
    // Only the first argument holding the placeholder is changed, and only its first occurrence:
    // ["{latitude}", "a{latitude}"] becomes [value, "a{latitude}"].
    for (std::string& argument : arguments) {
        const size_t at = argument.find(placeholder);
        if (at != std::string::npos) {
            argument.replace(at, placeholder.size(), value);
            return true;
        }
    }
    return false;
}

bool contains(const std::vector<std::string>& arguments, const std::string& placeholder) {
    for (const std::string& argument : arguments) {
        if (argument.find(placeholder) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<std::string> buildProgramArguments(const std::string& commandLine) {
    // substr leaves a shorter line whole; a longer one is cut before splitting, so a placeholder
    // straddling character 1999 is not recognised.
    std::vector<std::string> arguments = os::splitCommandLine(commandLine.substr(0, kCommandLineLength));
    // The check comes first because positionText is evaluated before replaceFirst runs, so without
    // it every launch would read the dataref.
    if (contains(arguments, kLatitude)) {
        replaceFirst(arguments, kLatitude, positionText("sim/flightmodel/position/latitude"));
    }
    if (contains(arguments, kLongitude)) {
        replaceFirst(arguments, kLongitude, positionText("sim/flightmodel/position/longitude"));
    }
    std::string identifier;
    // The search runs only when the placeholder is present; if no airport is found the text stays
    // as written.
    if (contains(arguments, kNearestIcao) && nearestAirport(identifier)) {
        replaceFirst(arguments, kNearestIcao, identifier);
    }
    return arguments;
}

void runProgram(const std::string& commandLine) {
    const std::vector<std::string> arguments = buildProgramArguments(commandLine);
    if (arguments.empty()) {
        return;
    }
    std::string error;
    // A negative result means the program did not start; nothing waits for it to finish.
    if (os::startProgram(arguments, error) < 0) {
        logMessage("[ERROR] Unable to start program: %s: %s", commandLine.c_str(), error.c_str());
    }
}
