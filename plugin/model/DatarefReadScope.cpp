/*
 * Remembers X-Plane dataref reads while DatarefReadScope objects are nested, and lets a
 * DatarefReadRecording list them. Every read function goes through readOnce. Outside a scope it
 * asks X-Plane and marks the active recording incomplete. Inside one it looks the element up in a
 * table keyed by handle, index and kind, so each element is read once per pass, and it hands the
 * value to the active recording. The outermost scope starts a pass, and forgetDatarefReads starts
 * another mid-scope. Recordings form a stack through outer_, and recordedReadsUnchanged rereads a
 * recording's elements through the same table and compares bits.
 */
#include "plugin/model/DatarefReadScope.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The kind is part of the key, so reading one handle as int and as float gives two entries.
enum class ReadKind : uint8_t { Int, Float, Double, FloatElement, IntElement, ByteElement };

// One remembered read; it counts only when taken in the current pass. Every read type fits a
// double exactly.
struct RememberedRead {
    XPLMDataRef handle = nullptr;
    int index = 0;
    ReadKind kind = ReadKind::Int;
    uint32_t pass = 0;
    double value = 0.0;
};

// Open addressing over the reads of the current pass: an entry of an older pass is free, so
// starting a pass empties the table without touching it. Grows (rarely) when half full.
class RememberedReads {
  public:
    int depth = 0;

    void beginPass() {
        // When the 32-bit counter wraps, entries stamped long ago could look current again, so
        // every entry is wiped and counting restarts at 1.
        if (++pass_ == 0) {
            entries_.assign(entries_.size(), RememberedRead{});
            pass_ = 1;
        }
        used_ = 0;
    }

    template <typename Read> double value(XPLMDataRef handle, int index, ReadKind kind, Read read) {
        if (entries_.empty()) {
            // Allocated on first use. The size stays a power of two (256, then doubled by grow),
            // which home and slotFor rely on when they mask with size - 1.
            entries_.resize(kInitialCapacity);
        }
        RememberedRead& entry = slotFor(handle, index, kind);
        if (entry.pass == pass_) {
            return entry.value;
        }
        const double value = read();
        // The slot may hold an older pass's entry, which is simply overwritten.
        entry = {handle, index, kind, pass_, value};
        // Grows once more than half the slots are used, for example on the 129th new entry of 256
        // slots; the free slots this leaves keep the probe loop in slotFor finite.
        if (++used_ * 2 > entries_.size()) {
            grow();
        }
        return value;
    }

  private:
    static constexpr std::size_t kInitialCapacity = 256;

    std::size_t home(XPLMDataRef handle, int index, ReadKind kind) const {
        auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle));
        // Mixes the handle address, the shifted index and the kind, multiplies, and keeps the high
        // 32 bits masked to the table size.
        bits ^= (static_cast<uint64_t>(static_cast<uint32_t>(index)) << 3) ^ static_cast<uint64_t>(kind);
        bits *= 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(bits >> 32) & (entries_.size() - 1);
    }

    RememberedRead& slotFor(XPLMDataRef handle, int index, ReadKind kind) {
        std::size_t at = home(handle, index, kind);
        while (true) {
            RememberedRead& entry = entries_[at];
            if (entry.pass != pass_ ||
                (entry.handle == handle && entry.index == index && entry.kind == kind)) {
                return entry;
            }
            at = (at + 1) & (entries_.size() - 1);
        }
    }

    void grow() {
        std::vector<RememberedRead> old(entries_.size() * 2);
        // After the swap, entries_ is the new empty table of double size. Only current-pass
        // entries are reinserted, and used_ stays right because their number does not change.
        old.swap(entries_);
        for (const RememberedRead& entry : old) {
            if (entry.pass == pass_) {
                slotFor(entry.handle, entry.index, entry.kind) = entry;
            }
        }
    }

    std::vector<RememberedRead> entries_;
    uint32_t pass_ = 0;
    std::size_t used_ = 0;
};

// At namespace scope rather than function-local: read thousands of times a frame, without the
// guard of a local static. Nothing reads datarefs before main.
RememberedReads rememberedReads;
DatarefReadRecording* recordingInUse = nullptr;

RememberedReads& remembered() {
    return rememberedReads;
}

DatarefReadRecording*& activeRecording() {
    return recordingInUse;
}

template <typename Read> double readOnce(XPLMDataRef handle, int index, ReadKind kind, Read read) {
    RememberedReads& reads = remembered();
    DatarefReadRecording* recording = activeRecording();
    // The read is not kept, so the recording can no longer list everything its results came from.
    if (reads.depth == 0) {
        if (recording != nullptr) {
            recording->markIncomplete();
        }
        return read();
    }
    // Kept even when the table already held the value, so each recording lists every distinct
    // element read while it is active.
    const double value = reads.value(handle, index, kind, read);
    if (recording != nullptr) {
        recording->keep({handle, index, static_cast<uint8_t>(kind), value});
    }
    return value;
}

} // namespace

