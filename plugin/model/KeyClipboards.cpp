/*
 * Applies clipboard work to every configuration the manager has open, by index up to its count,
 * and keeps one process-wide key-drag record.
 */
#include "plugin/model/KeyClipboards.h"

#include "plugin/model/KeyPadConfigurationManager.h"

namespace {

template <typename Visit> void forEachOpenConfiguration(Visit visit) {
    KeyPadConfigurationManager& manager = *KeyPadConfigurationManager::getInstance();
    for (int i = 0; i < manager.getConfigurationCount(); ++i) {
        visit(*manager.getConfiguration(i));
    }
}

} // namespace

int countClipboardKeys() {
    int count = 0;
    forEachOpenConfiguration([&](KeyPadConfiguration& c) { count += static_cast<int>(c.copiedKeys.size()); });
    return count;
}

void clearKeyClipboards() {
    forEachOpenConfiguration([](KeyPadConfiguration& c) { c.copiedKeys.clear(); });
}

void clearKeyCopySelection() {
    forEachOpenConfiguration([](KeyPadConfiguration& c) {
        c.copiedKeys.clear();
        for (auto& unit : c.units) {
            // Unit slots may be empty; those are skipped.
            if (!unit)
                continue;
            // Only layers 0 and 1 are cleared.
            for (int layer = 0; layer < 2; ++layer) {
                for (KeyPadKey& key : unit->keys[static_cast<size_t>(layer)]) {
                    key.selected = false;
                }
            }
        }
    });
}

std::array<int, kKeyDragStateSize>& getKeyDragState() {
    // A function-local static, zeroed on first use, then shared by every caller until
    // resetKeyDragState zeroes it again.
    static std::array<int, kKeyDragStateSize> record{};
    return record;
}

void resetKeyDragState() {
    getKeyDragState().fill(0);
}
