// The "Definition List" tab and the Selected Append view: every key and dial of the document as
// one row (only the rows in view are built), and the entries of another file copied in.
#include "plugin/base/PluginSettings.h"
#include "plugin/base/Utilities.h"
#include "plugin/config/SettingsFiles.h"
#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/common/IndexCombo.h"
#include "plugin/editor/common/LimitedInput.h"
#include "plugin/editor/streamdeck/SDEditWidget.h"
#include "plugin/editor/streamdeck/SDEncoderEditActions.h"
#include "plugin/editor/streamdeck/SDListActions.h"
#include "plugin/streamdeck/StreamDeckManager.h"

#include <imgui.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// These are pixel widths, and x positions passed to SameLine, that line up the list's columns.
constexpr float kSDListFilterWidth = 300.0f;
constexpr float kSDListSortWidth = 150.0f;
constexpr float kSDListChildMargin = 10.0f;
constexpr float kSDListCopyNameColumn = 183.0f;
constexpr float kSDListCommentsColumn = 310.0f;
constexpr float kSDListNameColumn = 330.0f;
constexpr float kSDListTagColumn = 630.0f;
constexpr float kSDAppendCommentsColumn = 225.0f;
constexpr float kSDAppendNameColumn = 245.0f;
const ImVec4 kSDAppendPathGreen(0.0f, 1.0f, 0.0f, 1.0f);

// Zero-pads to three digits, so 7 gives "007" and 123 gives "123"; larger indices simply print
// wider. Sixteen bytes hold any int.
std::string sdListNumber(int index) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", index);
    return number;
}

// Appending the index to the hidden "##" part keeps the visible text the same on every row while
// each button's ID differs. For example, "Go To##SelectKey_" and 12 give "Go To##SelectKey_12".
std::string sdListLabel(const char* label, int index) {
    return label + std::to_string(index);
}

// What a key row and a dial row differ in.
struct SDListRowKind {
    const char* selectLabel;
    const char* identLabel;
    const char* copyNameLabel;
};

const SDListRowKind kSDKeyRowKind{"Go To##SelectKey_", "Ident##IdentKey_",
                                  "Copy Function Name##CopyFunctionNameKey_"};
const SDListRowKind kSDEncoderRowKind{"Go To##SelectEncoder_", "Ident##IdentEncoder_",
                                      "Copy Function Name##CopyFunctionNameEncoder_"};

void drawSDListColumnTitles() {
    ImGui::SetCursorPosX(kSDListNameColumn);
    ImGui::TextUnformatted("Function Name");
    ImGui::SameLine(kSDListTagColumn);
    ImGui::TextUnformatted("Tag");
}

// The entries' order is the stored sort value: 0 Index, 1 Function Name, 2 Tag.
void drawSDListSortCombo() {
    static const std::vector<std::string> entries{"Index", "Function Name", "Tag"};
    PluginSettings& settings = GlobalSettings();
    const int sortBy = settings.sdDefListSortBy;
    // A stored value outside 0-2, such as 5, shows no selection (-1) rather than a wrong entry.
    const int shown = sortBy >= 0 && sortBy < static_cast<int>(entries.size()) ? sortBy : -1;
    ImGui::SetNextItemWidth(kSDListSortWidth);
    int picked = shown;
    // Settings are written only when the pick differs from the stored value, so reopening the
    // combo and choosing the same entry writes nothing.
    if (drawIndexCombo("Sort By", shown, entries, picked) && picked != sortBy) {
        settings.sdDefListSortBy = picked;
        WriteSettings(std::string());
    }
}

void drawSDListNameColumns(const std::string& comments, const std::string& shownName,
                           const std::string& tag) {
    if (!comments.empty()) {
        ImGui::SameLine(kSDListCommentsColumn);
        KeyPadUtilities::drawHelpMarker(comments);
    }
    ImGui::SameLine(kSDListNameColumn);
    ImGui::TextUnformatted(shownName.c_str());
    ImGui::SameLine(kSDListTagColumn);
    ImGui::TextUnformatted(tag.c_str());
}

// No Ident button is drawn when the definition has no contexts. One press idents every context it
// has.
void drawSDIdentButton(StreamDeckManager& manager, const std::vector<std::string>& contexts,
                       const char* label, int index) {
    if (contexts.empty()) {
        return;
    }
    ImGui::SameLine();
    if (ImGui::Button(sdListLabel(label, index).c_str())) {
        for (const std::string& context : contexts) {
            manager.identContext(context);
        }
    }
}