DatarefReadScope::DatarefReadScope() {
    // Only the outermost scope starts a pass, so nested scopes share remembered values.
    if (remembered().depth++ == 0) {
        remembered().beginPass();
    }
}

DatarefReadScope::~DatarefReadScope() {
    --remembered().depth;
}

void forgetDatarefReads() {
    if (remembered().depth > 0) {
        remembered().beginPass();
    }
}

int readDatai(XPLMDataRef handle) {
    return static_cast<int>(
        readOnce(handle, 0, ReadKind::Int, [handle] { return static_cast<double>(XPLMGetDatai(handle)); }));
}

float readDataf(XPLMDataRef handle) {
    return static_cast<float>(
        readOnce(handle, 0, ReadKind::Float, [handle] { return static_cast<double>(XPLMGetDataf(handle)); }));
}

double readDatad(XPLMDataRef handle) {
    return readOnce(handle, 0, ReadKind::Double, [handle] { return XPLMGetDatad(handle); });
}

float readDatavfElement(XPLMDataRef handle, int index) {
    return static_cast<float>(readOnce(handle, index, ReadKind::FloatElement, [handle, index] {
        float value = 0.0f;
        XPLMGetDatavf(handle, &value, index, 1);
        return static_cast<double>(value);
    }));
}

int readDataviElement(XPLMDataRef handle, int index) {
    return static_cast<int>(readOnce(handle, index, ReadKind::IntElement, [handle, index] {
        int value = 0;
        XPLMGetDatavi(handle, &value, index, 1);
        return static_cast<double>(value);
    }));
}

int readDatabElement(XPLMDataRef handle, int index) {
    return static_cast<int>(readOnce(handle, index, ReadKind::ByteElement, [handle, index] {
        signed char value = 0;
        XPLMGetDatab(handle, &value, index, 1);
        return static_cast<double>(value);
    }));
}

namespace {

double readFromXPlane(XPLMDataRef handle, int index, ReadKind kind) {
    switch (kind) {
    case ReadKind::Int:
        return XPLMGetDatai(handle);
    case ReadKind::Float:
        return static_cast<double>(XPLMGetDataf(handle));
    case ReadKind::Double:
        return XPLMGetDatad(handle);
    case ReadKind::FloatElement: {
        float value = 0.0f;
        XPLMGetDatavf(handle, &value, index, 1);
        return static_cast<double>(value);
    }
    case ReadKind::IntElement: {
        int value = 0;
        XPLMGetDatavi(handle, &value, index, 1);
        return value;
    }
    case ReadKind::ByteElement: {
        signed char value = 0;
        XPLMGetDatab(handle, &value, index, 1);
        return value;
    }
    }
    return 0.0;
}

// Bit for bit: a NaN or a changed sign of zero counts as a change.
bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

DatarefReadRecording::DatarefReadRecording(RecordedRead* reads, int capacity)
    : reads_(reads), capacity_(capacity), outer_(activeRecording()) {
    if (outer_ != nullptr) {
        outer_->markIncomplete();
    }
    activeRecording() = this;
}

DatarefReadRecording::~DatarefReadRecording() {
    // Recordings must end in the reverse order of their start for this stack to stay right.
    activeRecording() = outer_;
}

void DatarefReadRecording::keep(const RecordedRead& read) {
    // A repeated element keeps its first value.
    for (int i = 0; i < count_; ++i) {
        if (reads_[i].handle == read.handle && reads_[i].index == read.index && reads_[i].kind == read.kind) {
            return;
        }
    }
    if (count_ == capacity_) {
        complete_ = false;
        return;
    }
    reads_[count_++] = read;
}

void noteUnrepeatableValue() {
    if (DatarefReadRecording* recording = activeRecording()) {
        recording->markIncomplete();
    }
}

bool recordedReadsUnchanged(const RecordedRead* reads, int count) {
    // Outside a scope the answer is always false, so no caller reuses results built from reads
    // that were not remembered.
    if (remembered().depth == 0) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const RecordedRead& read = reads[i];
        const auto kind = static_cast<ReadKind>(read.kind);
        // Goes through the table rather than readOnce: later reads in the pass reuse these values,
        // but no active recording keeps them.
        const double now = remembered().value(read.handle, read.index, kind, [&read, kind] {
            return readFromXPlane(read.handle, read.index, kind);
        });
        if (!sameBits(now, read.value)) {
            return false;
        }
    }
    return true;
}
