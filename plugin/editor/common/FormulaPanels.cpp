// The formula editor and the formula page, shared by every editor.
#include "platform/os/Clipboard.h"
#include "plugin/base/Utilities.h"
#include "plugin/editor/common/BoundedTextField.h"
#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/common/FormulaActions.h"
#include "plugin/editor/common/KeyPadUtilities.h"
#include "plugin/editor/common/Utf8Text.h"
#include "plugin/editor/common/ValueTexts.h"
#include "plugin/model/Formula.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <cstdint>
#include <functional>
#include <string>

namespace {

constexpr float kFormulaNameWidth = 200.0f;
constexpr float kFormulaFormatWidth = 100.0f;
constexpr float kVariableNameWidth = 150.0f;
constexpr float kEditAreaNarrower = 50.0f;
constexpr float kEditAreaButtonsFromRight = 60.0f;
constexpr float kEditAreaButtonWidth = 20.0f;
constexpr float kEditFieldNarrower = 130.0f;
constexpr float kEditFieldLower = 40.0f;
// Passed to drawFinders by drawFormulaView to choose which finder the formula page shows.
constexpr int kFormulaDatarefFinder = 2;
const ImVec4 kFormulaGreen(0.0f, 1.0f, 0.0f, 1.0f);
const ImVec4 kFormulaRed(1.0f, 0.0f, 0.0f, 1.0f);

void formulaStatusText(const FormulaStatus& status) {
    // The text is made valid UTF-8 before ImGui sees it, and "%s" keeps any percent signs in it
    // from being read as format codes.
    const std::string shown = validUtf8(status.text);
    ImGui::TextColored(status.error ? kFormulaRed : kFormulaGreen, "%s", shown.c_str());
}

// The names of one editing area: the expression's or the comments'.
struct EditAreaNames {
    const char* child;
    const char* menu;
    const char* copy;
    const char* cut;
    const char* paste;
    const char* smaller;
    const char* larger;
    const char* field;
};

// ImGui shows only the text before "##" but uses the whole label as the ID, so both areas can show
// "Copy" or "-" without their IDs clashing.
const EditAreaNames kExpressionArea{"FormulaExpression",         "Edit##ExpressionEdit",
                                    "Copy##FormulaCopy",         "Cut##FormulaCut",
                                    "Paste##FormulaPaste",       "-##ExpressionWindowSmaller",
                                    "+##ExpressionWindowLarger", "Expression##FormulaExpression"};
const EditAreaNames kCommentArea{"FormulaComments",          "Edit##FormulaCommentEdit",
                                 "Copy##FormulaCommentCopy", "Cut##FormulaCommentCut",
                                 "Paste##FormulaPaste",      "-##CommentWindowSmaller",
                                 "+##CommentWindowLarger",   "Comments##FormulaComments"};

// A bordered area with an Edit menu, resize buttons and a multi-line field in the fixed font; set
// receives every new text (typed, cut or pasted).
void drawEditArea(const EditAreaNames& names, const Formula& formula, const std::string& text, int& height,
                  ImFont* fixedFont, const std::function<void(const std::string&)>& set) {
    // The child is 50 pixels narrower than the window it sits in, and as tall as the height the
    // editor keeps for this area.
    const float width = ImGui::GetWindowWidth() - kEditAreaNarrower;
    if (ImGui::BeginChild(names.child, ImVec2(width, static_cast<float>(height)), true,
                          ImGuiWindowFlags_MenuBar)) {
        if (ImGui::BeginMenuBar()) {
            if (ImGui::BeginMenu(names.menu)) {
                if (ImGui::MenuItem(names.copy)) {
                    setClipboardText(text);
                }
                if (ImGui::MenuItem(names.cut)) {
                    // Cut first puts the text on the clipboard and then hands an empty string to
                    // set, so the owner applies the emptying the same way as any edit.
                    setClipboardText(text);
                    set("");
                }
                // Paste is greyed out unless the clipboard holds text.
                if (ImGui::MenuItem(names.paste, nullptr, false, os::clipboardHoldsText())) {
                    set(getClipboardText());
                }
                ImGui::EndMenu();
            }
            // The two 20-pixel resize buttons sit 60 pixels from the child's right edge.
            ImGui::SameLine(ImGui::GetWindowWidth() - kEditAreaButtonsFromRight);
            if (ImGui::Button(names.smaller, ImVec2(kEditAreaButtonWidth, 0.0f))) {
                // height refers to the editor's stored height, so the new size holds from the next
                // frame on.
                height = smallerEditArea(height);
            }
            if (ImGui::Button(names.larger, ImVec2(kEditAreaButtonWidth, 0.0f))) {
                height = largerEditArea(height);
            }
            ImGui::EndMenuBar();
        }
        if (fixedFont != nullptr) {
            ImGui::PushFont(fixedFont);
        }
        // The field edits a local copy, so the formula changes only through set, and only on a
        // frame where the text changed.
        std::string edited = text;
        // The field is 130 pixels narrower and 40 pixels lower than the child, which leaves room
        // for the menu bar and the field's label.
        const ImVec2 size(ImGui::GetWindowWidth() - kEditFieldNarrower,
                          ImGui::GetWindowHeight() - kEditFieldLower);
        // AllowTabInput makes Tab insert a tab character instead of moving focus to the next
        // widget.
        if (ImGui::InputTextMultiline(uniqueLabel(&formula, names.field).c_str(), &edited, size,
                                      ImGuiInputTextFlags_AllowTabInput)) {
            set(edited);
        }
        if (fixedFont != nullptr) {
            ImGui::PopFont();
        }
    }
    ImGui::EndChild();
}

void drawFormulaName(Formula& formula) {
    std::string name = formula.getName();
    ImGui::SetNextItemWidth(kFormulaNameWidth);
    const char* label =
        formula.Global ? "Global Formula Name##GlobalFormulaName" : "Expression Name##FormulaName";
    // setName runs only on a frame where the bounded field reports an edit.
    if (boundedInputText(uniqueLabel(&formula, label), name, Formula::kMaxNameLength)) {
        formula.setName(name);
    }
    ImGui::SameLine();
    // A global formula shows the Locked box; any other formula shows Use as Integer instead.
    if (formula.Global) {
        ImGui::Checkbox("Locked", &formula.Locked);
    } else {
        ImGui::Checkbox("Use as Integer", &formula.UseAsInteger);
    }
}

void drawScratchButtons(Formula& formula, Formula& scratch) {
    if (ImGui::Button("Copy Expression")) {
        copyFormulaToScratch(formula, scratch);
    }
    // The paste button is drawn only once the scratch holds something worth pasting.
    if (canPasteFormula(scratch)) {
        ImGui::SameLine();
        if (ImGui::Button("Paste Expression")) {
            pasteFormulaFromScratch(formula, scratch);
        }
    }
}

void drawResultFormat(Formula& formula) {
    std::string format = formula.getFormat();
    ImGui::SetNextItemWidth(kFormulaFormatWidth);
    // CharsDecimal limits typing to the characters ImGui counts as numeric.
    if (boundedInputText(uniqueLabel(&formula, "Format##ResultDataRefFormat"), format,
                         Formula::kMaxFormatLength, ImGuiInputTextFlags_CharsDecimal)) {
        formula.setFormat(format);
    }
}

void drawResultLine(const Formula& formula, const std::string& error) {
    const NewDataRef& result = formula.resultDataref;
    std::string line;
    // A custom-string result shows its stored text. Any other result shows the stored number with
    // six decimals, so 2.5 appears as "Result: 2.500000".
    if (result.isCustomString()) {
        line = "Result: " + validUtf8(result.getCustomString());
    } else {
        char text[64] = {};
        std::snprintf(text, sizeof text, "Result: %f", static_cast<double>(formula.getStoredResult()));
        line = text;
    }
    ImGui::TextUnformatted(line.c_str());
    if (!error.empty()) {
        ImGui::SameLine();
        // Both flags are false, so any error appears as the red ERROR marker, with the text in its
        // tooltip.
        KeyPadUtilities::drawStatusMarker(error, false, false);
    }
}

void drawFormulaResult(KeyPadUtilities& editor, Formula& formula) {
    // A non-global formula shows only its status, with no result dataref to edit.
    if (!formula.Global) {
        formulaStatusText(formulaResultStatus(formula));
        return;
    }
    const bool open = ImGui::TreeNode("Result Dataref (Optional)");
    ImGui::SameLine();
    // The status is drawn beside the tree node whether the node is open or closed.
    formulaStatusText(formulaResultStatus(formula));
    if (!open) {
        return;
    }
    editor.drawDatarefEditor(formula.resultDataref, false, false, true, false, false);
    // The format field appears only while the result dataref is a custom string.
    if (formula.resultDataref.isCustomString()) {
        drawResultFormat(formula);
    }
    ImGui::Separator();
    ImGui::TreePop();
}

void drawFormulaVariables(KeyPadUtilities& editor, Formula& formula) {
    for (std::size_t i = 0; i < formula.variables.size(); ++i) {
        FormulaVariable& variable = formula.variables[i];
        // Each variable gets a name scope built from the formula's id and its position, so equal
        // "Variable i" labels in different formulas stay distinct.
        const WidgetNameScope named(&variable, widgetIdOf(&formula) + "_" + std::to_string(i));
        const bool open = ImGui::TreeNode(("Variable " + std::to_string(i)).c_str());
        ImGui::SameLine();
        formulaStatusText(formulaVariableStatus(variable, open));
        if (!open) {
            continue;
        }
        if (editor.deleteButton(widgetNumberOf(&variable), "Delete")) {
            // Delete only marks the variable; removeDeletedVariables removes it after the loop, so
            // indexes into the vector stay valid during the loop.
            variable.deletePending = true;
        }
        ImGui::SameLine();
        std::string name = variable.getName();
        ImGui::SetNextItemWidth(kVariableNameWidth);
        if (boundedInputText(uniqueLabel(&variable, "Variable Name##VariableName"), name,
                             FormulaVariable::kMaxNameLength)) {
            variable.setName(name);
        }
        const std::string nameBefore = variable.dataref.getName();
        const int indexBefore = variable.dataref.getIndex();
        editor.drawDatarefEditor(variable.dataref, false, false, true, false, false);
        // The name and index are compared with their values from before the dataref editor ran, so
        // the values restart only on a frame where the binding actually changed.
        if (variable.dataref.getName() != nameBefore || variable.dataref.getIndex() != indexBefore) {
            restartVariableValues(variable);
        }
        ImGui::Separator();
        ImGui::TreePop();
    }
    removeDeletedVariables(formula.variables);
}

void drawFormulaExpression(KeyPadUtilities& editor, Formula& formula) {
    ImGui::NewLine();
    if (!ImGui::TreeNode(formula.Global ? "Formula Expression" : "Expression")) {
        return;
    }
    drawEditArea(kExpressionArea, formula, formula.getExpression(), editor.expressionAreaHeight,
                 editor.fixedFont, [&formula](const std::string& text) { formula.setExpression(text); });
    // The error is read after any edit this frame, so it reflects the expression just set.
    const std::string error = formula.getErrorText();
    drawResultLine(formula, error);
    ImGui::TreePop();
}

void drawFormulaComments(KeyPadUtilities& editor, Formula& formula) {
    ImGui::NewLine();
    if (!ImGui::TreeNode("Comments##FormulaCommentsTree")) {
        return;
    }
    drawEditArea(kCommentArea, formula, formula.Comments, editor.commentAreaHeight, editor.fixedFont,
                 [&formula](const std::string& text) { formula.Comments = text; });
    ImGui::TreePop();
}

} // namespace

void KeyPadUtilities::drawFormulaView() {
    Formula* formula = formulaPage;
    if (formula == nullptr) {
        return;
    }
    if (ImGui::Button("Return to Editor")) {
        // Clearing the page returns to the editor from the next frame, and nothing more is drawn
        // this frame.
        formulaPage = nullptr;
        return;
    }
    ImGui::NewLine();
    drawFormulaEditor(*formula);
    drawFinders(kFormulaDatarefFinder);
}

void KeyPadUtilities::drawFormulaEditor(Formula& formula) {
    pushWidgetId(&formula);
    drawFormulaName(formula);
    // Global formulas get no Copy Expression or Paste Expression buttons.
    if (!formula.Global) {
        drawScratchButtons(formula, scratchFormula);
    }
    if (ImGui::Button(uniqueLabel(&formula, "Add New Variable##").c_str())) {
        addFormulaVariable(formula);
    }
    ImGui::Separator();
    ImGui::NewLine();
    drawFormulaResult(*this, formula);
    drawFormulaVariables(*this, formula);
    drawFormulaExpression(*this, formula);
    drawFormulaComments(*this, formula);
    // Closes the ID scope opened by pushWidgetId at the start, after all sections are drawn.
    ImGui::PopID();
}
