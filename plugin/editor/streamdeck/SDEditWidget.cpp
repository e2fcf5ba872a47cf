/*
 * Draws the Stream Deck configuration editor window, of which at most one exists, tracked by a
 * static pointer. getInstance creates the window on demand, and the destructor clears the pointer.
 * The document edited is the manager's live configuration, not a copy. Each frame, BuildContents
 * draws exactly one of these: an open page, the wait for the append file dialog, the Selected
 * Append view, or the menu bar and tabs. Saving goes through saveOrAsk, which asks before
 * overwriting a file that failed to load. The later "Ok" writes only if the same document and
 * target file are still current. Revert, Clear and Append first end tests and release held input.
 */
#include "plugin/editor/streamdeck/SDEditWidget.h"

#include "plugin/base/Logging.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/base/Utilities.h"
#include "plugin/config/AircraftConfiguration.h"
#include "plugin/config/ConfigurationSaving.h"
#include "plugin/config/UnloadedFiles.h"
#include "plugin/editor/EditorServices.h"
#include "plugin/streamdeck/StreamDeckManager.h"
#include "plugin/ui/FileDialog.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>

namespace {

constexpr int kSDEditorWidth = 1030;
constexpr int kSDEditorHeight = 550;
const ImVec4 kSDEditorGreen(0.0f, 1.0f, 0.0f, 1.0f);
const ImVec4 kSDEditorRed(1.0f, 0.0f, 0.0f, 1.0f);
const char* const kSDRevertErrorsTitle = "Error(s) in the Tovenal Stream Deck configuration files";

// A reference to the static pointer, so the constructor and destructor can set and clear it.
SDEditWidget*& sdEditorInstance() {
    static SDEditWidget* editor = nullptr;
    return editor;
}

std::string defaultStreamDeckFilePath() {
    return getPluginDirectory() + "Tovenal-SD.json";
}

// The default file is in the plugin directory. The aircraft file path may be empty when no
// aircraft is loaded, a case writeManagerDocument checks.
std::string managerDocumentTarget(bool asDefault) {
    return asDefault ? defaultStreamDeckFilePath() : getAircraftStreamDeckFilePath();
}

// The document the manager runs, into the aircraft's own file or the default one; an "Error" box
// names the file when the write failed. Also the "Ok" of a box, when the window may be gone.
bool writeManagerDocument(bool asDefault) {
    SDConfiguration& document = StreamDeckManager::getInstance()->getConfiguration();
    if (asDefault ? document.saveAsDefault() : document.save(std::string(), false)) {
        return true;
    }
    // Refused before its file was read, or with no aircraft loaded there is no file to name: its
    // line said so, and no fault happened.
    if (document.unread.isSet() || managerDocumentTarget(asDefault).empty()) {
        return false;
    }
    showMessageBox("Error",
                   asDefault ? "Unable to save the default Stream Deck configuration to\n%s"
                             : "Unable to save the Stream Deck configuration to\n%s",
                   managerDocumentTarget(asDefault).c_str());
    return false;
}

// The "Ok" of the box: the document the box was asked about into the file it names; nothing once
// another aircraft or a reload replaced that document.
void writeAskedManagerDocument(std::uint64_t document, bool asDefault, const std::string& target) {
    const SDConfiguration& current = StreamDeckManager::getInstance()->getConfiguration();
    // Both the document's identity and the target path must match what the box was asked about, or
    // nothing is written.
    if (current.document.get() != document || managerDocumentTarget(asDefault) != target) {
        reportAskedDocumentGone(target);
        return;
    }
    writeManagerDocument(asDefault);
}

// A file that did not load is replaced only after the box's "Ok".
bool saveOrAsk(bool asDefault) {
    const std::string target = managerDocumentTarget(asDefault);
    if (!fileDidNotLoad(target)) {
        return writeManagerDocument(asDefault);
    }
    // The document's identity is captured now; the lambda copies it, the flag and the path,
    // because the box's "Ok" runs on a later frame.
    const std::uint64_t document = StreamDeckManager::getInstance()->getConfiguration().document.get();
    askBeforeReplacingUnloadedFile(
        target, [document, asDefault, target] { writeAskedManagerDocument(document, asDefault, target); });
    // Nothing has been written yet, so the save reports failure for this frame.
    return false;
}

} // namespace

