// The catalog's change scan: which listed datarefs changed by a size within the chosen bounds,
// kept listed for keepSeconds, pinned ones for good.
#include "common/Clock.h"
#include "plugin/base/NumericCast.h"
#include "plugin/editor/common/CommandDatarefCatalog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Widened to 64 bits before multiplying, so a large keepSeconds cannot overflow a 32-bit product.
int64_t keepMilliseconds(uint32_t keepSeconds) {
    return static_cast<int64_t>(keepSeconds) * 1000;
}

// Typed bounds are read anew each time; an empty text sets no bound.
bool withinTypedBound(const std::string& text, float value, bool greater) {
    if (text.empty()) {
        return true;
    }
    const double bound = leadingDecimal(text.c_str());
    // Both bounds are strict: a value equal to the typed bound fails the test.
    return greater ? value > bound : value < bound;
}

} // namespace

// The pause time is what keepPausedChangesListed measures each entry's keep window against.
void CommandDatarefCatalog::pauseScan() {
    scanPaused = true;
    pauseTime = getElapsedMilliSeconds();
}

// Emptied baselines make the next scan take fresh ones instead of comparing; pins survive unless
// clearPins is set.
void CommandDatarefCatalog::resetChangeScan(bool clearPins) {
    for (CatalogDataref& entry : datarefs) {
        entry.scanChanged = false;
        entry.scanBaseline.clear();
        if (clearPins) {
            entry.scanPinned = false;
        }
    }
    pauseTime = 0;
    scanPaused = false;
}

void CommandDatarefCatalog::keepPausedChangesListed(int64_t now) {
    for (CatalogDataref& entry : datarefs) {
        // While paused, an entry still inside its keep window at the moment of pausing has its
        // change time moved to now on every scan, so it does not expire during the pause; one
        // already expired at the pause stays out.
        if (entry.scanChanged && pauseTime - entry.scanChangeTime < keepMilliseconds(keepSeconds)) {
            entry.scanChangeTime = now;
        }
    }
}

void CommandDatarefCatalog::takeBaseline(CatalogDataref& entry) {
    // A scalar gets a one-value baseline; an array gets one value per element of its current size,
    // and an array of size zero or less gets none, so the next scan tries again.
    if (!entry.isArray()) {
        entry.scanBaseline.push_back(entry.floatAt(0));
        return;
    }
    const int size = entry.currentArraySize();
    entry.scanBaseline.reserve(static_cast<size_t>(std::max(size, 0)));
    for (int i = 0; i < size; ++i) {
        entry.scanBaseline.push_back(entry.floatAt(i));
    }
}

bool CommandDatarefCatalog::changedEnough(float baseline, float value) const {
    // Both limits are strict and taken as magnitudes. Example: minChange 0.5 and maxChange 10 with
    // baseline 1 accept 3 (difference 2) but not 1.4 (0.4) or 12 (11).
    const float difference = std::fabs(baseline - value);
    return difference > std::fabs(minChange) && difference < std::fabs(maxChange) &&
           withinTypedBound(greaterThanText, value, true) && withinTypedBound(lessThanText, value, false);
}

bool CommandDatarefCatalog::compareWithBaseline(CatalogDataref& entry, int64_t now) {
    if (!entry.isArray()) {
        if (changedEnough(entry.scanBaseline[0], entry.floatAt(0))) {
            entry.scanChanged = true;
            entry.scanChangeTime = now;
        }
        // The baseline is never moved, and a changed entry stays changed until resetChangeScan.
        return entry.scanChanged;
    }
    // Only elements present in all three are compared: at most maxArraySize, the array's current
    // size and the baseline's length, so an array that grew or shrank is not read past either.
    const size_t limit = std::min({static_cast<size_t>(maxArraySize),
                                   static_cast<size_t>(std::max(entry.currentArraySize(), 0)),
                                   entry.scanBaseline.size()});
    for (size_t i = 0; i < limit; ++i) {
        if (changedEnough(entry.scanBaseline[i], entry.floatAt(static_cast<int>(i)))) {
            entry.scanChanged = true;
            entry.scanChangeTime = now;
        }
    }
    return entry.scanChanged;
}

void CommandDatarefCatalog::scanDatarefChanges() {
    const int64_t now = getElapsedMilliSeconds();
    if (scanPaused) {
        keepPausedChangesListed(now);
        return;
    }
    std::vector<CatalogDataref*> pinned;
    std::vector<CatalogDataref*> timed;
    const int64_t keep = keepMilliseconds(keepSeconds);
    for (CatalogDataref& entry : datarefs) {
        // Entries already marked changed skip the comparison; the first scan after a reset only
        // takes baselines and lists nothing new.
        if (!entry.scanChanged) {
            if (entry.scanBaseline.empty()) {
                takeBaseline(entry);
                continue;
            }
            if (!compareWithBaseline(entry, now)) {
                continue;
            }
        }
        // A pinned entry is listed whatever its age; an unpinned one only inside its keep window.
        if (entry.scanPinned) {
            pinned.push_back(&entry);
        } else if (now - entry.scanChangeTime < keep) {
            timed.push_back(&entry);
        }
    }
    // Oldest change first; the stable sort keeps catalog order among equal times. Pinned entries
    // always come before timed ones.
    std::stable_sort(timed.begin(), timed.end(), [](const CatalogDataref* a, const CatalogDataref* b) {
        return a->scanChangeTime < b->scanChangeTime;
    });
    changedDatarefsView = std::move(pinned);
    changedDatarefsView.insert(changedDatarefsView.end(), timed.begin(), timed.end());
}