// One row of either list; the definition is a key or a multi-encoder of the document.
template <typename Definition, typename Move, typename GoTo, typename Clear>
void drawSDListRow(SDEditWidget& editor, std::vector<Definition>& definitions, int index,
                   const SDListRowKind& kind, int duplicateOf, Move move, GoTo goTo, Clear clear) {
    Definition& definition = definitions[static_cast<std::size_t>(index)];
    // The row index scopes every widget ID in the row, so labels such as "Clear" repeat across
    // rows without clashing.
    ImGui::PushID(index);
    const std::string number = sdListNumber(index);
    ImGui::Button(number.c_str());
    // The drag source and the drop target get the same tag, list address and document generation,
    // which ties a payload to this list of this document.
    listDragSource("DND_TESTS", &definitions, editor.documentGeneration, index, "Move " + number);
    ListDragPayload dragged;
    if (acceptListDrop("DND_TESTS", &definitions, editor.documentGeneration, index, definitions.size(),
                       dragged) &&
        move(dragged.index, index)) {
        editor.closePages();
    }
    ImGui::SameLine();
    if (ImGui::Button(sdListLabel(kind.selectLabel, index).c_str())) {
        goTo(index);
    }
    ImGui::SameLine();
    // The confirm button is keyed by the definition's address, so its pending confirmation belongs
    // to that slot.
    if (confirmButton("Clear", reinterpret_cast<uintptr_t>(&definition), nullptr, std::string())) {
        clear(index);
        editor.closePages();
    }
    // Ident and Copy Function Name appear only for named definitions. Unnamed rows show their
    // displayName in the name column instead.
    if (!definition.name.empty()) {
        std::vector<std::string> contexts;
        definition.findContexts(contexts);
        drawSDIdentButton(editor.streamDeckManager(), contexts, kind.identLabel, index);
        ImGui::SameLine(kSDListCopyNameColumn);
        if (ImGui::Button(sdListLabel(kind.copyNameLabel, index).c_str())) {
            setClipboardText(definition.name);
        }
    }
    drawSDListNameColumns(definition.comments,
                          definition.name.empty() ? definition.displayName : definition.name, definition.tag);
    // A negative duplicateOf means no other definition shares this one's function name.
    if (duplicateOf >= 0) {
        ImGui::SameLine();
        KeyPadUtilities::drawStatusMarker(
            "There is a duplicate function name at index: " + std::to_string(duplicateOf), true, false);
    }
    ImGui::PopID();
}

// Draws only the rows the list's visible part shows: a list can hold every key of the document.
template <typename DrawRow> void drawVisibleRows(const std::vector<int>& rows, DrawRow drawRow) {
    // rows holds definition indices in display order, already filtered and sorted. The clipper
    // yields the positions in that list that are visible, and each position is mapped back to a
    // definition index before drawing.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(rows.size()));
    while (clipper.Step()) {
        for (int line = clipper.DisplayStart; line < clipper.DisplayEnd; ++line) {
            drawRow(rows[static_cast<std::size_t>(line)]);
        }
    }
}

void drawSDKeyRows(SDEditWidget& editor, const std::vector<int>& rows) {
    SDConfiguration& document = editor.document();
    StreamDeckManager& manager = editor.streamDeckManager();
    // Duplicate lookup, moves, go-to and clear run only for rows the clipper shows. The lambdas
    // capture the document and the manager by reference for the duration of this call.
    drawVisibleRows(rows, [&](int index) {
        drawSDListRow(
            editor, document.keys, index, kSDKeyRowKind, duplicateKeyIndex(document, index),
            [&](int from, int to) { return moveKey(document, from, to); },
            [&](int key) { goToKey(manager, key); }, [&](int key) { clearKey(document, key); });
    });
}

void drawSDMultiEncoderRows(SDEditWidget& editor, const std::vector<int>& rows) {
    SDConfiguration& document = editor.document();
    StreamDeckManager& manager = editor.streamDeckManager();
    drawVisibleRows(rows, [&](int index) {
        drawSDListRow(
            editor, document.multiEncoders, index, kSDEncoderRowKind,
            duplicateMultiEncoderIndex(document, index),
            [&](int from, int to) { return moveMultiEncoder(document, from, to); },
            [&](int dial) { goToMultiEncoder(manager, dial); },
            [&](int dial) { clearMultiEncoder(document, dial); });
    });
}

// ---- Selected Append ----

struct SDAppendLabels {
    const char* append;
    const char* appendNew;
    const char* replace;
    const char* identical;
};

const SDAppendLabels kSDAppendKeyLabels{"Append##AppendKey_", "Append New##AppendNewKey_",
                                        "Replace##ReplaceKey_", "Keys are identical"};
const SDAppendLabels kSDAppendEncoderLabels{"Append##AppendEncoder_", "Append New##AppendNewEncoder_",
                                            "Replace##ReplaceEncoder_", "Encoders are identical"};