SDEditWidget::SDEditWidget(int left, int top, int right, int bottom, int decoration)
    : EditorWindow(left, top, right, bottom, static_cast<XPLMWindowDecoration>(decoration),
                   "Stream Deck Configuration Editor", true) {
    // The pointer is set before the manager's hook is installed, so exists() is true as soon as
    // the hook can run.
    sdEditorInstance() = this;
    manager = StreamDeckManager::getInstance();
    // A press must not move the selection under an open formula page: the page edits the
    // selected definition's formula.
    manager->isFormulaEditorShown = [] { return exists() && sdEditorInstance()->formulaPage != nullptr; };
}

SDEditWidget::~SDEditWidget() {
    // Plugin stop deletes a shown window without hiding it first.
    appendDialog.close();
    // Tracking is released and tests are ended so that nothing keeps running after the window is
    // freed.
    releaseCommandTracking();
    endKeyTest();
    endEncoderTests();
    if (sdEditorInstance() == this) {
        sdEditorInstance() = nullptr;
    }
}

SDEditWidget* SDEditWidget::getInstance() {
    // The constructor stores the new window in the static pointer, which is what this call
    // returns.
    if (sdEditorInstance() == nullptr) {
        newEditorWindow<SDEditWidget>(kSDEditorWidth, kSDEditorHeight,
                                      static_cast<int>(xplm_WindowDecorationRoundRectangle));
    }
    return sdEditorInstance();
}

bool SDEditWidget::exists() {
    return sdEditorInstance() != nullptr;
}

void SDEditWidget::destroyInstance() {
    // The caller's context stays current unless it was the editor's own, which goes with it.
    deleteWindow(sdEditorInstance());
}

SDConfiguration& SDEditWidget::document() {
    return manager->getConfiguration();
}

void SDEditWidget::BuildContents() {
    // The widget counter restarts every frame.
    widgetCounter = 0;
    streamDeckEditorUsed = true;
    // While a page is open it is the whole window.
    if (drawOpenPage()) {
        return;
    }
    // The popup is opened from inside the frame and the request is cleared, so it opens only once
    // per request.
    if (revertRequested) {
        ImGui::OpenPopup("Confirm Revert");
        revertRequested = false;
    }
    drawConfirmRevertPopup();
    // While the file dialog is open, the window shows only the waiting view.
    if (runAppendFileDialog(false)) {
        drawWaitingForFile();
        return;
    }
    if (selectedAppendMode) {
        drawSelectedAppend();
        return;
    }
    drawMenuBar();
    drawTabs();
}

void SDEditWidget::drawTabs() {
    if (!ImGui::BeginTabBar("ConfigurationTabBar")) {
        return;
    }
    if (ImGui::BeginTabItem("Key Definitions", nullptr,
                            tabFlags("Key Definitions", manager->activityKeyPending))) {
        drawKeyDefinitions();
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Encoder Definitions", nullptr,
                            tabFlags("Encoder Definitions", manager->activityEncoderPending))) {
        drawEncoderDefinitions();
        ImGui::EndTabItem();
    }
    // A request brings its tab to the front once.
    manager->activityKeyPending = false;
    manager->activityEncoderPending = false;
    if (ImGui::BeginTabItem("Definition List", nullptr, tabFlags("Definition List", false))) {
        drawDefinitionList();
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Expressive Commands", nullptr, tabFlags("Expressive Commands", false))) {
        drawExpressiveCommands(document().expressiveCommands);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Vistrel Configuration", nullptr, tabFlags("Vistrel Configuration", false))) {
        drawVistrelConfiguration(document().vistrelConfiguration);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Configuration Comments", nullptr, tabFlags("Configuration Comments", false))) {
        // Text-only tabs release command tracking while they are shown.
        releaseCommandTracking();
        drawConfigurationComments();
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Configuration Options", nullptr, tabFlags("Configuration Options", false))) {
        releaseCommandTracking();
        drawConfigurationOptions();
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
    // A requested tab is selected for one frame only, then the request is dropped.
    requestedTab.clear();
}

ImGuiTabItemFlags SDEditWidget::tabFlags(const char* label, bool activityPending) const {
    // For example, requestedTab "Definition List" gives SetSelected to that tab's item; the other
    // tabs get None unless activity is pending.
    return activityPending || requestedTab == label ? ImGuiTabItemFlags_SetSelected : ImGuiTabItemFlags_None;
}

