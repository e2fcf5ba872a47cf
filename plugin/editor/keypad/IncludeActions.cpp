/*
 * Edits a configuration's list of include-file names. Adding checks the name, appends it and loads
 * the file at once with log capture on, so read errors are gathered and shown under the
 * configuration-errors title before capture is turned off; the change is then signalled. Removal
 * only erases the name. The two lookups are linear exact-match searches the tab uses to mark
 * missing and already listed files.
 */
#include "plugin/editor/keypad/IncludeActions.h"

#include "plugin/base/Logging.h"
#include "plugin/base/Utilities.h"
#include "plugin/config/ConfigurationServices.h"
#include "plugin/config/IncludeFiles.h"
#include "plugin/config/KeyPadConfigurationReader.h"
#include "plugin/model/KeyPadConfiguration.h"

#include <algorithm>

bool addIncludeFile(KeyPadConfiguration& configuration, const std::string& name) {
    if (!isPlainIncludeName(name)) {
        logMessage("[ERROR] Tovenal Configuration: include file %s is not a file name in the include folder",
                   name.c_str());
        return false;
    }
    configuration.includeFiles.push_back(name);
    setLogCapture(1);
    loadIncludeFile(configuration, getPluginDirectory() + "include/" + name);
    showCapturedLog(kConfigurationErrorsTitle);
    setLogCapture(0);
    runConfigurationService(configurationServices().configurationChanged);
    return true;
}

void removeIncludeFile(KeyPadConfiguration& configuration, int index) {
    auto& names = configuration.includeFiles;
    if (index >= 0 && index < static_cast<int>(names.size())) {
        names.erase(names.begin() + index);
    }
}

bool isIncludeFileMissing(const std::string& name, const std::vector<std::string>& available) {
    return std::find(available.begin(), available.end(), name) == available.end();
}

bool isIncludeFileListed(const KeyPadConfiguration& configuration, const std::string& name) {
    const auto& names = configuration.includeFiles;
    return std::find(names.begin(), names.end(), name) != names.end();
}
