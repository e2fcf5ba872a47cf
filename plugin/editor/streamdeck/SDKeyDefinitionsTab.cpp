// The "Key Definitions" tab of the Stream Deck editor, and the dataref, conditional commands and
// background panels that the dial tabs share. Changes go through SDKeyEditActions.
#include "plugin/editor/common/CommandListActions.h"
#include "plugin/editor/common/DatarefFieldActions.h"
#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/common/IndexCombo.h"
#include "plugin/editor/common/LimitedInput.h"
#include "plugin/editor/streamdeck/SDEditWidget.h"
#include "plugin/editor/streamdeck/SDKeyEditActions.h"
#include "plugin/streamdeck/StreamDeckManager.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kDatarefFinderOnly = 2;
constexpr float kKeyChoiceWidth = 250.0f;
constexpr float kKeyIndexWidth = 75.0f;
constexpr float kTestButtonSize = 100.0f;
constexpr float kBackgroundPreviewHeight = 100.0f;
constexpr float kSpeechFieldWidth = 350.0f;

const std::vector<std::string>& sdBackgroundModeNames() {
    // The combo index is the mode value itself, so this order follows the modes from kNoImage to
    // kTwoImages.
    static const std::vector<std::string> names{"None", "Single", "Dual"};
    return names;
}

const std::string& keyChoiceText(const SDKeyDefinition& key) {
    return key.name.empty() ? key.displayName : key.name;
}

// A combo row whose identifier is its index and whose text is drawn as it is, so names such as
// "%n", "##" or two equal names neither misdraw nor pick the wrong row.
bool indexedSelectable(int index, const std::string& text, bool selected) {
    // The row's identity comes from its index, so two keys with equal names stay distinct rows.
    ImGui::PushID(index);
    const bool picked = ImGui::Selectable("##KeyChoiceRow", selected);
    ImGui::PopID();
    // The text is drawn with AddText at the row's corner. AddText reads no format codes and hides
    // nothing after "##".
    ImGui::GetWindowDrawList()->AddText(ImGui::GetItemRectMin(), ImGui::GetColorU32(ImGuiCol_Text),
                                        text.c_str(), text.c_str() + text.size());
    return picked;
}

// A combo's preview text inside its frame, left of the arrow button.
void drawComboPreview(ImDrawList* drawList, ImVec2 origin, float width, const std::string& text) {
    const float frameHeight = ImGui::GetFrameHeight();
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    // The clip ends one frame height short of the right edge, where the arrow button sits.
    const ImVec2 clipMax(origin.x + width - frameHeight, origin.y + frameHeight);
    drawList->PushClipRect(origin, clipMax, true);
    drawList->AddText(ImVec2(origin.x + padding.x, origin.y + padding.y), ImGui::GetColorU32(ImGuiCol_Text),
                      text.c_str(), text.c_str() + text.size());
    drawList->PopClipRect();
    // The text goes through "%s", so ImGui logging also captures the preview without reading
    // format codes from it.
    ImGui::LogText("%s", text.c_str());
}

// The text inside the last item's frame, clipped to it.
void drawTextInLastItem(const std::string& text) {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    // The clip keeps a long title inside the button.
    drawList->PushClipRect(min, max, true);
    drawList->AddText(ImVec2(min.x + padding.x, min.y + padding.y), ImGui::GetColorU32(ImGuiCol_Text),
                      text.c_str(), text.c_str() + text.size());
    drawList->PopClipRect();
}

void drawImageOfHeight(const ImageReference& image, float height) {
    // Nothing is drawn without a texture. A height check also avoids dividing by zero.
    if (image.textureId == 0 || image.height <= 0) {
        return;
    }
    // The width keeps the aspect ratio: a 200 by 50 image at height 100 is 400 wide.
    const float width = static_cast<float>(image.width) / static_cast<float>(image.height) * height;
    ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(image.textureId)),
                 ImVec2(width, height));
}

