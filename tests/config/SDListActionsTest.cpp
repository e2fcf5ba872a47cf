#include "plugin/streamdeck/SDConfiguration.h"
