#include "plugin/editor/CommandDatarefCatalog.h"

namespace {
CommandDatarefCatalog*& instance() {
    static CommandDatarefCatalog* catalog = nullptr;
    return catalog;
}
} // namespace

CommandDatarefCatalog* CommandDatarefCatalog::getInstance() {
    if (instance() == nullptr) {
        instance() = new CommandDatarefCatalog();
    }
    return instance();
}

void CommandDatarefCatalog::destroyInstance() {
    delete instance();
    instance() = nullptr;
}
