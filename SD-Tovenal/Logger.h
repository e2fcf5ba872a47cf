#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

// The companion's log file "log.txt" in the working folder, rewritten at each start: one line
// per call, "dd-mm-yyyy HH:MM:SS text". Safe from any thread; every line is written whole and
// flushed at once. Outside texts go in through "%s", never as the format.
// The log goes only into a regular file of the folder: when "log.txt" is a link, a pipe or
// anything else, it is left as it is and the lines go to standard error. Writing there never
// waits: a pipe or socket nobody reads drops the lines it cannot take, and once it takes lines
// again one line says how many were dropped; a reader that has gone drops them the same way.
// Whatever a local program makes it log, "log.txt" stays under kMaxLogBytes: a line that would
// take it past them starts the file again, with a line that says so, and is written after it.
class Logger {
  public:
    static constexpr long kMaxLogBytes = 1024 * 1024;

    static void start();
    // The log on standard error alone, for a run that has no folder of its own for log.txt.
    static void startWithoutFile();
    static void stop();
    static void sLogMsg(const char* format, ...) __attribute__((format(printf, 1, 2)));

  private:
    // Under the log's lock: the own log file closed, none open.
    static void closeOwnLog();
    // Under the log's lock: the own log file emptied, and the line that says why.
    static void startOwnLogAgain(const char* stamp);

    static FILE* logFP;
};

// A peer's text as a log line may hold it: its first kMaxLoggedTextBytes, with its length when it
// is longer, each byte that could break the line, act on a terminal or is not UTF-8 escaped as
// \n, \r, \t, \\ or \xHH. Then nobody can write a line of their own into the log.
constexpr size_t kMaxLoggedTextBytes = 200;
std::string loggedText(const std::string& text);
