#pragma once
#include <string>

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
