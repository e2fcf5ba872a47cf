/*
 * Keeps commands by name and runs their handlers. byName_ owns each Command, and handles_ holds
 * the same pointers so that handles coming back from plugins can be checked before use. Handlers
 * are shared_ptrs: dispatch works on a copy of the list, and removal sets removed so that a
 * running dispatch skips them. held counts open begins, which continueHeld turns into continue
 * phases, and runs_ logs the begin and end phases that passed the before-handlers.
 */
#include "xpsim/CommandRegistry.h"

#include "xpsim/CurrentPlugin.h"

#include <algorithm>

namespace xpsim {

Command* CommandRegistry::find(const std::string& name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

// Only pointers that create handed out come back as a Command; any other pointer yields null and
// is never dereferenced.
Command* CommandRegistry::fromHandle(const void* handle) const {
    if (handle == nullptr || handles_.count(handle) == 0) {
        return nullptr;
    }
    return static_cast<Command*>(const_cast<void*>(handle));
}

Command* CommandRegistry::create(const std::string& name, const std::string& description,
                                 XPLMPluginID creator) {
    if (name.empty()) {
        return nullptr;
    }
    // A repeated name answers the existing command; the later description and creator are dropped.
    auto& slot = byName_[name];
    if (!slot) {
        slot = std::make_unique<Command>();
        slot->name = name;
        slot->description = description;
        slot->creator = creator;
        handles_.insert(slot.get());
    }
    return slot.get();
}

// Duplicates are kept: the same callback, side and refcon registered twice run twice and need two
// removals, since removeHandler erases only the first match.
void CommandRegistry::addHandler(Command& command, XPLMCommandCallback_f callback, bool before, void* refcon,
                                 XPLMPluginID plugin) {
    if (callback == nullptr) {
        return;
    }
    auto handler = std::make_shared<CommandHandler>();
    handler->callback = callback;
    handler->before = before;
    handler->refcon = refcon;
    handler->plugin = plugin;
    command.handlers.push_back(std::move(handler));
}

void CommandRegistry::removeHandler(Command& command, XPLMCommandCallback_f callback, bool before,
                                    void* refcon) {
    auto& handlers = command.handlers;
    // Matching ignores the plugin, so the triple alone identifies the handler.
    const auto it = std::find_if(handlers.begin(), handlers.end(), [&](const auto& h) {
        return h->callback == callback && h->before == before && h->refcon == refcon;
    });
    if (it != handlers.end()) {
        (*it)->removed = true; // a dispatch in progress may still hold it
        handlers.erase(it);
    }
}

void CommandRegistry::removeHandlersOf(XPLMPluginID plugin) {
    for (auto& [name, command] : byName_) {
        auto& handlers = command->handlers;
        // Marks before erasing so that a copy held by a running dispatch also skips them.
        for (auto& handler : handlers) {
            if (handler->plugin == plugin) {
                handler->removed = true;
            }
        }
        handlers.erase(
            std::remove_if(handlers.begin(), handlers.end(), [](const auto& h) { return h->removed; }),
            handlers.end());
    }
}

bool CommandRegistry::runHandlers(Command& command, XPLMCommandPhase phase, bool before,
                                  const std::vector<std::shared_ptr<CommandHandler>>& handlers) {
    for (const auto& handler : handlers) {
        if (handler->removed || handler->before != before) {
            continue;
        }
        int goOn = 1;
        {
            // Whatever the callback calls is attributed to the handler's plugin; the scope ends
            // before the answer is checked.
            CurrentPlugin::Scope scope(handler->plugin);
            goOn = handler->callback(&command, phase, handler->refcon);
        }
        if (goOn == 0) {
            return false;
        }
    }
    return true;
}

// Before-handlers, then X-Plane's own handling, then after-handlers; a handler answering 0
// stops the rest. Handlers registered or removed meanwhile take effect with the next phase.
void CommandRegistry::dispatch(Command& command, XPLMCommandPhase phase) {
    // The copy keeps handlers added by a callback out of this phase; removals still apply at once
    // through removed.
    const auto handlers = command.handlers;
    if (!runHandlers(command, phase, true, handlers)) {
        return;
    }
    if (phase != xplm_CommandContinue) {
        runs_.push_back({command.name, phase});
    }
    runHandlers(command, phase, false, handlers);
}

void CommandRegistry::begin(Command& command) {
    // held rises even when a before-handler stops the begin, so the command stays held and gets
    // continue phases until end.
    ++command.held;
    dispatch(command, xplm_CommandBegin);
}

void CommandRegistry::end(Command& command) {
    if (command.held == 0) {
        return; // an end without a begin reaches nobody
    }
    --command.held;
    dispatch(command, xplm_CommandEnd);
}

// held is untouched, so no continue phase falls between the two.
void CommandRegistry::once(Command& command) {
    dispatch(command, xplm_CommandBegin);
    dispatch(command, xplm_CommandEnd);
}

void CommandRegistry::record(const Command& command, const char* kind, XPLMPluginID plugin) {
    journal_.push_back({command.name, kind, plugin});
    if (listener_) {
        // listener_ gets a reference into journal_, which stays valid only until the next
        // push_back.
        listener_(journal_.back());
    }
}

void CommandRegistry::continueHeld() {
    std::vector<Command*> held;
    for (auto& [name, command] : byName_) {
        if (command->held > 0) {
            held.push_back(command.get());
        }
    }
    for (Command* command : held) {
        // Rechecked because a handler run for an earlier command may have ended this one.
        if (command->held > 0) {
            dispatch(*command, xplm_CommandContinue);
        }
    }
}

std::vector<std::string> CommandRegistry::names() const {
    std::vector<std::string> result;
    for (const auto& [name, command] : byName_) {
        result.push_back(name);
    }
    return result;
}

void CommandRegistry::clear() {
    byName_.clear();
    handles_.clear();
    journal_.clear();
    runs_.clear();
    listener_ = nullptr;
}

} // namespace xpsim