void SDEditWidget::OnHidden() {
    appendDialog.close();
    releaseCommandTracking();
    endDocumentUse();
    // The unsaved-changes warning comes after document use has ended, and hiding the window always
    // deletes it.
    if (document().hasUnsavedChanges()) {
        warnOfUnsavedChanges({"You had made changes to the Stream Deck configuration.\n\nOpen the Stream "
                              "Deck configuration editor again and press Save to save your changes."});
    }
    RequestDelete();
}

// ---- document actions ----

void SDEditWidget::endDocumentUse() {
    releaseDocument();
    endKeyTest();
    endEncoderTests();
}

bool SDEditWidget::saveDocument() {
    return saveOrAsk(false);
}

bool SDEditWidget::saveDocumentAsDefault() {
    return saveOrAsk(true);
}

void SDEditWidget::requestRevert() {
    // Revert is offered only when the aircraft file exists; otherwise the request does nothing.
    if (fileExists(getAircraftStreamDeckFilePath())) {
        revertRequested = true;
    }
}

// Revert, Clear and Append replace what the document holds, expressive commands that keypad keys
// may be running among it: every device lets go first, as a reload does.
bool SDEditWidget::revertDocument() {
    endDocumentUse();
    runEditorService(editorServices().letGoOfHeldInput);
    // When the load fails, the captured log is shown under the revert errors title.
    if (document().load(std::string())) {
        return true;
    }
    showCapturedLog(kSDRevertErrorsTitle);
    return false;
}

void SDEditWidget::clearDocument() {
    endDocumentUse();
    runEditorService(editorServices().letGoOfHeldInput);
    document().save(std::string(), true);
    // Device contexts are reset before the document is emptied.
    manager->resetAllDeviceContexts();
    document().reset();
}

bool SDEditWidget::appendDocumentFile(const std::string& path) {
    endDocumentUse();
    runEditorService(editorServices().letGoOfHeldInput);
    return document().append(path);
}

bool SDEditWidget::loadAppendSource(const std::string& path) {
    // The Selected Append view shows the source.
    DropActiveField();
    appendSource.reset();
    // Fingerprints are made even when the load failed, and are made on both sides so they can be
    // compared.
    const bool loaded = appendSource.load(path);
    // Fingerprints are made only here, where the two are compared.
    appendSource.updateFingerprints();
    document().updateFingerprints();
    return loaded;
}

const char* SDEditWidget::saveItemLabel() const {
    // The label changes when the document came from the default file; either label saves through
    // saveOrAsk(false), to the aircraft's file.
    return manager->getConfiguration().loadedFromDefault ? "Save Aircraft File" : "Save";
}

// ---- menu bar ----

void SDEditWidget::drawMenuBar() {
    if (!ImGui::BeginMenuBar()) {
        return;
    }
    drawFileMenu();
    drawMenuBarStatus();
    ImGui::EndMenuBar();
}

void SDEditWidget::drawFileMenu() {
    if (!ImGui::BeginMenu("File")) {
        return;
    }
    if (ImGui::MenuItem(saveItemLabel())) {
        saveDocument();
    }
    if (ImGui::MenuItem("Save as default")) {
        saveDocumentAsDefault();
    }
    if (ImGui::MenuItem("Revert")) {
        requestRevert();
    }
    if (ImGui::MenuItem("Clear")) {
        clearDocument();
    }
    if (ImGui::MenuItem("Append")) {
        runAppendFileDialog(true);
    }
    if (ImGui::MenuItem("Selected Append")) {
        selectedAppendMode = true;
        runAppendFileDialog(true);
    }
    if (ImGui::MenuItem("Generate Cross Reference")) {
        generateCrossReference();
    }
    ImGui::EndMenu();
}

