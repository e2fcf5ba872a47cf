// SD-Tovenal: started by the Stream Deck application with its four argument pairs; relays
// between the Stream Deck and the X-Plane plugin Tovenal until the Stream Deck closes the socket.
#include "SD-Tovenal/CompanionFiles.h"
#include "SD-Tovenal/Logger.h"
#include "SD-Tovenal/Tovenal.h"
#include "SD-Tovenal/XPlaneManager.h"

#include "platform/esd/ESDLogger.h"
#include "platform/esd/ESDMain.h"

#include <csignal>
#include <exception>
#include <string>
#include <utility>

namespace {
// The Stream Deck kit's lines share the companion's log, and its writer that never waits.
void logKitLine(const std::string& line) {
    Logger::sLogMsg("%s", line.c_str());
}

void logUnexpected(const char* what) {
    Logger::sLogMsg("Unexpected Error:\n\n%s", what);
}

// The images and layouts folders are made when missing (a host that unpacks a plugin may drop
// empty folders) and emptied of what an earlier run wrote; one that is not the companion's own (a
// link to another folder) is named once and left alone.
void prepareOwnFolders() {
    const std::pair<const char*, bool (*)(std::string&)> folders[] = {{"images", cleanImageFolder},
                                                                      {"layouts", cleanLayoutsFolder}};
    for (const auto& [folder, clean] : folders) {
        std::string error;
        if (!prepareOwnFolder(folder, error) || !clean(error)) {
            Logger::sLogMsg("[ERROR] %s: SD-Tovenal removes nothing there and writes nothing to it",
                            error.c_str());
        }
    }
}

// What this run wrote goes; problems with the folders were named at the start.
void cleanOwnFolders() {
    std::string ignored;
    cleanImageFolder(ignored);
    cleanLayoutsFolder(ignored);
}

// Runs the Stream Deck loop; 1 when anything threw, so a failed run never looks like a clean one.
int relay(int argc, const char* argv[]) {
    try {
        Tovenal* plugin = Tovenal::getInstance();
        prepareOwnFolders();
        XPlaneManager::getInstance();
        return esd_main(argc, argv, plugin);
    } catch (const std::exception& e) {
        logUnexpected(e.what());
    } catch (...) {
        logUnexpected("unknown exception");
    }
    return 1;
}

// Always runs: the link stops, and no image or layout outlives the run.
int shutDown(int exitCode) {
    try {
        XPlaneManager::deleteInstance();
        Tovenal::deleteInstance();
        cleanOwnFolders();
    } catch (const std::exception& e) {
        logUnexpected(e.what());
        exitCode = exitCode != 0 ? exitCode : 1;
    }
    Logger::sLogMsg("Shutting Down Tovenal Stream Deck Plugin");
    Logger::stop();
    return exitCode;
}
} // namespace

int main(int argc, const char* argv[]) {
    // A host may close the reading end of standard error: a line written there is then dropped
    // and counted like any other the log cannot write, instead of ending the companion.
    std::signal(SIGPIPE, SIG_IGN);
    ESDLogger::disableDebugLogging = true;
    ESDLogger::SetWriter(logKitLine);
    // Hosts and users may start it from anywhere; cleaning "images" and "layouts" there would
    // delete their files, so without its own folder it does nothing at all.
    std::string error;
    if (!enterProgramFolder(error)) {
        Logger::startWithoutFile();
        Logger::sLogMsg("[ERROR] SD-Tovenal: %s", error.c_str());
        Logger::stop();
        return 1;
    }
    Logger::start();
    Logger::sLogMsg("Starting Tovenal Stream Deck Plugin 1.6.1");
    return shutDown(relay(argc, argv));
}