// Beside the logic test list, as wide as the window less 275 pixels and 10 above its bottom.
ImVec2 conditionalRegionSize() {
    const float width = std::min(ImGui::GetWindowSize().x - 275.0f, ImGui::GetContentRegionAvail().x);
    // ImGui treats a zero or negative child size as "stretch", so each side is kept at 1 pixel or
    // more.
    return ImVec2(std::max(width, 1.0f), std::max(ImGui::GetContentRegionAvail().y - 10.0f, 1.0f));
}

// The pointers lead into items and hold only until that container changes size. Callers build the
// list after applying pending additions.
template <class Items> std::vector<LogicTest*> testsOf(Items& items) {
    std::vector<LogicTest*> tests;
    tests.reserve(items.size());
    for (auto& item : items) {
        tests.push_back(&item.test);
    }
    return tests;
}

} // namespace

void SDEditWidget::drawKeyDefinitions() {
    SDConfiguration& doc = document();
    drawKeyChoice(doc);
    // The key is fetched after drawKeyChoice, because the choice can change the selection.
    SDKeyDefinition& key = selectedKeyOf(doc);
    // When the selection moved away from the key under test, that test ends and its key is
    // released.
    if (testedKey != nullptr && testedKey != &key) {
        endKeyTest();
    }
    offerLongPress(key.conditionalCommands);
    ImGui::SameLine();
    drawKeyNameLine(doc, key);
    drawKeyButtons(doc, key);
    const ImVec2 available = ImGui::GetContentRegionAvail();
    if (ImGui::BeginChild("SDKeyDetailChild", ImVec2(available.x - 10.0f, available.y - 10.0f), true)) {
        drawKeyDetailTabs(selectedKeyOf(doc));
    } else {
        endKeyTest();
    }
    // EndChild is called whether or not BeginChild returned true, as ImGui requires.
    ImGui::EndChild();
}