void SDEditWidget::drawMenuBarStatus() {
    const float width = ImGui::GetWindowWidth();
    // The status text and controls sit at fixed offsets from the window's right edge.
    ImGui::SetCursorPosX(width - 490.0f);
    ImGui::TextUnformatted("Stream Deck Status: ");
    ImGui::SameLine(0.0f, 0.0f);
    if (manager->isConnected()) {
        ImGui::TextColored(kSDEditorGreen, "CONNECTED");
    } else {
        ImGui::TextColored(kSDEditorRed, "NOT CONNECTED");
        HelpTip(
            "Is the Stream Deck software running?\nIs the Tovenal Stream Deck Plugin Installed and at the "
            "correct version?\nIs Stream Deck Support disabled in Tovenal settings?");
    }
    ImGui::SetCursorPosX(width - 210.0f);
    drawActivityCheckbox("When enabled the device, key, or encoder will be selected in the configuration "
                         "editor when a bound key or dial is pressed.");
    if (drawRevertButton("Revert##RevertDocument")) {
        requestRevert();
    }
    if (ImGui::Button("Save##SaveDocument")) {
        saveDocument();
    }
}

bool SDEditWidget::drawConfirmRevertPopup() {
    // The revert runs only once the popup has confirmed it.
    if (confirmedRevert()) {
        revertDocument();
    }
    return ImGui::IsPopupOpen("Confirm Revert");
}

// ---- append dialog ----

bool SDEditWidget::runAppendFileDialog(bool start) {
    // Returns true on every frame the dialog is open, including the frame it finishes. start opens
    // the dialog only when it is not already open.
    if (!appendDialog.isOpen()) {
        if (start) {
            appendDialog.open("Tovenal-SD_", false);
        }
        return false;
    }
    std::string path;
    // Once waiting reports the dialog done, an empty path means it was cancelled.
    if (!appendDialog.waiting(path)) {
        handleAppendDialogResult(path);
    }
    return true;
}

void SDEditWidget::handleAppendDialogResult(const std::string& path) {
    // A cancel also leaves Selected Append mode, so the normal view comes back.
    if (path.empty()) {
        selectedAppendMode = false;
        return;
    }
    if (selectedAppendMode) {
        loadAppendSource(path);
    } else {
        appendDocumentFile(path);
    }
}

void SDEditWidget::closeFileDialogs() {
    appendDialog.close();
    selectedAppendMode = false;
}

// ---- comments and options ----

void SDEditWidget::drawConfigurationComments() {
    // The box fills the window, less fixed margins on the right and bottom.
    const float width = ImGui::GetWindowWidth() - 120.0f;
    const float height = ImGui::GetWindowHeight() - ImGui::GetCursorPosY() - 15.0f;
    ImGui::InputTextMultiline("Comments##ConfigComments", &document().comments, ImVec2(width, height),
                              ImGuiInputTextFlags_AllowTabInput);
}

void SDEditWidget::drawConfigurationOptions() {
    SDConfiguration& configuration = document();
    ImGui::SetNextItemWidth(300.0f);
    ImGui::InputText("Function Name Prefix##NamePrefix", &configuration.prefix);
    if (!configuration.prefix.empty()) {
        ImGui::SameLine();
        if (ImGui::Button("Apply Prefix")) {
            // The name maps are rebuilt because applying the prefix changes function names.
            configuration.applyNamePrefix(configuration.prefix);
            configuration.rebuildNameMaps();
        }
        ImGui::SameLine();
        HelpTip(
            "This will add the prefix to all function names that currently do not have a prefix applied.");
    }
    drawPrefixesInUse();
}

void SDEditWidget::drawPrefixesInUse() {
    SDConfiguration& configuration = document();
    if (configuration.prefixesInUse.empty()) {
        return;
    }
    ImGui::TextUnformatted("Prefixes being used.");
    ImGui::SameLine();
    HelpTip("The Remove button will remove that prefix from any function names that it had been applied to.");
    int row = 0;
    for (const auto& entry : configuration.prefixesInUse) {
        const std::string& prefixInUse = entry.first;
        // The row number keeps prefixes apart that differ only after a "###" of their own.
        ImGui::PushID(row++);
        const bool removeClicked = ImGui::Button(("Remove##RemovePrefix_" + prefixInUse).c_str());
        ImGui::PopID();
        if (removeClicked) {
            // Returning right after the removal keeps the loop from stepping through the container
            // that was just changed.
            const std::string removed = prefixInUse; // the set changes under the loop
            configuration.removeNamePrefix(removed);
            configuration.rebuildNameMaps();
            return;
        }
        ImGui::SameLine();
        ImGui::TextUnformatted(prefixInUse.c_str());
    }
}