const SDAppendLabels kSDAppendCommandLabels{
    "Append##AppendExpressiveCommand_", "Append New##AppendNewExpressiveCommand_",
    "Replace##ReplaceExpressiveCommand_", "Expressive Commands are identical"};

// kNone means no button was pressed this frame.
enum class SDAppendChoice { kNone, kAppend, kAppendNew, kReplace };

// The buttons of one source entry: Append when the document lacks its Name, else Append New and
// Replace with the note when both are identical.
SDAppendChoice drawSDAppendButtons(const SDAppendLabels& labels, int id, bool present, bool identical) {
    SDAppendChoice choice = SDAppendChoice::kNone;
    ImGui::SameLine();
    if (!present) {
        if (ImGui::Button(sdListLabel(labels.append, id).c_str())) {
            choice = SDAppendChoice::kAppend;
        }
        // When the document lacks the entry's Name, only Append is offered.
        return choice;
    }
    if (ImGui::Button(sdListLabel(labels.appendNew, id).c_str())) {
        choice = SDAppendChoice::kAppendNew;
    }
    ImGui::SameLine();
    if (ImGui::Button(sdListLabel(labels.replace, id).c_str())) {
        choice = SDAppendChoice::kReplace;
    }
    // Identical entries still get both buttons; the marker only notes that a Replace would change
    // nothing.
    if (identical) {
        ImGui::SameLine();
        KeyPadUtilities::drawStatusMarker(labels.identical, false, true);
    }
    return choice;
}

void drawSDAppendNameColumns(const std::string& comments, const std::string& shownName) {
    if (!comments.empty()) {
        ImGui::SameLine(kSDAppendCommentsColumn);
        KeyPadUtilities::drawHelpMarker(comments);
    }
    ImGui::SameLine(kSDAppendNameColumn);
    ImGui::TextUnformatted(shownName.c_str());
}

// The source's keys or dials; present and identical look the entry's Name up in the document.
template <typename Definition, typename Present, typename Identical, typename Append, typename Replace>
void drawSDAppendRows(SDEditWidget& editor, const std::vector<Definition>& sources,
                      const std::vector<int>& rows, const SDAppendLabels& labels, Present present,
                      Identical identical, Append append, Replace replace) {
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(rows.size()));
    while (clipper.Step()) {
        for (int line = clipper.DisplayStart; line < clipper.DisplayEnd; ++line) {
            // line is a position in the filtered list, while index is the entry's place in the
            // source.
            const int index = rows[static_cast<std::size_t>(line)];
            const Definition& source = sources[static_cast<std::size_t>(index)];
            ImGui::PushID(index);
            ImGui::TextUnformatted(sdListNumber(index).c_str());
            const bool inDocument = present(index);
            const SDAppendChoice choice =
                drawSDAppendButtons(labels, index, inDocument, inDocument && identical(index));
            drawSDAppendNameColumns(source.comments, source.name.empty() ? source.displayName : source.name);
            // The ID scope closes before the action runs, so the row is drawn from the state it
            // had before the change.
            ImGui::PopID();
            // Replace overwrites the document's entry; both append buttons take the append path,
            // and asNew is true only for Append New.
            if (choice == SDAppendChoice::kReplace) {
                replace(index);
            } else if (choice != SDAppendChoice::kNone) {
                append(index, choice == SDAppendChoice::kAppendNew);
            }
            // Any change to the document closes the open pages.
            if (choice != SDAppendChoice::kNone) {
                editor.closePages();
            }
        }
    }
}

void drawSDAppendKeys(SDEditWidget& editor) {
    SDConfiguration& document = editor.document();
    // appendSource is the file loaded by loadAppendSource, with its fingerprints made at load
    // time.
    SDConfiguration& source = editor.appendSource;
    drawSDAppendRows(
        editor, source.keys, appendSourceKeyRows(source, editor.filter), kSDAppendKeyLabels,
        [&](int index) { return document.findKey(source.keys[static_cast<std::size_t>(index)].name) >= 0; },
        [&](int index) { return keyIsIdentical(document, source, index); },
        [&](int index, bool asNew) { appendKeyFromSource(document, source, index, asNew); },
        [&](int index) { replaceKeyFromSource(document, source, index); });
}

void drawSDAppendMultiEncoders(SDEditWidget& editor) {
    SDConfiguration& document = editor.document();
    SDConfiguration& source = editor.appendSource;
    drawSDAppendRows(
        editor, source.multiEncoders, appendSourceMultiEncoderRows(source, editor.filter),
        kSDAppendEncoderLabels,
        [&](int index) {
            return document.findMultiEncoder(source.multiEncoders[static_cast<std::size_t>(index)].name) >= 0;
        },
        [&](int index) { return multiEncoderIsIdentical(document, source, index); },
        [&](int index, bool asNew) { appendMultiEncoderFromSource(document, source, index, asNew); },
        [&](int index) { replaceMultiEncoderFromSource(document, source, index); });
}

