#pragma once
#include <string>

class ConditionalSpeechSet;
class NewDataRef;

// Two roads to X-Plane's speech: queued messages, all spoken at the start of the next frame,
// and one pending text (the newest composition wins), spoken later in the frame. Main thread.

void queueSpeech(const char* format, ...) __attribute__((format(printf, 1, 2)));
void pumpSpeechQueue();

// Without a number the text itself; with one, the text's "[N]" (spelled) or "[n]" placeholder
// filled, and nothing changes when the text has neither.
void setPendingSpeech(const char* number, const std::string& text);
const std::string& getPendingSpeech();
void clearPendingSpeech();
// Speaks the pending text when there is one and empties it.
void speakPendingSpeech();

// The set's active speech, tested against source (the dataref itself when null), as the pending
// text; nothing when no item applies.
void speakFromSpeechSet(const char* number, ConditionalSpeechSet& set, NewDataRef* dataref,
                        NewDataRef* source);

// A legacy slot's ";"-separated speech list (at most 20 items). With a number: the first item
// with a "[N]" or "[n]" placeholder; without: the first item whose bracketed condition holds for
// the value, else the last item without brackets. Returns the error text of a list it cannot
// use (and says nothing), else an empty text.
std::string setLegacySlotSpeech(const char* number, const std::string& list, int value);
