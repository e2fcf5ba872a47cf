// The Finders panel of every editor and of the finder window: the command finder with its history
// and expressive commands, and the dataref finder with its change scan. Only the rows on screen are
// built; the filtered rows are kept between frames.
#include "plugin/base/Utilities.h"
#include "plugin/editor/EditorServices.h"
#include "plugin/editor/common/CommandDatarefCatalog.h"
#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/common/FinderWidget.h"
#include "plugin/editor/common/IconButtons.h"
#include "plugin/editor/common/KeyPadUtilities.h"
#include "plugin/editor/common/Utf8Text.h"
#include "plugin/editor/common/ValueTexts.h"
#include "plugin/ui/ImGuiContextScope.h"
#include "plugin/ui/RowPlacement.h"

#include "XPLMDisplay.h"
#include "XPLMUtilities.h"

#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kPanelItemWidth = 300.0f;
constexpr float kChildNarrower = 30.0f;
constexpr float kChildLeastHeight = 200.0f;
constexpr float kPinColumn = 56.0f;
constexpr float kNameColumn = 100.0f;
constexpr float kChangeFieldWidth = 75.0f;
// Values shown inline for each dataref; when there are more, a '...' button opens the detail page.
constexpr int kListedElements = 5;
const ImVec4 kWritableGreen(0.0f, 1.0f, 0.0f, 1.0f);

bool filterField(const char* label, std::string& text) {
    // Text longer than kFilterLength is cut after ImGui writes it, so a long pasted filter is
    // trimmed in the same frame.
    const bool edited = ImGui::InputText(label, &text);
    if (text.size() > KeyPadUtilities::kFilterLength) {
        text.resize(KeyPadUtilities::kFilterLength);
    }
    return edited;
}

// Keeps only what a decimal number in plain or scientific notation is written with.
int decimalCharactersOnly(ImGuiInputTextCallbackData* data) {
    const ImWchar c = data->EventChar;
    // A nonzero return makes ImGui drop the typed character; only single characters are checked,
    // so a malformed sequence such as '--1' can still be typed.
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E' ? 0 : 1;
}

void unformattedText(const std::string& text) {
    const std::string shown = validUtf8(text);
    // The end pointer makes ImGui draw exactly size bytes of the repaired text instead of stopping
    // at a zero byte.
    ImGui::TextUnformatted(shown.c_str(), shown.c_str() + shown.size());
}

ImVec2 childSize(float narrower) {
    const ImVec2 available = ImGui::GetContentRegionAvail();
    // Leaves `narrower` pixels free on the right and never goes below kChildLeastHeight: with 150
    // pixels left the child is still 200 tall.
    return ImVec2(available.x - narrower, std::max(available.y, kChildLeastHeight));
}

void runCommandByName(const std::string& name) {
    // A name that X-Plane no longer knows is not run.
    if (XPLMCommandRef command = XPLMFindCommand(name.c_str())) {
        XPLMCommandOnce(command);
    }
}

std::string arrayName(NewDataRef& dataref) {
    if (!dataref.isArray()) {
        return dataref.getName();
    }
    // Example: an array named x with 8 elements is shown as 'x[8]'; byte arrays use their byte
    // count instead of the element count.
    const int size = dataref.isByteArray() ? dataref.getByteArraySize() : dataref.getArraySize();
    char suffix[32] = {};
    std::snprintf(suffix, sizeof suffix, "[%d]", size);
    return dataref.getName() + suffix;
}

} // namespace

void KeyPadUtilities::drawFinders(int mask) {
    releaseTriedExpressiveCommands();
    ImGui::TextUnformatted("Finders");
    // Bit 1 of mask allows the command finder and bit 2 the dataref finder, with 3 allowing both;
    // a finder left selected that the mask no longer allows falls back to none, e.g. mask 2 with
    // the command finder chosen.
    if (mask != 3 && ((finderMode == kCommandFinder && (mask & 1) == 0) ||
                      (finderMode == kDatarefFinder && (mask & 2) == 0))) {
        finderMode = kNoFinder;
    }
    drawFinderChoice(mask);
    // Fields below that do not push their own width are 300 pixels wide; the pop at the end keeps
    // the width stack balanced.
    ImGui::PushItemWidth(kPanelItemWidth);
    if (finderMode == kCommandFinder) {
        drawCommandFinder();
    } else if (finderMode == kDatarefFinder) {
        drawDatarefFinder();
    }
    ImGui::PopItemWidth();
}

