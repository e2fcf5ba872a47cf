#pragma once
#include "XPLMDataAccess.h"

#include <cstdint>

// While a DatarefReadScope lives, each distinct dataref element is read from X-Plane once: the
// LED refresh and the formula pass read the same few datarefs for thousands of keys. A write
// through NewDataRef forgets every value read, so a formula reading another's result sees the
// new one. Outside a scope every read goes to X-Plane. Main thread only.
class DatarefReadScope {
  public:
    DatarefReadScope();
    ~DatarefReadScope();
    DatarefReadScope(const DatarefReadScope&) = delete;
    DatarefReadScope& operator=(const DatarefReadScope&) = delete;
};

// After a write: the next read in the scope asks X-Plane again.
void forgetDatarefReads();

// The X-Plane reads NewDataRef makes, one element at a time.
int readDatai(XPLMDataRef handle);
float readDataf(XPLMDataRef handle);
double readDatad(XPLMDataRef handle);
float readDatavfElement(XPLMDataRef handle, int index);
int readDataviElement(XPLMDataRef handle, int index);
int readDatabElement(XPLMDataRef handle, int index);

// One element read in a scope, and the value it gave.
struct RecordedRead {
    XPLMDataRef handle = nullptr;
    int index = 0;
    uint8_t kind = 0;
    double value = 0.0;
};

// Keeps the distinct reads made in a scope while it lives, up to a capacity. It is complete when
// they were all kept and nothing else fed the values computed from them (a random draw, a read
// outside a scope): then the same reads giving the same values mean the same results.
class DatarefReadRecording {
  public:
    DatarefReadRecording(RecordedRead* reads, int capacity);
    ~DatarefReadRecording();
    DatarefReadRecording(const DatarefReadRecording&) = delete;
    DatarefReadRecording& operator=(const DatarefReadRecording&) = delete;

    int count() const { return count_; }
    bool complete() const { return complete_; }

    void keep(const RecordedRead& read);
    void markIncomplete() { complete_ = false; }

  private:
    RecordedRead* reads_;
    int capacity_;
    int count_ = 0;
    bool complete_ = true;
    DatarefReadRecording* outer_;
};

// A value was computed from something other than datarefs (a random draw).
void noteUnrepeatableValue();
// In a scope: every read gives now the value recorded.
bool recordedReadsUnchanged(const RecordedRead* reads, int count);