void SDEditWidget::drawKeyChoice(SDConfiguration& doc) {
    selectedKeyOf(doc); // clamps a selection a file or an Activity press left outside the keys
    // InputScalar edits an unsigned copy.
    uint32_t index = static_cast<uint32_t>(doc.selectedKey);
    const uint32_t step = 1;
    ImGui::SetNextItemWidth(kKeyIndexWidth);
    if (ImGui::InputScalar("Key Index##KeyIndex_", ImGuiDataType_U32, &index, &step, nullptr, "%u")) {
        // Typed or stepped values above the last key are capped at kKeyCount - 1.
        selectKey(doc, static_cast<int>(std::min<uint32_t>(index, SDConfiguration::kKeyCount - 1)));
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(kKeyChoiceWidth);
    // The preview is drawn by us: ImGui would hide whatever follows a "##" in a name.
    const ImVec2 frameOrigin = ImGui::GetCursorScreenPos();
    ImDrawList* frameDrawList = ImGui::GetWindowDrawList();
    // An empty preview is passed, and the real text is drawn over the frame just after.
    const bool open = ImGui::BeginCombo("Key / Function", "");
    // The preview is drawn whether or not the combo is open, at the origin captured before
    // BeginCombo.
    drawComboPreview(frameDrawList, frameOrigin, kKeyChoiceWidth, keyChoiceText(selectedKeyOf(doc)));
    if (!open) {
        // EndCombo belongs only to an open combo, so a closed one returns here.
        return;
    }
    for (int i = 0; i < SDConfiguration::kKeyCount; ++i) {
        if (indexedSelectable(i, keyChoiceText(doc.keys[static_cast<std::size_t>(i)]),
                              i == doc.selectedKey)) {
            selectKey(doc, i);
        }
    }
    ImGui::EndCombo();
}

void SDEditWidget::drawKeyNameLine(SDConfiguration& doc, SDKeyDefinition& key) {
    const int index = doc.selectedKey;
    // The field edits a copy, and renameKey runs only on frames where the text changed.
    std::string name = key.name;
    ImGui::SetNextItemWidth(kKeyChoiceWidth);
    if (ImGui::InputText(uniqueLabel(&key, "Function##FunctionName_").c_str(), &name)) {
        renameKey(doc, index, name);
    }
    // keepKeyPrefix runs every frame, not only while typing.
    if (keepKeyPrefix(doc, index)) {
        ImGui::ClearActiveID(); // the field would write its own copy of the old name back
    }
    const int duplicate = duplicateKeyIndex(doc, index);
    if (duplicate >= 0) {
        ImGui::SameLine();
        drawStatusMarker("There is a duplicate key name at index: " + std::to_string(duplicate), true, false);
    }
}

void SDEditWidget::drawKeyButtons(SDConfiguration& doc, SDKeyDefinition& key) {
    const int index = doc.selectedKey;
    // Add Prefix and its SameLine appear only when a prefix is offered, so no gap is left
    // otherwise.
    if (offersKeyPrefix(doc, index)) {
        if (ImGui::Button("Add Prefix")) {
            addKeyPrefix(doc, index);
        }
        ImGui::SameLine();
    }
    if (ImGui::Button("Copy Key")) {
        copyKey(doc, index, copiedKey);
    }
    if (offersKeyPaste(copiedKey)) {
        ImGui::SameLine();
        if (ImGui::Button("Paste Key")) {
            // A held test key is released and pages closed before the key's definition is
            // replaced.
            endKeyTest();
            closePages();
            pasteKey(doc, index, copiedKey);
        }
    }
    ImGui::SameLine();
    if (confirmButton("Clear", static_cast<uint64_t>(index), nullptr, "")) {
        // As with Paste, the test is ended and pages closed before the key is cleared.
        endKeyTest();
        closePages();
        clearKey(doc, index);
    }
    std::vector<std::string> contexts;
    // Contexts are looked up only while the manager is connected. Ident appears only when at least
    // one context was found.
    if (manager->isConnected()) {
        key.findContexts(contexts);
    }
    if (!contexts.empty()) {
        ImGui::SameLine();
        if (ImGui::Button(uniqueLabel(&key, "Ident##IdentKey_").c_str())) {
            // Each context found is identified.
            for (const std::string& context : contexts) {
                manager->identContext(context);
            }
        }
    }
}

void SDEditWidget::drawKeyDetailTabs(SDKeyDefinition& key) {
    bool testTabOpen = false;
    if (ImGui::BeginTabBar("KeysTabBar")) {
        // The tab named in requestedKeyDetailTab is forced selected. The request is cleared after
        // the bar, so it acts for one frame only.
        const auto flags = [this](const char* label) {
            return requestedKeyDetailTab == label ? ImGuiTabItemFlags_SetSelected : ImGuiTabItemFlags_None;
        };
        if (ImGui::BeginTabItem("Logic Dataref", nullptr, flags("Logic Dataref"))) {
            drawDatarefTab(false, key.logicDataref);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Commands", nullptr, flags("Commands"))) {
            drawConditionalCommands(key.conditionalCommands, key.logicDataref);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Numeric Dataref", nullptr, flags("Numeric Dataref"))) {
            drawDatarefTab(true, key.numericDataref);
            ImGui::EndTabItem();
        }
        // The Numeric Speech tab appears only for a valid numeric dataref.
        if (key.numericDataref.isValid() &&
            ImGui::BeginTabItem("Numeric Speech", nullptr, flags("Numeric Speech"))) {
            releaseCommandTracking();
            drawSpeechSet(key.numericDataref.speechSet, key.logicDataref);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Background Image", nullptr, flags("Background Image"))) {
            drawBackgroundImages(key.backgrounds, key.logicDataref);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Lines", nullptr, flags("Lines"))) {
            drawKeyLabels(key.conditionalLines, key.logicDataref);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Key Comments / Tag", nullptr, flags("Key Comments / Tag"))) {
            drawKeyCommentsAndTag(key);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Test Key", nullptr, flags("Test Key"))) {
            testTabOpen = true;
            releaseCommandTracking();
            drawKeyTest(key);
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    requestedKeyDetailTab.clear();
    // When the Test Key tab is not shown this frame, the key and encoder tests end and the shared
    // button and touch state goes back to up. Returning to the tab then starts with nothing held.
    if (!testTabOpen) {
        endKeyTest();
        endEncoderTests();
        testButtonDown = false;
        touchTestDown = false;
        touchTestStart = 0;
    }
}

void SDEditWidget::drawKeyCommentsAndTag(SDKeyDefinition& key) {
    releaseCommandTracking();
    ImGui::InputText(uniqueLabel(&key, "Tag##KeyTag_").c_str(), &key.tag);
    ImGui::SameLine();
    drawHelpMarker("A simple text tag you can use to group your controls for filtering and sorting in the "
                   "definition lists.");
    // The comment box takes the window width less 120 and the remaining height less 15, each at
    // least 1 pixel.
    const float width = ImGui::GetWindowSize().x - 120.0f;
    const float height = ImGui::GetContentRegionAvail().y - 15.0f;
    ImGui::InputTextMultiline(uniqueLabel(&key, "Comments##KeyComment_").c_str(), &key.comments,
                              ImVec2(std::max(width, 1.0f), std::max(height, 1.0f)),
                              ImGuiInputTextFlags_AllowTabInput);
}

void SDEditWidget::drawDatarefTab(bool numeric, NewDataRef& dataref) {
    holdCommandTrackingByMode();
    drawDatarefEditor(dataref, numeric, false, false, false, true);
    if (numeric) {
        // Only the numeric dataref has slave datarefs.
        drawSlaveDatarefs(dataref);
    }
    drawFinders(kDatarefFinderOnly);
}

void SDEditWidget::drawSlaveDatarefs(NewDataRef& master) {
    ImGui::NewLine();
    if (ImGui::Button("Add a Slave Dataref")) {
        addSlaveDataref(master);
    }
    ImGui::SameLine();
    drawHelpMarker("Slave datarefs will be updated with the same value as the master when the master is "
                   "incremented or set");
    for (std::size_t i = 0; i < master.slaveDatarefs.size(); ++i) {
        NewDataRef& slave = master.slaveDatarefs[i];
        // The button's identifier comes from the slave's address, so each slave's button is
        // distinct within this frame.
        if (deleteButton(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&slave)), "Delete")) {
            deleteSlaveDataref(master, static_cast<int>(i));
            return; // the later slaves moved up; they are drawn next frame
        }
        ImGui::SameLine();
        drawDatarefEditor(slave, false, true, false, false, false);
        if (slave.isValid() && !slave.isWritable()) {
            ImGui::SameLine();
            drawStatusMarker("The slave dataref must be writable", false, false);
        }
    }
}

void SDEditWidget::drawConditionalCommands(KeyPadConditionalCommandSet& commands,
                                           ExpressiveDataref& logicDataref) {
    // A pending addition is applied before the test pointers are gathered, so the pointers cover
    // the new item.
    if (commands.addPending) {
        commands.addPendingItem();
    }
    std::vector<LogicTest*> tests = testsOf(commands.items);
    drawLogicTestList(tests, commands, logicDataref);
    ImGui::SameLine();
    if (ImGui::BeginChild("ConditionalCommands", conditionalRegionSize(), true) &&
        commands.isIndex(commands.selectedIndex)) {
        drawConditionalCommandItem(commands.items[static_cast<std::size_t>(commands.selectedIndex)],
                                   logicDataref);
    }
    ImGui::EndChild();
}

void SDEditWidget::drawConditionalCommandItem(ConditionalCommandItem& item, ExpressiveDataref& logicDataref) {
    if (ImGui::Button("Copy Conditional Command")) {
        scratchConditionalCommand = item;
    }
    if (offersCommandPaste(scratchConditionalCommand)) {
        ImGui::SameLine();
        if (ImGui::Button("Paste##PasteConditionalCommand")) {
            // Paste overwrites the whole item, its logic test included.
            item = scratchConditionalCommand;
        }
    }
    drawLogicTestEditor(item.test, logicDataref, false);
    // The Long Press checkbox appears only when longPressOffered was set beforehand, for example
    // by applyDialPressRules for dials.
    if (item.longPressOffered) {
        bool enabled = item.hasLongPress;
        if (ImGui::Checkbox(uniqueLabel(&item, "Enable Long Press##EnableLongPress_").c_str(), &enabled)) {
            setEnableLongPress(item, enabled);
        }
    }
    // Without a long press, the commands are drawn directly. With one, short and long press each
    // get their own tab.
    if (!item.hasLongPress) {
        drawCommandsAndSpeech(item.commandSet);
        return;
    }
    if (!ImGui::BeginTabBar("ShortLongPressTabBar")) {
        return;
    }
    if (ImGui::BeginTabItem("Short Press Commands")) {
        drawCommandsAndSpeech(item.commandSet);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Long Press Commands")) {
        drawCommandsAndSpeech(item.longPressCommandSet);
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}

void SDEditWidget::drawCommandsAndSpeech(CommandSet& set) {
    // A failed BeginTabBar returns without EndTabBar, which ImGui expects.
    if (!ImGui::BeginTabBar("CommandsAndSpeech")) {
        return;
    }
    if (ImGui::BeginTabItem("Commands")) {
        drawCommandList(set.commands);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Speech")) {
        ImGui::SetNextItemWidth(kSpeechFieldWidth);
        // Speech text is bounded by kMaxSpeechTextLength while typing.
        inputTextWithTypingLimit(uniqueLabel(&set, "Speech##Speech_").c_str(), set.staticSpeech,
                                 kMaxSpeechTextLength);
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}

void SDEditWidget::drawBackgroundImages(KeyPadColorSet& backgrounds, ExpressiveDataref& logicDataref) {
    if (backgrounds.addPending) {
        backgrounds.addPendingItem();
    }
    std::vector<LogicTest*> tests = testsOf(backgrounds.items);
    drawLogicTestList(tests, backgrounds, logicDataref);
    ImGui::SameLine();
    // The paste is deferred until the child has ended, because its widgets pointed into the item
    // the paste replaces.
    bool pasteAsked = false;
    if (ImGui::BeginChild("FlashingColor", conditionalRegionSize(), true) &&
        backgrounds.isIndex(backgrounds.selectedIndex)) {
        ColorItem& item = backgrounds.items[static_cast<std::size_t>(backgrounds.selectedIndex)];
        if (ImGui::Button("Copy BackGround Image")) {
            copiedBackground = item;
        }
        if (offersBackgroundPaste(copiedBackground)) {
            ImGui::SameLine();
            pasteAsked = ImGui::Button("Paste BackGround Image");
        }
        drawBackgroundItem(backgrounds, item, logicDataref);
    }
    ImGui::EndChild();
    if (pasteAsked) { // after the child: its widgets pointed into the item
        pasteBackground(backgrounds, copiedBackground);
    }
}

void SDEditWidget::drawBackgroundItem(KeyPadColorSet& backgrounds, ColorItem& item,
                                      ExpressiveDataref& logicDataref) {
    drawLogicTestEditor(item.test, logicDataref, false);
    // The image mode is offered only for sets marked backgroundSet.
    if (!backgrounds.backgroundSet) {
        return;
    }
    ImGui::SetNextItemWidth(100.0f);
    int picked = 0;
    // A mode outside the known range is passed as -1, not as an index into the names.
    const int shown =
        item.backgroundImageMode >= ColorItem::kNoImage && item.backgroundImageMode <= ColorItem::kTwoImages
            ? item.backgroundImageMode
            : -1;
    if (drawIndexCombo("Background Image Mode", shown, sdBackgroundModeNames(), picked)) {
        setKeyBackgroundMode(item, picked);
    }
    ImGui::SameLine();
    drawHelpMarker("Use Dual Mode to flash between two images.");
    // None, or an out-of-range mode, draws no image tabs.
    if (item.backgroundImageMode <= ColorItem::kNoImage || item.backgroundImageMode > ColorItem::kTwoImages ||
        !ImGui::BeginTabBar("Flashing Image Tabs")) {
        return;
    }
    // There is one tab per image the mode uses: first the primary image, then the flashing one.
    for (int tab = 0; tab < item.backgroundImageMode; ++tab) {
        ImageReference& image = tab == 0 ? item.imageReference : item.flashingImageReference;
        if (ImGui::BeginTabItem(tab == 0 ? "Primary Image" : "Flashing Image")) {
            drawImageOfHeight(image, kBackgroundPreviewHeight);
            drawImageSelector(image);
            ImGui::EndTabItem();
        }
    }
    ImGui::EndTabBar();
}

void SDEditWidget::drawKeyTest(SDKeyDefinition& key) {
    // The hook is added once. At EndFramePre of each frame it calls endKeyTestWhenNotDrawn, which
    // releases a held test key when this panel was not drawn. Otherwise no code would end a test
    // whose panel vanished.
    if (!keyTestHookAdded) {
        ImGuiContextHook hook;
        hook.Type = ImGuiContextHookType_EndFramePre;
        hook.Callback = [](ImGuiContext*, ImGuiContextHook* self) {
            static_cast<SDEditWidget*>(self->UserData)->endKeyTestWhenNotDrawn();
        };
        hook.UserData = this;
        ImGui::AddContextHook(ImGui::GetCurrentContext(), &hook);
        keyTestHookAdded = true;
    }
    // This frame stamp tells the hook whether the panel was drawn this frame.
    keyTestFrame = ImGui::GetFrameCount();
    if (testedKey == nullptr) {
        testButtonDown = false; // while this panel shows, the state is the Test Key's alone
    }
    ImGui::Button("Test Key", ImVec2(kTestButtonSize, kTestButtonSize));
    // Held needs both active and hovered, so dragging the pointer off the button releases the key.
    const bool held = ImGui::IsItemActive() && ImGui::IsItemHovered();
    // The key is pressed on the activation frame and remembered in testedKey. It is released once
    // the button is no longer held.
    if (!testButtonDown && ImGui::IsItemActivated()) {
        testButtonDown = true;
        testedKey = &key;
        document().presses.pressKey(editorKeyTestPlace(), key);
    } else if (testButtonDown && !held) {
        endKeyTest();
    }
    ImGui::SameLine();
    ImGui::TextUnformatted(testButtonDown ? "Key Is Down" : "Key Is Up");
    ImGui::SameLine();
    drawHelpMarker("Click the button to test the key. Hold the mouse down to simulate a long press.");
    drawKeyPreviews(key);
}

void SDEditWidget::drawKeyPreviews(SDKeyDefinition& key) {
    // A preview appears only when the background set yields an image with a texture for the
    // current logic.
    const ImageReference* image = key.backgrounds.findBackgroundImage(&key.logicDataref, false);
    if (image != nullptr && image->textureId != 0) {
        ImGui::ImageButton(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(image->textureId)),
                           ImVec2(kTestButtonSize, kTestButtonSize));
        ImGui::SameLine();
        ImGui::TextUnformatted("Image Preview");
    }
    ImGui::Button("##LabelPreview", ImVec2(kTestButtonSize, kTestButtonSize));
    // The built title is drawn clipped inside the button.
    drawTextInLastItem(key.buildTitle());
    ImGui::SameLine();
    ImGui::TextUnformatted("Label Preview");
    ImGui::SameLine();
    drawHelpMarker(
        "This is a rough preview of what the key's label text will look like.\n\nFont size, color, "
        "and allignment are controlled on the Stream Deck action\nso this preview will not show "
        "those details.");
}

// Only the Test Key's own state: the dial tests share testButtonDown and end theirs themselves.
void SDEditWidget::endKeyTest() {
    // With no key under test, there is nothing to release.
    if (testedKey == nullptr) {
        return;
    }
    // The press is released before testedKey is cleared.
    document().presses.releaseKey(editorKeyTestPlace());
    testedKey = nullptr;
    testButtonDown = false;
}

void SDEditWidget::endKeyTestWhenNotDrawn() {
    // A stamp from an earlier frame means the Test Key panel was not drawn this frame.
    if (testedKey != nullptr && keyTestFrame != ImGui::GetFrameCount()) {
        endKeyTest();
    }
}
