/*
 * Holds editor state shared across the formula, finder and value panels, plus small widgets for
 * them. Command tracking in the shared catalog is held while a finder is shown and released when
 * none is, with commandTrackingStarted keeping starts and stops paired. The detail dataref is
 * cached by pointer and looked up again whenever the catalog's list generation moves. Expressive
 * command tries with a dual trigger are queued by name and released on a later frame. The shown
 * command and dataref rows come from KeptFilter objects keyed by generation.
 */
#include "plugin/editor/common/KeyPadUtilities.h"

#include "plugin/editor/EditorServices.h"
#include "plugin/editor/common/CommandDatarefCatalog.h"
#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <algorithm>

namespace {
constexpr float kClipboardButtonWidth = 20.0f;
} // namespace

KeyPadUtilities::KeyPadUtilities() : configurationManager(KeyPadConfigurationManager::getInstance()) {
    scratchFormula.reset(false);
    // Fresh lists for every new editor; a catalog made just now has them already.
    if (CommandDatarefCatalog::exists()) {
        CommandDatarefCatalog::getInstance()->rebuildLists();
    } else {
        CommandDatarefCatalog::getInstance();
    }
}

KeyPadUtilities::~KeyPadUtilities() = default;

void KeyPadUtilities::startCommandTrackingHold(bool rebuild) {
    CommandDatarefCatalog* catalog = CommandDatarefCatalog::getInstance();
    if (rebuild) {
        catalog->rebuildLists();
    }
    catalog->startCommandTracking();
    commandTrackingStarted = true;
}

void KeyPadUtilities::holdCommandTrackingByMode() {
    // When finderMode switches, this starts tracking with freshly rebuilt lists, or releases it;
    // in any other state it does nothing.
    if (finderMode != kNoFinder && !commandTrackingStarted) {
        startCommandTrackingHold(true);
    } else if (finderMode == kNoFinder && commandTrackingStarted) {
        releaseCommandTracking();
    }
}

void KeyPadUtilities::releaseCommandTracking() {
    if (!commandTrackingStarted) {
        return;
    }
    // The flag is cleared before the catalog check, so this editor never tries a second release.
    commandTrackingStarted = false;
    // Plugin stop destroys the catalog before the windows: then there is nothing to release.
    if (CommandDatarefCatalog::exists()) {
        CommandDatarefCatalog::getInstance()->stopCommandTracking();
    }
}

bool KeyPadUtilities::clipboardButton(const std::string& id, bool paste) {
    if (iconFont != nullptr) {
        ImGui::PushFont(iconFont);
    }
    // IsItemHovered below refers to this button, even though the font has already been popped.
    const bool clicked = ImGui::Button(("X##Clipboard_" + id).c_str(), ImVec2(kClipboardButtonWidth, 0.0f));
    if (iconFont != nullptr) {
        ImGui::PopFont();
    }
    if (ImGui::IsItemHovered()) {
        showEditorTooltip(paste ? "Paste From Clipboard" : "Copy to Clipboard");
    }
    return clicked;
}

bool KeyPadUtilities::deleteButton(uint64_t id, const std::string& tooltip) {
    return confirmButton("-", id, iconFont, tooltip);
}

void KeyPadUtilities::drawStatusMarker(const std::string& text, bool warning, bool info) {
    // Warning takes precedence over info, and with neither set the red ERROR marker is drawn.
    if (warning) {
        ImGui::TextColored(ImVec4(1.0f, 1.0f, 0.0f, 1.0f), "(!WARNING)");
    } else if (info) {
        ImGui::TextColored(ImVec4(0.0f, 1.0f, 0.0f, 1.0f), "(!INFO)");
    } else {
        ImGui::TextColored(ImVec4(1.0f, 0.0f, 0.0f, 1.0f), "(!ERROR)");
    }
    if (ImGui::IsItemHovered()) {
        showEditorTooltip(text);
    }
}