void KeyPadUtilities::drawFinderChoice(int mask) {
    ImGui::RadioButton("None##NoFinder", &finderMode, kNoFinder);
    if ((mask & 1) != 0) {
        ImGui::SameLine();
        ImGui::RadioButton("Commands##CommandFinders", &finderMode, kCommandFinder);
    }
    if ((mask & 2) != 0) {
        ImGui::SameLine();
        if (ImGui::RadioButton("Datarefs##DatarefFinders", &finderMode, kDatarefFinder)) {
            // Choosing the dataref finder closes any detail page and drops the held dataref, so it
            // opens on the list.
            closeDetail();
            heldDataref.reset();
        }
    }
    // The pop-out button is offered only while no finder window exists, so inside that window it
    // is never drawn.
    if (!FinderWidget::exists()) {
        ImGui::SameLine();
        if (popOutIconButton(iconFont, "PopOutButton")) {
            // Held across showFinder, which can create a window with its own ImGui context, so
            // drawing after the click goes on in this editor's context.
            const ImGuiContextScope keepContext;
            FinderWidget* finder = showFinder();
            XPLMSetWindowPositioningMode(finder->WindowId(), xplm_WindowPopOut, -1);
        }
    }
}

void KeyPadUtilities::drawCommandFinder() {
    filterField("Filter##CommandFilter", commandFilter);
    ImGui::SameLine();
    ImGui::Checkbox("Show Last Active Commands", &showLastActiveCommands);
    if (showLastActiveCommands) {
        // While the history is shown, the tabbed lists are not drawn; the history is listed
        // unfiltered.
        drawCommandHistory();
        return;
    }
    if (ImGui::BeginChild("CommandFinderChild", childSize(kChildNarrower), true)) {
        if (ImGui::BeginTabBar("CommandFinderTabBar")) {
            if (ImGui::BeginTabItem("Commands")) {
                drawFinderCommandList();
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem("Expressive Commands")) {
                drawExpressiveCommandList();
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
    }
    // EndChild is called whether or not BeginChild returned true, as ImGui requires; the same
    // holds in the dataref list.
    ImGui::EndChild();
}

void KeyPadUtilities::drawCommandHistory() {
    CommandDatarefCatalog* catalog = CommandDatarefCatalog::getInstance();
    if (!catalog->commandHistory.empty()) {
        ImGui::SameLine();
        if (ImGui::Button("Clear Command History")) {
            catalog->clearCommandHistory();
        }
    }
    // Copied: a tried command may end at once and add to the history while it is drawn.
    const std::vector<std::string> history = catalog->commandHistory;
    for (size_t i = 0; i < history.size(); ++i) {
        const std::string& name = history[i];
        if (clipboardButton("ButtonCopyLastCommandToClipboard_" + name, false)) {
            setClipboardText(name);
        }
        ImGui::SameLine();
        // Try ids use the position in the history, so repeated names still get their own Try
        // buttons.
        if (ImGui::Button(("Try##TryCommand_" + std::to_string(i)).c_str())) {
            runCommandByName(name);
        }
        ImGui::SameLine();
        unformattedText(name);
    }
}

void KeyPadUtilities::drawFinderCommandList() {
    CommandDatarefCatalog* catalog = CommandDatarefCatalog::getInstance();
    // rows maps each filtered line to an index into catalog->commands; the clipper asks only for
    // the lines on screen, so a long catalog costs only the visible rows each frame.
    const std::vector<uint32_t>& rows = shownCommandRows();
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(rows.size()));
    while (clipper.Step()) {
        for (int line = clipper.DisplayStart; line < clipper.DisplayEnd; ++line) {
            const uint32_t index = rows[static_cast<size_t>(line)];
            const CatalogCommand& command = catalog->commands[index];
            const std::string name(command.name);
            if (clipboardButton(uniqueLabel(command.commandRef, "Command"), false)) {
                setClipboardText(name);
            }
            ImGui::SameLine();
            // The id uses the catalog index, which does not change when the filter does.
            if (ImGui::Button(("Try##TryCommand_" + std::to_string(index)).c_str())) {
                // Runs the stored command reference directly, whereas the history looks each name
                // up again.
                XPLMCommandOnce(command.commandRef);
            }
            ImGui::SameLine();
            unformattedText(name);
        }
    }
}

void KeyPadUtilities::drawExpressiveCommandList() {
    // Expressive commands are listed in full; the command filter is not applied to them.
    for (ExpressiveCommand* command : editorExpressiveCommands()) {
        if (clipboardButton(uniqueLabel(command, "Expressive"), false)) {
            setClipboardText(command->Name);
        }
        ImGui::SameLine();
        if (ImGui::Button(("Try##TryExpressiveCommand_" + uniqueLabel(command, "Try")).c_str())) {
            tryExpressiveCommand(*command);
        }
        ImGui::SameLine();
        unformattedText(command->Name);
        // A status marker follows only when the command has status text.
        if (!command->statusText.empty()) {
            ImGui::SameLine();
            drawStatusMarker(command->statusText, false, false);
        }
    }
}

void KeyPadUtilities::drawDatarefFinder() {
    // Only one page is drawn, in this order of priority: the value editor while a dataref is held,
    // then an open detail page, then the filtered list.
    if (heldDataref.isValid()) {
        drawValueEditor();
        return;
    }
    if (CatalogDataref* detail = detailDataref()) {
        drawDetailPage(*detail);
        return;
    }
    CommandDatarefCatalog* catalog = CommandDatarefCatalog::getInstance();
    filterField("Filter##DatarefFilter", datarefFilter);
    ImGui::SameLine();
    drawHelpMarker("Enter partial matching text to filter the list.\n\nNote: Green text indicates that the "
                   "dataref is writable. Use the edit icon to change a writable dataref.");
    drawChangeScanLine(*catalog);
    drawChangeScanTiming(*catalog);
    // The scan is called only while the list page is drawn and change checking is on, so it is not
    // run while the value editor or a detail page is open.
    if (catalog->showChangesOnly) {
        catalog->scanDatarefChanges();
    }
    drawDatarefList(*catalog);
}

void KeyPadUtilities::drawChangeScanLine(CommandDatarefCatalog& catalog) {
    // Turning change checking on or off restarts the scan with true; every limit edited below
    // restarts it with false.
    if (ImGui::Checkbox("Check for Changes that are >", &catalog.showChangesOnly)) {
        catalog.resetChangeScan(true);
    }
    ImGui::PushItemWidth(kChangeFieldWidth);
    // Each field stays on the same line only when it and its label fit; otherwise it starts a new
    // line.
    sameLineIfFits(labelledItemWidth(kChangeFieldWidth, "and <"));
    if (ImGui::InputFloat("and <", &catalog.minChange, 0.0f, 0.0f, "%.5f")) {
        // Limits are kept non-negative because the change is measured as an absolute difference:
        // typing -0.5 stores 0.5.
        catalog.minChange = std::fabs(catalog.minChange);
        catalog.resetChangeScan(false);
    }
    sameLineIfFits(
        labelledItemWidth(kChangeFieldWidth, "and after change must optionally be > ##MaxChangeVal"));
    if (ImGui::InputFloat("and after change must optionally be > ##MaxChangeVal", &catalog.maxChange, 0.0f,
                          0.0f, "%.5f")) {
        catalog.maxChange = std::fabs(catalog.maxChange);
        catalog.resetChangeScan(false);
    }
    sameLineIfFits(labelledItemWidth(kChangeFieldWidth, " and optionally <##mustbeGreaterThan"));
    // These two bounds are kept as text, so they can be left empty; the char filter admits only
    // number characters.
    if (ImGui::InputText(" and optionally <##mustbeGreaterThan", &catalog.greaterThanText,
                         ImGuiInputTextFlags_CallbackCharFilter, decimalCharactersOnly)) {
        catalog.resetChangeScan(false);
    }
    sameLineIfFits(kChangeFieldWidth);
    if (ImGui::InputText("##mustBeLessThan", &catalog.lessThanText, ImGuiInputTextFlags_CallbackCharFilter,
                         decimalCharactersOnly)) {
        catalog.resetChangeScan(false);
    }
    ImGui::PopItemWidth();
}

void KeyPadUtilities::drawChangeScanTiming(CommandDatarefCatalog& catalog) {
    if (catalog.showChangesOnly) {
        if (catalog.scanPaused) {
            if (pausePlayIconButton(iconFont, "scannerPlay", true, "Continue Checking for Changes")) {
                catalog.continueScan();
            }
        } else if (pausePlayIconButton(iconFont, "scannerPause", false, "Pause Checking for Changes")) {
            catalog.pauseScan();
        }
        ImGui::SameLine();
    }
    ImGui::TextUnformatted("The change must have occured within the last");
    ImGui::PushItemWidth(kChangeFieldWidth);
    sameLineIfFits(
        labelledItemWidth(kChangeFieldWidth, "seconds and the max size of any array is##persisttime"));
    const uint32_t step = 1;
    // Changing the keep time does not restart the scan, unlike the other scan settings on this
    // panel.
    ImGui::InputScalar("seconds and the max size of any array is##persisttime", ImGuiDataType_U32,
                       &catalog.keepSeconds, &step, nullptr, "%u");
    sameLineIfFits(kChangeFieldWidth);
    if (ImGui::InputScalar("##Max Array Size", ImGuiDataType_U32, &catalog.maxArraySize, &step, nullptr,
                           "%u")) {
        catalog.resetChangeScan(false);
    }
    ImGui::PopItemWidth();
    sameLineIfFits(helpTipWidth());
    drawHelpMarker(
        "When enabled this will check for absolute dataref changes between the two values. Any "
        "detected changes will be shown for the specified nummer of seconds.\n\nSee the User Guide "
        "for a detailed description of how change detection works.");
}

void KeyPadUtilities::drawDatarefList(CommandDatarefCatalog& catalog) {
    if (ImGui::BeginChild("DatarefFinderChild", childSize(kChildNarrower), true)) {
        // rows holds indexes into the catalog's shown datarefs; the screen line number is passed
        // on as the row, which keeps the '...' button ids apart.
        const std::vector<uint32_t>& rows = shownDatarefRows();
        const std::vector<CatalogDataref*>& shown = catalog.shownDatarefs();
        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(rows.size()));
        while (clipper.Step()) {
            for (int line = clipper.DisplayStart; line < clipper.DisplayEnd; ++line) {
                drawDatarefRow(*shown[rows[static_cast<size_t>(line)]], static_cast<uint32_t>(line),
                               catalog.showChangesOnly);
            }
        }
    }
    ImGui::EndChild();
}

