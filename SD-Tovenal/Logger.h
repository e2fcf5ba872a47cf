#pragma once
#include <cstdio>

// The companion's log file "log.txt" in the working folder, rewritten at each start: one line
// per call, "dd-mm-yyyy HH:MM:SS text". Safe from any thread; every line is written whole and
// flushed at once. Outside texts go in through "%s", never as the format.
class Logger {
  public:
    static void start();
    static void stop();
    static void sLogMsg(const char* format, ...) __attribute__((format(printf, 1, 2)));

  private:
    static FILE* logFP;
};
