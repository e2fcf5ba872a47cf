/*
 * A function-local counter starting at 1 that only ever increases.
 */
#include "plugin/model/KeyModelRevision.h"

namespace {

uint64_t& revision() {
    static uint64_t count = 1;
    return count;
}

} // namespace

uint64_t keyModelRevision() {
    return revision();
}

void noteKeyModelEdit() {
    ++revision();
}
