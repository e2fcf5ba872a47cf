#include "plugin/streamdeck/SDConfiguration.h"

bool SDConfiguration::loadForCurrentAircraft() {
    return true;
}
