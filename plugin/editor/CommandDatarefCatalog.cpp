/*
 * Holds the single catalog in a function-local pointer. getInstance creates it on the first call;
 * destroyInstance deletes it and resets the pointer, so a later getInstance creates a fresh one.
 */
#include "plugin/editor/CommandDatarefCatalog.h"

namespace {
CommandDatarefCatalog*& catalogInstance() {
    static CommandDatarefCatalog* catalog = nullptr;
    return catalog;
}
} // namespace

CommandDatarefCatalog* CommandDatarefCatalog::getInstance() {
    if (catalogInstance() == nullptr) {
        catalogInstance() = new CommandDatarefCatalog();
    }
    return catalogInstance();
}

void CommandDatarefCatalog::destroyInstance() {
    delete catalogInstance();
    catalogInstance() = nullptr;
}
