/*
 * Keeps one process-wide set of configuration answers in a function-local static:
 * setConfigurationServices replaces it whole, readers get it by reference, and
 * runConfigurationService skips empty answers.
 */
#include "plugin/config/ConfigurationServices.h"

#include <utility>

namespace {

ConfigurationServices& installed() {
    static ConfigurationServices services;
    return services;
}

} // namespace

void setConfigurationServices(ConfigurationServices services) {
    installed() = std::move(services);
}

const ConfigurationServices& configurationServices() {
    return installed();
}

void runConfigurationService(const std::function<void()>& answer) {
    if (answer) {
        answer();
    }
}
