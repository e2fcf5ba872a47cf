#pragma once
#include "plugin/model/DatarefReadScope.h"

#include <cstdint>

// The dataref reads a light's logic tests last ran on, at which model revision: while the reads
// give the same values and the model is unchanged, the results stand. Revision 0: evaluate again.
struct LedTestInputs {
    static constexpr int kMaxReads = 3;
    uint64_t revision = 0;
    int count = 0;
    RecordedRead reads[kMaxReads];

    // In a DatarefReadScope.
    bool unchangedAt(uint64_t modelRevision) const {
        return revision == modelRevision && recordedReadsUnchanged(reads, count);
    }
};

// What evaluate() returns, its dataref reads kept in `inputs` at `modelRevision` (revision 0 when
// the record is incomplete: too many reads, a random draw). In a DatarefReadScope.
template <typename Evaluate>
auto evaluateRecordingInputs(LedTestInputs& inputs, uint64_t modelRevision, Evaluate&& evaluate) {
    DatarefReadRecording recording(inputs.reads, LedTestInputs::kMaxReads);
    auto results = evaluate();
    inputs.count = recording.count();
    inputs.revision = recording.complete() ? modelRevision : 0;
    return results;
}
