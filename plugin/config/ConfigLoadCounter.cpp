#include "plugin/config/ConfigLoadCounter.h"

namespace {

int& loadCounter() {
    static int counter = 0;
    return counter;
}

} // namespace

int getConfigLoadCounter() {
    return loadCounter();
}

void incrementConfigLoadCounter() {
    ++loadCounter();
}
