// The keypad editor's colour and label tabs drawn headless on odd keys: what they show, what they
// leave as read, and the palette they build.
#include "CatalogFixture.h"
#include "PlacedItems.h"
#include "WindowDriver.h"

#include "plugin/editor/EditorOpeners.h"
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <imgui_internal.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// Each test fills in its keys first and only then opens the editor, so the first frame the editor
// draws already sees them.
class KeyPanelsDrawingTest : public CatalogFixture {
  protected:
    // Both singletons go, so the next test builds a fresh editor over a fresh configuration
    // manager.
    void TearDown() override {
        KeyPadKeyEditWidget::destroyInstance();
        KeyPadConfigurationManager::destroyInstance();
        CatalogFixture::TearDown();
    }

    // Two frames are run before the instance is fetched, and the driver is bound to that editor's
    // window for clicks and context lookups.
    KeyPadKeyEditWidget* openPanelsEditor() {
        showConfigurationEditor();
        host->runFrames(2);
        editor = KeyPadKeyEditWidget::getInstance();
        driver = std::make_unique<WindowDriver>(*host, editor->WindowId());
        return editor;
    }

    // Unit 0, layer 0, key 0 of the current configuration, dereferenced unchecked, so that key
    // must exist.
    static KeyPadKey& panelsKey() { return *getCurrentKey(0, 0, 0); }

    // Selects the tab of that label in whichever of the window's tab bars has it; false when none
    // has it (the tab is not drawn).
    bool showPanelsTab(const std::string& label) {
        // The check and the selection happen before the two frames. Selecting only asks the bar,
        // and the frames let it switch to the tab and draw the tab's contents.
        const bool found = panelsTabExists(label, true);
        host->runFrames(2);
        return found;
    }

    bool panelsTabExists(const std::string& label, bool select = false) {
        return driver->inContext([&] {
            ImGuiContext& g = *ImGui::GetCurrentContext();
            // Every tab bar in the context's pool is tried, because the tabs sit in nested bars.
            // Slots that hold no bar come back null.
            for (int n = 0; n < g.TabBars.GetMapSize(); ++n) {
                ImGuiTabBar* bar = g.TabBars.TryGetMapData(n);
                if (bar == nullptr) {
                    continue;
                }
                // The label is hashed, seeded with the bar's ID, to find the tab of that label in
                // this bar. A label with a "##" part must be given whole.
                const ImGuiID id = ImHashStr(label.c_str(), 0, bar->ID);
                ImGuiTabItem* tab = ImGui::TabBarFindTabByID(bar, id);
                // A tab not submitted in the last frame is gone from the window.
                if (tab != nullptr && tab->LastFrameVisible >= g.FrameCount - 1) {
                    if (select) {
                        // NextSelectedTabId is applied the next time the bar is drawn, which is
                        // why showPanelsTab runs frames afterwards.
                        bar->NextSelectedTabId = id;
                    }
                    return true;
                }
            }
            return false;
        });
    }

    // Opens a collapsing header of a child window whose name has that part.
    void openPanelsHeader(const std::string& childPart, const std::string& header) {
        // For every window whose name contains that part, 1 is stored under the header label
        // hashed with the window's ID. That is the open state of a header submitted at the child's
        // top level.
        driver->inContext([&] {
            for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
                if (std::string(window->Name).find(childPart) != std::string::npos) {
                    window->StateStorage.SetInt(ImHashStr(header.c_str(), 0, window->ID), 1);
                }
            }
            // The value is ignored and only gives inContext something to return.
            return 0;
        });
        host->runFrames(2);
    }

    KeyPadKeyEditWidget* editor = nullptr;
    // Made only in openPanelsEditor, once the editor's window exists.
    std::unique_ptr<WindowDriver> driver;
};

