// "Global Formulas": the current configuration's formulas with their live values, copied between
// configurations, reordered by dragging, and traced to the keys that read them.
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/keypad/FormulaTabActions.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <imgui.h>

#include <string>

namespace {

const ImVec4 kFormulaGreen(0.0f, 1.0f, 0.0f, 1.0f);
const ImVec4 kFormulaYellow(1.0f, 1.0f, 0.0f, 1.0f);
const ImVec4 kFormulaRed(1.0f, 0.0f, 0.0f, 1.0f);

// Non-global formulas are evaluated here on every draw, while global ones show whatever result
// they already hold. An error text wins over any value, and a custom-string result is shown as
// text instead of the stored number.
void drawFormulaValue(Formula& formula) {
    if (!formula.Global) {
        formula.evaluate();
    }
    if (!formula.getLastErrorText().empty()) {
        ImGui::TextColored(kFormulaRed, "!ERROR");
        ImGui::SameLine();
        QntImWindow::HelpTip(formula.getLastErrorText().c_str());
    } else if (formula.resultDataref.isCustomString()) {
        ImGui::TextColored(kFormulaGreen, "%s", formula.resultDataref.getCustomString().c_str());
    } else {
        ImGui::TextColored(kFormulaGreen, "%f", formula.getStoredResult());
    }
}

} // namespace

void KeyPadKeyEditWidget::drawGlobalFormulasTab() {
    // Restarts each frame, so the radio IDs built from it in drawFormulaRow come out the same
    // frame after frame.
    widgetCounter = 0;
    KeyPadConfigurationManager* manager = KeyPadConfigurationManager::getInstance();
    KeyPadConfiguration& configuration = manager->getCurrentConfiguration();
    FormulaSet& set = configuration.formulas;
    // Adds and pastes asked for by buttons on an earlier frame are applied here, before anything
    // is drawn, so the list never changes while being iterated.
    if (set.addPending) {
        set.addPendingItem();
        notifyEditedConfiguration();
    }
    runPendingFormulaPaste(set, manager->formulaCopyBuffer);
    // Runs every frame after those edits, so the Used counts and delete buttons reflect the list
    // as it now stands.
    refreshFormulaUses(set, configuration);

    ImGui::BeginChild("Formulas", ImVec2(300.0f, -10.0f), true);
    drawFormulaList(set);
    ImGui::EndChild();

    int width = 0;
    int height = 0;
    WindowSize(width, height);
    ImGui::SameLine();
    // The detail pane takes the window width less 325, e.g. a 1000-pixel window gives 675, beside
    // the 300-wide list.
    ImGui::BeginChild("Formula", ImVec2(static_cast<float>(width - 325), -10.0f), true);
    drawFormulaDetail(set);
    ImGui::EndChild();
}

void KeyPadKeyEditWidget::drawFormulaList(FormulaSet& set) {
    std::vector<Formula>& clipboard = KeyPadConfigurationManager::getInstance()->formulaCopyBuffer;
    if (ImGui::Button(set.getAddLabel().c_str())) {
        // Only sets a flag; the add happens at the top of the next drawGlobalFormulasTab.
        set.addPending = true;
    }
    if (hasTickedFormulas(set)) {
        ImGui::SameLine();
        if (ImGui::Button("Copy##CopyFormulas")) {
            copyTickedFormulas(set, clipboard);
        }
    }
    if (!clipboard.empty()) {
        ImGui::SameLine();
        // The "##PasteFormulas" suffix keeps the button's ID fixed while the count in its label
        // changes, e.g. "Paste 3 Formula(s)".
        const std::string paste = "Paste " + std::to_string(clipboard.size()) + " Formula(s)##PasteFormulas";
        if (ImGui::Button(paste.c_str())) {
            set.pasteRequested = true;
        }
    }
    ImGui::TextUnformatted("Formulas");
    ImGui::SameLine();
    HelpTip(
        "Use the numbered buttons on the left to drag and drop the Formulas to rearrange their precedence "
        "order.\nUse the radio button to select and change the element associated with the formula.");
    ImGui::SameLine();
    ImGui::Checkbox("Expand Formula Names", &expandFormulaNames);
    bool listChanged = false;
    // Stops after the row that changed the list, since later positions may have moved or run past
    // the end.
    for (int position = 0; position < set.itemCount() && !listChanged; ++position) {
        drawFormulaRow(set, position, listChanged);
    }
}

void KeyPadKeyEditWidget::drawFormulaRow(FormulaSet& set, int position, bool& listChanged) {
    Formula& formula = set.items[static_cast<size_t>(position)];
    if (expandFormulaNames) {
        ImGui::TextUnformatted(formula.getName().c_str());
    }
    const std::string number = std::to_string(position);
    ImGui::Button(number.c_str());
    // Each number button is both drag source and drop target; a drop from another row swaps the
    // two positions.
    listDragSource("DND_FORMULAS", &set, documentGeneration, position, "Swap " + number);
    ListDragPayload dragged;
    if (acceptListDrop("DND_FORMULAS", &set, documentGeneration, position, set.items.size(), dragged)) {
        swapFormulas(set, dragged.index, position);
        listChanged = true;
        // After the swap this row's reference holds the other formula, so the rest of the row is
        // not drawn this frame.
        return;
    }
    ImGui::SameLine();
    ImGui::Checkbox(("##SelectFormula_" + uniqueLabel(&formula, "")).c_str(), &formula.selected);
    ImGui::SameLine();
    // A used formula shows its count instead of a delete button, so only unused rows offer
    // deletion, and deleteUnusedFormula checks the count again.
    if (formula.useCount > 0) {
        ImGui::TextColored(kFormulaYellow, "Used (%d)", formula.useCount);
    } else if (confirmButton("-", reinterpret_cast<uintptr_t>(&formula), iconFont, "Delete")) {
        deleteUnusedFormula(set, position);
        listChanged = true;
        // After removal the reference no longer names the deleted formula, so nothing more of this
        // row is drawn.
        return;
    }
    // A fixed x of 125 lines the radio buttons up across rows, whatever width the Used text or
    // delete button takes.
    ImGui::SameLine(125.0f);
    const std::string radio =
        "Formula " + number + "##FormulaElementSelection_" + std::to_string(widgetCounter++);
    if (ImGui::RadioButton(radio.c_str(), set.selectedIndex == position)) {
        set.selectedIndex = position;
    }
    ImGui::SameLine();
    HelpTip(formula.getName().c_str());
    ImGui::SameLine();
    drawFormulaValue(formula);
    if (expandFormulaNames) {
        ImGui::Separator();
    }
}

void KeyPadKeyEditWidget::drawFormulaDetail(FormulaSet& set) {
    // An out-of-range selection leaves the detail pane empty.
    if (!set.isIndex(set.selectedIndex)) {
        return;
    }
    Formula& formula = set.items[static_cast<size_t>(set.selectedIndex)];
    drawFormulaEditor(formula);
    if (ImGui::TreeNode("Where Used##FormulaWhereUsedTree")) {
        // useCount and formulaUseRoles both come from this frame's refresh, so the count and the
        // listed roles agree.
        if (formula.useCount == 0) {
            ImGui::TextColored(kFormulaYellow, "Not Used on any keys");
        } else {
            for (const std::string& role : formulaUseRoles(set.selectedIndex)) {
                ImGui::TextColored(kFormulaGreen, "%s", role.c_str());
            }
        }
        ImGui::TreePop();
    }
    // Finder panel 2 is the same one the key dataref tabs draw.
    drawFinders(2);
}