void KeyPadUtilities::drawDatarefRow(CatalogDataref& entry, uint32_t row, bool changesOnly) {
    NewDataRef dataref = entry.binding();
    if (clipboardButton(uniqueLabel(&entry, "Dataref"), false)) {
        setClipboardText(dataref.getName());
    }
    const bool writable = dataref.isWritable();
    // Only writable datarefs get the edit icon and the green name.
    if (writable) {
        ImGui::SameLine();
        if (editIconButton(iconFont, uniqueLabel(&entry, "Edit"), "Edit")) {
            openValueEditor(dataref, 0);
        }
    }
    if (changesOnly) {
        // A fixed x places the pin and the name at the same columns on every row, whatever icons
        // came before them.
        ImGui::SameLine(kPinColumn);
        if (lockIconButton(iconFont, uniqueLabel(&entry, "Pin"), entry.scanPinned)) {
            // The pin only flips the entry's flag, and it is offered only while checking for
            // changes.
            entry.scanPinned = !entry.scanPinned;
        }
    }
    ImGui::SameLine(kNameColumn);
    const std::string name = validUtf8(arrayName(dataref));
    // The colour push and pop are guarded by the same flag, so the style stack stays balanced.
    if (writable) {
        ImGui::PushStyleColor(ImGuiCol_Text, kWritableGreen);
    }
    ImGui::TextUnformatted(name.c_str(), name.c_str() + name.size());
    if (writable) {
        ImGui::PopStyleColor();
    }
    ImGui::SameLine();
    drawDatarefValue(dataref, row);
}

void KeyPadUtilities::drawDatarefValue(NewDataRef& dataref, uint32_t row) {
    std::string text;
    // When byteArrayValueText produces a text, it is shown whole and the element listing is
    // skipped.
    if (byteArrayValueText(dataref, text)) {
        unformattedText(text);
        return;
    }
    std::vector<std::string> texts;
    // The index is saved before listing and put back for arrays, so listing the values leaves the
    // selected element as it was.
    const int kept = dataref.getIndex();
    const bool more = listDatarefValues(texts, dataref, kListedElements);
    if (dataref.isArray()) {
        dataref.setIndex(kept);
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        // Example: values 1, 2 and 3 are joined as '1, 2, 3'.
        text += (i == 0 ? "" : ", ") + texts[i];
    }
    unformattedText(text);
    // The '...' button appears only when listDatarefValues reports values beyond the five listed,
    // and it opens the detail page by name.
    if (more) {
        ImGui::SameLine();
        if (ImGui::Button(("...##MoreButton_" + std::to_string(row)).c_str())) {
            openDetail(dataref.getName());
        }
    }
}
