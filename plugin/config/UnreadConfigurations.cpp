#include "plugin/config/UnreadConfigurations.h"

#include "plugin/base/Logging.h"
#include "plugin/config/KeyPadConfigurationWriter.h"

void awaitFirstLoad(KeyPadConfiguration& configuration) {
    configuration.notYetRead = true;
    configuration.snapshot = keyPadConfigurationText(configuration);
}

std::string refuseWriteOfUnreadConfiguration(const std::string& what, const std::string& target) {
    const std::string written = target.empty() ? std::string() : target + "; ";
    const std::string line = "[WARNING] Not written: " + written + "the " + what +
                             " has not been read from its file yet (the configurations are still loading)";
    logText(line);
    return line;
}

void logDroppedEdits(const std::string& what, const std::string& file, const std::string& reason) {
    const std::string named = file.empty() ? what : what + " " + file;
    logText("[WARNING] The unsaved changes of the " + named + " were dropped: " + reason);
}

void logEditsDroppedBeforeRead(const std::string& what, const std::string& file) {
    logDroppedEdits(what, file, "they were made before it was read from its file");
}