TEST_F(KeyPanelsDrawingTest, TheKeyColoursTabBuildsThePaletteOfTheShownLayerAndKeepsAnOddImageMode) {
    ColorItem item;
    item.colors = {RgbColor(0x12, 0x34, 0x56), RgbColor(0xAB, 0xCD, 0xEF)};
    // Mode 9 lies outside the combo's entries, and drawing the tab must not rewrite it.
    item.backgroundImageMode = 9; // not one of the combo's entries
    panelsKey().keyColors.addItem(item);
    // One key on layer 0 and two keys on layer 1 use 123456. The palette should therefore count 1
    // use on layer 0 and 2 uses after switching to layer 1.
    getCurrentKey(0, 1, 0)->keyColors.addItem(item); // the other layer
    getCurrentKey(0, 1, 5)->keyColors.addItem(item);

    openPanelsEditor();
    ColorPalette& palette = editor->colorPaletteState();
    // Turned on before the tab is shown, so the palette is built in the tab's first frames.
    palette.showPalette = true;
    ASSERT_TRUE(showPanelsTab("Key Colors / Background"));
    EXPECT_FALSE(palette.dirty);
    EXPECT_EQ(palette.builtUnit, 0);
    ASSERT_EQ(palette.entries.count("123456"), 1u);
    EXPECT_EQ(palette.entries["123456"].keyUses, 1) << "only the shown layer";
    EXPECT_EQ(panelsKey().keyColors.items[0].backgroundImageMode, 9) << "kept until the user chooses";
    // Mode 9 is no image mode, so no image tab is drawn.
    EXPECT_FALSE(panelsTabExists("Primary Image"));

    // The replace section lists the uses of the picked colour; nothing is ticked yet.
    openPaletteReplace(palette, RgbColor(0x12, 0x34, 0x56));
    host->runFrames(2);
    EXPECT_TRUE(palette.replaceOpen);
    EXPECT_EQ(palette.selectedCount, 0);
    // Both colours of the item are ticked, but only colour 0 is the picked from colour. The count
    // becomes 1 and the other tick is cleared.
    panelsKey().keyColors.items[0].colors[0].selected = true;
    panelsKey().keyColors.items[0].colors[1].selected = true; // not the from colour
    host->runFrames(2);
    EXPECT_EQ(palette.selectedCount, 1) << "counted with the lists closed";
    EXPECT_FALSE(panelsKey().keyColors.items[0].colors[1].selected);

    getCurrentUnit(0)->currentShift = 1;
    host->runFrames(3);
    EXPECT_EQ(palette.builtShift, 1) << "a new layer rebuilds the palette";
    EXPECT_EQ(palette.entries["123456"].keyUses, 2);
}

// The replace section's From and To swatches each carry their label beside them, in reach at the
// window's default size, and the first click on a swatch opens its picker.
TEST_F(KeyPanelsDrawingTest, TheReplaceSwatchesShowTheirLabelsBesideThemAndOpenAtTheFirstClick) {
    ColorItem item;
    item.colors = {RgbColor(0x12, 0x34, 0x56)};
    panelsKey().keyColors.addItem(item);
    openPanelsEditor();
    ColorPalette& palette = editor->colorPaletteState();
    palette.showPalette = true;
    ASSERT_TRUE(showPanelsTab("Key Colors / Background"));
    openPaletteReplace(palette, RgbColor(0x12, 0x34, 0x56));
    host->runFrames(2);

    std::vector<PlacedItem> items;
    {
        // Items are recorded only while the PlacedItems object lives, so exactly one frame is
        // captured.
        const PlacedItems placed;
        host->runFrame();
        items = placed.items;
    }
    std::vector<PlacedItem> swatches;
    for (const char* label : {"From Color", "To Color"}) {
        const auto text = std::find_if(items.begin(), items.end(), [&](const PlacedItem& placed) {
            // A plain text label has ID 0, while a clickable swatch has a nonzero ID.
            return placed.label == label && placed.id == 0;
        });
        ASSERT_NE(text, items.end()) << label << " is not drawn";
        // The swatch is the control placed last before its label.
        const auto swatch = std::find_if(std::make_reverse_iterator(text), items.rend(),
                                         [](const PlacedItem& placed) { return placed.id != 0; });
        ASSERT_NE(swatch, items.rend()) << label;
        EXPECT_TRUE(text->reachable()) << label << " lies outside the window";
        EXPECT_GT(text->left, swatch->right) << label;
        EXPECT_LT(text->top, swatch->bottom) << label << " stands on its swatch's line";
        EXPECT_GT(text->bottom, swatch->top) << label;
        swatches.push_back(*swatch);
    }
    EXPECT_GT(swatches[1].left, swatches[0].right) << "To stands right of From";

    // The click lands in the middle of the From swatch.
    driver->click((swatches[0].left + swatches[0].right) / 2.0f,
                  (swatches[0].top + swatches[0].bottom) / 2.0f);
    host->runFrames(2);
    // Exactly one popup open means only the From picker opened.
    EXPECT_EQ(driver->inContext([] { return ImGui::GetCurrentContext()->OpenPopupStack.Size; }), 1)
        << "the From picker opens";
}

