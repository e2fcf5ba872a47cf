#pragma once
#include "XPLMUtilities.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace xpsim {

struct CommandHandler {
    XPLMCommandCallback_f callback = nullptr;
    bool before = false;
    void* refcon = nullptr;
    XPLMPluginID plugin = XPLM_NO_PLUGIN_ID;
    bool removed = false;
};

// A command; its address is the XPLMCommandRef handle, valid until the simulator is reset.
struct Command {
    std::string name;
    std::string description;
    XPLMPluginID creator = XPLM_PLUGIN_XPLANE;
    std::vector<std::shared_ptr<CommandHandler>> handlers; // in registration order
    int held = 0;                                          // begun and not yet ended
};

// One command a plugin invoked, in the order of invocation.
struct JournalEntry {
    std::string command;
    std::string kind; // "once", "begin" or "end"
    XPLMPluginID plugin = XPLM_NO_PLUGIN_ID;
};

// One phase that went through every handler and reached X-Plane's own handling.
struct SimulatorRun {
    std::string command;
    XPLMCommandPhase phase = xplm_CommandBegin;
};

// Commands by name, their handler chains and the journal.
class CommandRegistry {
  public:
    Command* find(const std::string& name) const;
    Command* fromHandle(const void* handle) const;
    Command* create(const std::string& name, const std::string& description, XPLMPluginID creator);

    void addHandler(Command& command, XPLMCommandCallback_f callback, bool before, void* refcon,
                    XPLMPluginID plugin);
    void removeHandler(Command& command, XPLMCommandCallback_f callback, bool before, void* refcon);
    void removeHandlersOf(XPLMPluginID plugin);

    // Invocations; the journal records those a plugin makes.
    void begin(Command& command);
    void end(Command& command);
    void once(Command& command);
    void record(const Command& command, const char* kind, XPLMPluginID plugin);
    // Held commands get their continue phase once per frame.
    void continueHeld();

    const std::vector<JournalEntry>& journal() const { return journal_; }
    void clearJournal() { journal_.clear(); }
    const std::vector<SimulatorRun>& simulatorRuns() const { return runs_; }
    void clearSimulatorRuns() { runs_.clear(); }
    void setJournalListener(std::function<void(const JournalEntry&)> listener) {
        listener_ = std::move(listener);
    }

    std::vector<std::string> names() const;
    void clear();

  private:
    void dispatch(Command& command, XPLMCommandPhase phase);
    bool runHandlers(Command& command, XPLMCommandPhase phase, bool before,
                     const std::vector<std::shared_ptr<CommandHandler>>& handlers);

    std::map<std::string, std::unique_ptr<Command>> byName_;
    std::unordered_set<const void*> handles_;
    std::vector<JournalEntry> journal_;
    std::vector<SimulatorRun> runs_;
    std::function<void(const JournalEntry&)> listener_;
};

} // namespace xpsim