void drawSDAppendExpressiveCommands(SDEditWidget& editor) {
    SDConfiguration& document = editor.document();
    // The list holds pointers into the append source, already filtered. id is the position in this
    // filtered list, so the numbers shown restart at 000 and shift when the filter changes.
    const std::vector<ExpressiveCommand*> commands =
        appendSourceExpressiveCommands(editor.appendSource, editor.filter);
    for (std::size_t i = 0; i < commands.size(); ++i) {
        ExpressiveCommand& command = *commands[i];
        const int id = static_cast<int>(i);
        // The command's address, not its filtered position, scopes the IDs, so a row's widgets
        // keep their identity as the filter changes.
        ImGui::PushID(&command);
        ImGui::TextUnformatted(sdListNumber(id).c_str());
        const bool present = findExpressiveCommand(document, command.Name) != nullptr;
        const SDAppendChoice choice = drawSDAppendButtons(
            kSDAppendCommandLabels, id, present, present && expressiveCommandIsIdentical(document, command));
        drawSDAppendNameColumns(command.Comments, command.Name);
        ImGui::PopID();
        if (choice == SDAppendChoice::kReplace) {
            replaceExpressiveCommandFromSource(document, command);
        } else if (choice != SDAppendChoice::kNone) {
            appendExpressiveCommandFromSource(document, command, choice == SDAppendChoice::kAppendNew);
        }
        if (choice != SDAppendChoice::kNone) {
            editor.closePages();
        }
    }
}

void drawSDFilterField(std::string& filter, const char* help) {
    ImGui::SetNextItemWidth(kSDListFilterWidth);
    // Typing is capped at KeyPadUtilities::kFilterLength characters.
    inputTextWithTypingLimit("Filter##definitionFilter", filter, KeyPadUtilities::kFilterLength);
    ImGui::SameLine();
    KeyPadUtilities::drawHelpMarker(help);
}

} // namespace

void SDEditWidget::drawDefinitionList() {
    // Both checkboxes feed the SDListFilter below; they choose whether named and unnamed
    // definitions are listed.
    ImGui::Checkbox("Defined Keys and Encoders", &showDefined);
    ImGui::SameLine();
    ImGui::Checkbox("UnDefined Keys and Encoders", &showUndefined);
    ImGui::SameLine();
    drawHelpMarker("Hint: Drag and Drop the three digit index buttons to rearrange the keys and encoders.");
    drawSDFilterField(filter, "Case insensitive filter on function name, tag, and comments");
    ImGui::SameLine();
    drawSDListSortCombo();

    const ImVec2 available = ImGui::GetContentRegionAvail();
    // The child fills the space left, less a 10-pixel margin in each direction.
    ImGui::BeginChild("SDDefinitonChild",
                      ImVec2(available.x - kSDListChildMargin, available.y - kSDListChildMargin), true);
    if (ImGui::BeginTabBar("DefinitionsTabBar")) {
        // The filter and sort order are read once per frame and shared by both tabs. The row lists
        // are rebuilt every frame.
        const SDListFilter shown{showDefined, showUndefined, filter};
        const int sortBy = GlobalSettings().sdDefListSortBy;
        if (ImGui::BeginTabItem("Keys##KeyDefinitions")) {
            drawSDListColumnTitles();
            drawSDKeyRows(*this, definitionListKeyRows(document(), shown, sortBy));
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Encoders##EncoderDefinitions")) {
            drawSDListColumnTitles();
            drawSDMultiEncoderRows(*this, definitionListMultiEncoderRows(document(), shown, sortBy));
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    ImGui::EndChild();
}

void SDEditWidget::drawSelectedAppend() {
    // Leaving drops the loaded source and the mode, then returns so nothing else is drawn this
    // frame.
    if (ImGui::Button("Exit Selected Append")) {
        appendSource.reset();
        selectedAppendMode = false;
        return;
    }
    ImGui::SameLine();
    // The path shown is the source file's, so the user can see which file entries come from.
    ImGui::TextColored(kSDAppendPathGreen, "Appending from: %s", appendSource.filePath.c_str());
    drawSDFilterField(filter, "Case insensitive filter on function name and comments");
    if (!ImGui::BeginTabBar("DefinitionsTabBar")) {
        return;
    }
    if (ImGui::BeginTabItem("Keys##KeyDefinitions")) {
        drawSDAppendKeys(*this);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Encoders##EncoderDefinitions")) {
        drawSDAppendMultiEncoders(*this);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Expressive Commands##ExpressiveCommands")) {
        drawSDAppendExpressiveCommands(*this);
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}