TEST_F(KeyPanelsDrawingTest, ADualImageItemShowsBothImageTabs) {
    ColorItem item;
    item.colors = {RgbColor(1, 1, 1)};
    // A two-image item shows Primary Image, and Flashing Image too.
    item.backgroundImageMode = ColorItem::kTwoImages;
    panelsKey().keyColors.addItem(item);
    openPanelsEditor();
    ASSERT_TRUE(showPanelsTab("Key Colors / Background"));
    EXPECT_TRUE(panelsTabExists("Primary Image"));
    EXPECT_TRUE(showPanelsTab("Flashing Image"));
}

TEST_F(KeyPanelsDrawingTest, ALineReadWithoutSegmentsShowsNoSegmentTabs) {
    ConditionalLinesItem item;
    item.complexEditor = true;
    // The line has no segments, a font index of 60, a forced colour index of 5, and the key's font
    // index is 77. None of these may change just by being drawn.
    item.lines.emplace_back(); // as a file may hold it
    item.lines.back().fontIndex = 60;
    item.lines.back().forceColorIndex = true;
    item.lines.back().fontColorIndex = 5;
    panelsKey().fontIndex = 77;
    panelsKey().conditionalLabels.items.push_back(item);

    openPanelsEditor();
    ASSERT_TRUE(showPanelsTab("Key Label"));
    // The Lines header of the key-label child is opened, so the line's tabs are submitted.
    openPanelsHeader("/KeyLabels_", "Lines");
    EXPECT_TRUE(panelsTabExists("Line Segments"));
    EXPECT_FALSE(panelsTabExists("Segment Details"));

    const LabelLine& line = panelsKey().conditionalLabels.items[0].lines[0];
    EXPECT_EQ(line.fontIndex, 60) << "combos over file numbers keep values outside their lists";
    EXPECT_EQ(line.fontColorIndex, 5);
    EXPECT_EQ(panelsKey().fontIndex, 77);
}

TEST_F(KeyPanelsDrawingTest, ASegmentOfEachKindShowsItsDetailsAndColoursWhileForced) {
    ConditionalLinesItem item;
    item.complexEditor = true;
    item.lines.emplace_back();
    // Six segments with types 0 to 5. Only segment 0 forces its colour, and every segment has font
    // index -9.
    for (int type = 0; type < 6; ++type) {
        LabelSegment segment;
        segment.type = type;                 // 5 is no type of the list
        segment.Text = std::string(70, 'T'); // longer than the field takes by typing
        segment.forceColor = type == 0;
        segment.fontIndex = -9;
        item.lines.back().segments.push_back(segment);
    }
    item.lines.back().useBargraph = true;
    panelsKey().conditionalLabels.items.push_back(item);

    openPanelsEditor();
    ASSERT_TRUE(showPanelsTab("Key Label"));
    EXPECT_TRUE(panelsTabExists("Segment Details"));
    // Only the part before "##" is shown, but the whole label is what is hashed.
    EXPECT_TRUE(panelsTabExists("Colors##SegmentColors")) << "segment 0 forces its colour";
    ASSERT_TRUE(showPanelsTab("Bar Graph"));
    EXPECT_TRUE(panelsTabExists("Color##BarGraphColor"));

    const LabelLine& line = panelsKey().conditionalLabels.items[0].lines[0];
    ASSERT_EQ(line.segments.size(), 6u);
    EXPECT_EQ(line.segments[0].Text.size(), 70u) << "a loaded text is shown whole, never cut";
    EXPECT_EQ(line.segments[5].type, 5);
    EXPECT_EQ(line.segments[1].fontIndex, -9);
}

TEST_F(KeyPanelsDrawingTest, ALabelSetWithoutItemsAndAPlainLabelDrawAndStayAsRead) {
    openPanelsEditor();
    ASSERT_TRUE(showPanelsTab("Key Label"));
    // With no label items there are no line details to show.
    EXPECT_FALSE(panelsTabExists("EditLineDetails"));

    ConditionalLinesItem item;
    // The first line is 90 characters long. After being drawn in the plain editor, it must come
    // back whole and in order with the second line.
    item.setLinesFromText(std::string(90, 'P') + "\nline two");
    panelsKey().conditionalLabels.items.push_back(item);
    host->runFrames(2);
    openPanelsHeader("/KeyLabels_", "Lines");
    EXPECT_EQ(panelsKey().conditionalLabels.items[0].getLinesText(), std::string(90, 'P') + "\nline two");
    EXPECT_FALSE(panelsTabExists("Line Segments")) << "the plain editor has no line tabs";
}

} // namespace