void KeyPadUtilities::drawHelpMarker(const std::string& text) {
    ImGui::TextDisabled("(?)");
    if (ImGui::IsItemHovered()) {
        showEditorTooltip(text);
    }
}

void KeyPadUtilities::openDetail(const std::string& name) {
    detailName = name;
    detailEntry = nullptr;
    checkArrayChanges = false;
    // Opening a detail drops the previous entry and its value snapshot, so detailDataref looks the
    // name up afresh.
    valueSnapshot.clear();
}

void KeyPadUtilities::closeDetail() {
    detailName.clear();
    detailEntry = nullptr;
}

CatalogDataref* KeyPadUtilities::detailDataref() {
    if (detailName.empty()) {
        return nullptr;
    }
    CommandDatarefCatalog* catalog = CommandDatarefCatalog::getInstance();
    // The pointer is refreshed whenever the catalog's lists were rebuilt, because the old entry
    // may be gone. If the name is no longer found, the detail closes, so later calls return null
    // at once.
    if (detailEntry == nullptr || detailGeneration != catalog->listGeneration()) {
        detailEntry = catalog->findDataref(detailName);
        detailGeneration = catalog->listGeneration();
        if (detailEntry == nullptr) {
            closeDetail();
        }
    }
    return detailEntry;
}

void KeyPadUtilities::openValueEditor(const NewDataRef& dataref, int element) {
    heldDataref = dataref;
    // Only an array dataref takes the element index, and setIndex's answer becomes the validation
    // text; a scalar keeps its previous validation text.
    if (heldDataref.isArray()) {
        validationText = heldDataref.setIndex(element);
    }
}

void KeyPadUtilities::tryExpressiveCommand(ExpressiveCommand& command) {
    command.evaluate(true);
    if (command.DualTrigger) {
        pendingReleases.push_back(command.Name);
        // Without an ImGui context the try is stamped frame 0. Each later try overwrites the
        // stamp, so all queued releases wait for a frame after the latest try.
        pendingReleaseFrame = ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0;
    }
}

void KeyPadUtilities::releaseTriedExpressiveCommands() {
    if (pendingReleases.empty()) {
        return;
    }
    // Releases run only on a frame after the try: a try in frame 40 returns here in frame 40 and
    // releases in frame 41. Without a context the computed frame never matches, so release happens
    // at once.
    const int frame =
        ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : pendingReleaseFrame + 1;
    if (frame == pendingReleaseFrame) {
        return;
    }
    // Looked up again by name: a reload in between may have replaced or removed the command, having
    // run its release already.
    const std::vector<ExpressiveCommand*> commands = editorExpressiveCommands();
    for (const std::string& name : pendingReleases) {
        const auto found =
            std::find_if(commands.begin(), commands.end(),
                         [&](const ExpressiveCommand* command) { return command->Name == name; });
        if (found != commands.end()) {
            (*found)->releaseTry();
        }
    }
    pendingReleases.clear();
}

const std::vector<uint32_t>& KeyPadUtilities::shownCommandRows() {
    CommandDatarefCatalog* catalog = CommandDatarefCatalog::getInstance();
    // Doubling the generation gives commands and datarefs the same scheme, in which the low bit
    // marks the changes-only view.
    return commandRows.rows(
        catalog->commands,
        [](const CatalogCommand& command) { return command.upperName; }, commandFilter,
        catalog->listGeneration() * 2, false);
}

const std::vector<uint32_t>& KeyPadUtilities::shownDatarefRows() {
    CommandDatarefCatalog* catalog = CommandDatarefCatalog::getInstance();
    // Turning the changes-only view on or off moves the key, for example from 10 to 11 at
    // generation 5, which forces a full pass. While that view is on, listChangesEveryFrame
    // prevents any reuse.
    return datarefRows.rows(
        catalog->shownDatarefs(),
        [](const CatalogDataref* entry) { return entry->upperName; }, datarefFilter,
        catalog->listGeneration() * 2 + (catalog->showChangesOnly ? 1 : 0), catalog->showChangesOnly);
}
