// The Stream Deck "Lines" panel drawn headless in the editor's own ImGui context: it shows every
// label of a full document without changing it, keeps over-long loaded texts whole, and moves
// lines only by drags that began on the list they land on.
#include "SDEditorFixture.h"

#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/streamdeck/SDLabelLineActions.h"

#include <imgui_internal.h>

#include <functional>

namespace {

// Name of the standalone window drawLines opens. The labels child is found by its name starting
// with this.
constexpr const char* kSDLinesWindow = "SDLabelLinesPanel";
constexpr const char* kSDLinesIntDataref = "sim/cockpit/electrical/battery_on";
constexpr const char* kSDLinesBytesDataref = "sim/aircraft/view/acf_tailnum";
// Text containing printf conversions and ImGui's "##" id separator, to check that both are shown
// literally.
constexpr const char* kSDLinesOddText = "T%n %s##x";

class SDLabelLinesPanelTest : public SDEditorFixture {
  protected:
    // Keeps the editor's address, whose ImGui context and drawing methods every helper below uses.
    void openLinesEditor() { editor = &openSDEditor(); }

    // Switches to the editor's context for the work and restores whatever context was current. The
    // work must return a value, which is handed back.
    template <typename Work> auto inLinesContext(Work work) {
        ImGuiContext* saved = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(editor->Context());
        auto result = work(ImGui::GetIO());
        ImGui::SetCurrentContext(saved);
        return result;
    }

    // One frame of the panel in a window of its own; answers every text the frame drew.
    std::string drawLines(KeyPadKeyConditionalLines& lines, ExpressiveDataref& logic) {
        return inLinesContext([&](ImGuiIO& io) {
            // ImGui's NewFrame requires a positive DeltaTime, and nothing else sets one in this
            // context.
            io.DeltaTime = 1.0f / 60.0f;
            ImGui::NewFrame();
            // Resetting the counter each frame gives counter-suffixed labels the same ids in every
            // frame, so ids found in one frame still match in the next.
            editor->widgetCounter = 0;
            // A fixed position and size keep the layout, and so the mouse scan coordinates, the
            // same from frame to frame.
            ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
            ImGui::SetNextWindowSize(ImVec2(1030.0f, 550.0f));
            ImGui::Begin(kSDLinesWindow);
            ImGui::LogToBuffer();
            editor->drawKeyLabels(lines, logic);
            // Copied before LogFinish, which clears ImGui's log buffer.
            const std::string text = ImGui::GetCurrentContext()->LogBuffer.c_str();
            ImGui::LogFinish();
            ImGui::End();
            ImGui::Render();
            return text;
        });
    }

    std::string drawKey(SDKeyDefinition& key) { return drawLines(key.conditionalLines, key.logicDataref); }

    ImGuiWindow* labelsChild() {
        return inLinesContext([](ImGuiIO&) {
            for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
                // ImGui names the child "<window>/<name>_<ID>", so a prefix match finds it
                // whatever its ID.
                if (std::string(window->Name).find(std::string(kSDLinesWindow) + "/KeyLabels_") == 0) {
                    return window;
                }
            }
            // Both returns need the same type for the lambda's return type to be deduced.
            return static_cast<ImGuiWindow*>(nullptr);
        });
    }

    // Opens the panel's collapsing headers; they stay open for every key drawn later.
    void openLinesHeaders(SDKeyDefinition& key) {
        drawKey(key);
        ImGuiWindow* child = labelsChild();
        ASSERT_NE(child, nullptr);
        for (const char* header : {"Condition", "Lines", "Line Segments"}) {
            // A collapsing header reads its open state from the window's storage, keyed by its id.
            // Storing 1 there opens it as if it had been clicked, assuming the header hashes from
            // the child's own id.
            child->StateStorage.SetInt(ImHashStr(header, 0, child->ID), 1);
        }
        // The second draw lays out the now-open contents, so later scans find their widgets.
        drawKey(key);
    }

    // The identifier of a widget of the child, under the scope of a list's rows when given.
    ImGuiID childWidgetId(const std::string& label, const void* rowsScope = nullptr) {
        ImGuiID seed = labelsChild()->ID;
        if (rowsScope != nullptr) {
            // Rows scoped with PushID(pointer) hash the pointer's value, so the address of the
            // local copy is hashed here, not the list itself.
            seed = ImHashData(&rowsScope, sizeof rowsScope, seed);
        }
        return ImHashStr(label.c_str(), 0, seed);
    }

    // A widget inside the "Segment Details" tab.
    ImGuiID segmentDetailId(const std::string& label) {
        const ImGuiID bar = childWidgetId("SegmentTabBar");
        // A tab's id is its label hashed under the tab bar's id, and the tab's widgets hash under
        // the tab's id.
        return ImHashStr(label.c_str(), 0, ImHashStr("Segment Details", 0, bar));
    }

    // Where the mouse hovers the widget, by moving it over the child's columns from x0 to x1.
    ImVec2 locateLinesWidget(ImGuiID id, const std::function<void()>& draw, float x0, float x1,
                             bool required = true) {
        ImGuiWindow* child = labelsChild();
        const ImVec2 top = child->Pos;
        // Starts 2 pixels below the child's top and steps 3 pixels down and 16 across within [x0,
        // x1]. Each point costs a drawn frame, because HoveredId is only set by drawing with the
        // mouse there.
        for (float y = top.y + 2.0f; y < top.y + child->Size.y; y += 3.0f) {
            for (float x = top.x + x0; x <= top.x + x1; x += 16.0f) {
                inLinesContext([&](ImGuiIO& io) { return io.MousePos = ImVec2(x, y); });
                draw();
                if (inLinesContext([](ImGuiIO&) { return ImGui::GetCurrentContext()->HoveredId; }) == id) {
                    return ImVec2(x, y);
                }
            }
        }
        // When not required, the (0, 0) return is the "not found" signal; callers test x > 0 or x
        // == 0.
        if (required) {
            ADD_FAILURE() << "widget not found";
        }
        return ImVec2(0.0f, 0.0f);
    }

    void setMouse(ImVec2 at, bool down) {
        inLinesContext([&](ImGuiIO& io) {
            io.MousePos = at;
            io.MouseDown[0] = down;
            return 0;
        });
    }

    void clickAt(ImVec2 at, const std::function<void()>& draw) {
        // One frame hovering with the button up, one pressed and one released. A button in ImGui
        // fires on release over the item it was pressed on.
        setMouse(at, false);
        draw();
        setMouse(at, true);
        draw();
        setMouse(at, false);
        draw();
    }

    void pressLinesKey(ImGuiKey key, const std::function<void()>& draw) {
        // The key is held for one drawn frame and released in the next, through the io key map.
        inLinesContext([&](ImGuiIO& io) { return io.KeysDown[io.KeyMap[key]] = true; });
        draw();
        inLinesContext([&](ImGuiIO& io) { return io.KeysDown[io.KeyMap[key]] = false; });
        draw();
    }

    void typeLinesText(const char* text, const std::function<void()>& draw) {
        inLinesContext([&](ImGuiIO& io) {
            // The characters are queued, and two frames are drawn after queueing them.
            io.AddInputCharactersUTF8(text);
            return 0;
        });
        draw();
        draw();
    }

    // Clicks into the text field, goes to its end, then backspaces once and types the text.
    void editLinesField(ImGuiID field, const char* typed, const std::function<void()>& draw, float x0,
                        float x1) {
        clickAt(locateLinesWidget(field, draw, x0, x1), draw);
        pressLinesKey(ImGuiKey_End, draw);
        pressLinesKey(ImGuiKey_Backspace, draw);
        typeLinesText(typed, draw);
        inLinesContext([](ImGuiIO&) {
            // Deactivating the field ends the edit before the last frame, so its text is written
            // back and the field is no longer active for later steps.
            ImGui::ClearActiveID();
            return 0;
        });
        draw();
    }

    SDEditWidget* editor = nullptr;
};

LabelSegment sdLinesSegment(int type, const char* text) {
    LabelSegment segment;
    segment.type = type;
    segment.Text = text;
    return segment;
}

// A complex label using every segment type, odd values included, and a plain one after it.
void sdLinesAddOddLabels(SDKeyDefinition& key) {
    // A complex item whose test value holds "%n##". Its first line uses a font and a forced colour
    // index and has a text, a numeric and a custom-string segment. The numeric segment's format is
    // full of conversions.
    ConditionalLinesItem complex;
    complex.test = LogicTest(LogicTest::kEqual, "%n##");
    complex.lines.resize(2);
    LabelLine& first = complex.lines[0];
    first.fontIndex = 4;
    first.forceColorIndex = true;
    first.segments.push_back(sdLinesSegment(LabelSegment::kText, kSDLinesOddText));
    first.segments.push_back(sdLinesSegment(LabelSegment::kNumericData, ""));
    first.segments.back().dataref.bindByName(kSDLinesIntDataref);
    first.segments.back().Format = "%n%n%s";
    first.segments.back().useAsInteger = true;
    first.segments.push_back(sdLinesSegment(LabelSegment::kCustomString, ""));
    first.segments.back().customStringIndex = 72;
    LabelLine& second = complex.lines[1];
    second.segments.push_back(sdLinesSegment(LabelSegment::kSubstring, ""));
    second.segments.back().dataref.bindByName(kSDLinesBytesDataref);
    // A start past the end; the next substring segment is left unbound; type 9 is a segment type
    // none of the named constants give.
    second.segments.back().substringStartIndex = 7;
    second.segments.back().substringEndIndex = 2;
    second.segments.push_back(sdLinesSegment(LabelSegment::kSubstring, ""));
    second.segments.push_back(sdLinesSegment(LabelSegment::kSubstring, ""));
    second.segments.back().dataref.bindByName(kSDLinesIntDataref);
    second.segments.push_back(sdLinesSegment(LabelSegment::kNumericBuffer, ""));
    second.segments.push_back(sdLinesSegment(9, "from a newer file"));
    complex.complexEditor = true;
    key.conditionalLines.items.push_back(complex);
    ConditionalLinesItem plain;
    // The plain item's first line is 120 characters, which the typing-limit test relies on,
    // followed by the odd text.
    plain.setLinesFromText(std::string(120, 'p') + "\n" + kSDLinesOddText);
    key.conditionalLines.items.push_back(plain);
}

// Every item of the set, and in complex items every line and segment, shown in turn.
void sdLinesDrawEveryPart(SDEditWidget& editor, SDKeyDefinition& key,
                          const std::function<std::string(SDKeyDefinition&)>& draw, std::string& shown) {
    KeyPadKeyConditionalLines& lines = key.conditionalLines;
    // The item selection is saved and restored, so walking every item leaves the key as it was
    // found.
    const int selected = lines.selectedIndex;
    for (int item = 0; item < lines.itemCount(); ++item) {
        lines.selectedIndex = item;
        ConditionalLinesItem& shownItem = lines.items[static_cast<std::size_t>(item)];
        shown += draw(key);
        // The loop condition checks complexEditor, so a plain item is drawn once and only complex
        // items are walked line by line and segment by segment.
        for (std::size_t l = 0; shownItem.complexEditor && l < shownItem.lines.size(); ++l) {
            for (std::size_t s = 0; s < shownItem.lines[l].segments.size(); ++s) {
                editor.selectedLine = static_cast<uint32_t>(l);
                editor.selectedSegment = static_cast<uint32_t>(s);
                shown += draw(key);
            }
        }
    }
    lines.selectedIndex = selected;
}

TEST_F(SDLabelLinesPanelTest, EveryLabelOfAFullDocumentIsShownWithoutChangingIt) {
    fillFullDocument();
    sdLinesAddOddLabels(sdDocument().keys[3]);
    // The same odd labels are also put on a dial's touch-tap key, whose labels are drawn with the
    // same panel below.
    sdLinesAddOddLabels(sdDocument().multiEncoders[2].encoders[0].touchTapKey);
    openLinesEditor();
    const std::string before = sdDocument().toJsonText(true);
    // The headers are opened once on key 0; they stay open for every later key, so each key's
    // lines and segments are drawn.
    openLinesHeaders(sdDocument().keys[0]);

    std::string shown;
    const auto draw = [this](SDKeyDefinition& key) { return drawKey(key); };
    for (SDKeyDefinition& key : sdDocument().keys) {
        sdLinesDrawEveryPart(*editor, key, draw, shown);
    }
    for (SDMultiEncoder& dial : sdDocument().multiEncoders) {
        for (SDEncoder& encoder : dial.encoders) {
            sdLinesDrawEveryPart(*editor, encoder.touchTapKey, draw, shown);
        }
    }
    EXPECT_EQ(sdDocument().toJsonText(true), before);
    EXPECT_NE(shown.find("L511"), std::string::npos);
    EXPECT_NE(shown.find("Segment Details"), std::string::npos);

    // The rows of lines and segments show texts from files as they are, "##" and "%" included.
    SDKeyDefinition& odd = sdDocument().keys[3];
    odd.conditionalLines.selectedIndex = 1;
    editor->selectedLine = 0;
    editor->selectedSegment = 1; // not the Text segment, whose field shows it as well
    const std::string rows = drawKey(odd);
    odd.conditionalLines.selectedIndex = 0;
    std::size_t rowsShowingIt = 0;
    for (std::size_t at = rows.find(kSDLinesOddText); at != std::string::npos;
         at = rows.find(kSDLinesOddText, at + 1)) {
        ++rowsShowingIt;
    }
    // Exactly two occurrences: any other widget logging this text, or a row mangling it, changes
    // the count.
    EXPECT_EQ(rowsShowingIt, 2u) << "the line's row and the segment's row\n" << rows;

    // A selection left beyond the lists by another key is clamped, also where the plain field
    // shows instead of the lines.
    editor->selectedLine = 7;
    editor->selectedSegment = 9;
    // Key 4 was filled by fillFullDocument; its draw must bring both out-of-range selections back
    // to 0.
    drawKey(sdDocument().keys[4]);
    EXPECT_EQ(editor->selectedLine, 0u);
    EXPECT_EQ(editor->selectedSegment, 0u);
}

TEST_F(SDLabelLinesPanelTest, LoadedTextsPastTheTypingLimitsStayWholeWhenDrawnAndEdited) {
    SDKeyDefinition& key = sdDocument().keys[0];
    sdLinesAddOddLabels(key);
    ConditionalLinesItem& complex = key.conditionalLines.items[0];
    LabelSegment& text = complex.lines[0].segments[0];
    // Both texts are longer than the fields accept when typed, but they were set directly, as a
    // loaded file would set them.
    text.Text = std::string(80, 't');
    LabelSegment& number = complex.lines[0].segments[1];
    number.Format = std::string(70, '1');
    ConditionalLinesItem& plain = key.conditionalLines.items[1];
    const std::string plainText = plainLabelText(plain);
    openLinesEditor();
    openLinesHeaders(key);
    const auto draw = [&] { drawKey(key); };

    // Drawn, every field keeps its text whole.
    key.conditionalLines.selectedIndex = 1;
    draw();
    EXPECT_EQ(plainLabelText(plain), plainText);
    key.conditionalLines.selectedIndex = 0;
    for (uint32_t segment : {0u, 1u}) {
        editor->selectedSegment = segment;
        draw();
    }
    EXPECT_EQ(text.Text, std::string(80, 't'));
    EXPECT_EQ(number.Format, std::string(70, '1'));

    // Edited, only what the user removed goes; what they type past the limit does not come.
    editor->selectedSegment = 0;
    draw();
    // End, then Backspace removes one "t". The typed "u" is refused because the field is over its
    // limit, which leaves 79.
    editLinesField(segmentDetailId(uniqueLabel(&text, "Segment Text##LineSegmentText")), "u", draw, 10.0f,
                   40.0f);
    EXPECT_EQ(text.Text, std::string(79, 't'));

    key.conditionalLines.selectedIndex = 1;
    draw();
    // The click lands in the first line, so End reaches that line's end. One "p" goes, the "v" is
    // refused, and the second line is untouched.
    editLinesField(childWidgetId(uniqueLabel(&plain, "Label Text##LabelText")), "v", draw, 10.0f, 40.0f);
    EXPECT_EQ(plainLabelText(plain), std::string(119, 'p') + "\n" + kSDLinesOddText)
        << "the click went into the first line";
}

TEST_F(SDLabelLinesPanelTest, TheFormatFieldTakesOnlyDecimalCharacters) {
    SDKeyDefinition& key = sdDocument().keys[0];
    sdLinesAddOddLabels(key);
    LabelSegment& number = key.conditionalLines.items[0].lines[0].segments[1];
    number.Format = "0";
    openLinesEditor();
    openLinesHeaders(key);
    editor->selectedSegment = 1;
    const auto draw = [&] { drawKey(key); };
    draw();
    // The field is scanned from 10 to 700, so the search covers its whole width. Backspace first
    // removes the "0", so only the typed characters remain.
    editLinesField(segmentDetailId(uniqueLabel(&number, "Format##LineSegmentFormat")), "1a.2%x+-*/d", draw,
                   10.0f, 700.0f);
    // The letters, "%" and "x" are dropped. Digits, the point and the four operators are kept.
    EXPECT_EQ(number.Format, "1.2+-*/");
}

TEST_F(SDLabelLinesPanelTest, UntickingTheComplexEditorHoldsOnlyForPlainTextLabels) {
    struct Case {
        const char* name;
        // Both items come from sdLinesAddOddLabels: item 0 has segments that plain text cannot
        // hold, and item 1 came from plain text.
        int item; // of the odd labels: 0 complex, 1 plain
        bool staysOn;
    };
    const std::vector<Case> cases{{"NeedsIt", 0, true}, {"PlainText", 1, false}};
    SDKeyDefinition& key = sdDocument().keys[0];
    sdLinesAddOddLabels(key);
    openLinesEditor();
    openLinesHeaders(key);
    const auto draw = [&] { drawKey(key); };
    for (const Case& c : cases) {
        key.conditionalLines.selectedIndex = c.item;
        ConditionalLinesItem& item = key.conditionalLines.items[static_cast<std::size_t>(c.item)];
        item.complexEditor = true;
        draw();
        // The box is the first widget under "Lines"; its counter suffix depends on what came before.
        std::vector<ImGuiID> boxes;
        // Forty counter values are tried because the box's suffix depends on how many counted
        // widgets came before it.
        for (int counter = 0; counter < 40; ++counter) {
            boxes.push_back(
                childWidgetId("Complex Line Editor##ComplexEditorBool_" + std::to_string(counter)));
        }
        ImVec2 box(0.0f, 0.0f);
        for (ImGuiID id : boxes) {
            // A single column at x = 10 is scanned, and not found is allowed, so each candidate id
            // can be tried in turn.
            box = locateLinesWidget(id, draw, 10.0f, 10.0f, false);
            if (box.x > 0.0f) {
                break;
            }
        }
        ASSERT_GT(box.x, 0.0f) << c.name;
        clickAt(box, draw);
        EXPECT_EQ(item.complexEditor, c.staysOn) << c.name;
        const std::string text = drawKey(key);
        // "Add Line" is drawn only while the complex editor is on, which confirms the state seen
        // on screen.
        EXPECT_EQ(text.find("Add Line") != std::string::npos, c.staysOn) << c.name;
    }
}

class SDLabelLinesDragTest : public SDLabelLinesPanelTest {
  protected:
    void SetUp() override {
        SDLabelLinesPanelTest::SetUp();
        // Keys 0 and 1 get identical three-line complex items, so a swap in either key shows up as
        // a changed order.
        for (SDKeyDefinition* key : {&sdDocument().keys[0], &sdDocument().keys[1]}) {
            key->conditionalLines.addPending = true;
            key->conditionalLines.addPendingItem();
            key->conditionalLines.items[0].setLinesFromText("a\nb\nc");
            key->conditionalLines.items[0].complexEditor = true;
        }
        shown = &sdDocument().keys[0];
        openLinesEditor();
        openLinesHeaders(*shown);
    }

    ImVec2 locateLineButton(int row) {
        const std::string number = std::to_string(row);
        std::vector<LabelLine>& lines = shown->conditionalLines.items[0].lines;
        // Each line button is labelled with its row number and scoped by the address of that key's
        // line vector. Buttons on another key's list therefore have other ids.
        return locateLinesWidget(
            childWidgetId(number + "##Line_" + number, &lines), [&] { drawKey(*shown); }, 4.0f, 20.0f);
    }

    // Presses on one line button, drags, and releases on the other; between, the shown key may
    // change, as a press on the device does with Activity on.
    void dragLine(ImVec2 from, ImVec2 to, const std::function<void()>& midway) {
        setMouse(from, false);
        drawKey(*shown);
        setMouse(from, true);
        drawKey(*shown);
        // Four steps with the button held move the mouse towards the target, so ImGui sees a drag
        // in progress before the release.
        for (int step = 1; step <= 4; ++step) {
            setMouse(ImVec2(from.x, from.y + (to.y - from.y) * static_cast<float>(step) / 4.0f), true);
            drawKey(*shown);
        }
        midway();
        // Drawn once after the midway change, so the drop happens over whichever key is shown
        // then.
        drawKey(*shown);
        setMouse(to, false);
        drawKey(*shown);
        drawKey(*shown);
    }

    static std::string lineOrder(SDKeyDefinition& key) {
        return plainLabelText(key.conditionalLines.items[0]);
    }

    SDKeyDefinition* shown = nullptr;
};

TEST_F(SDLabelLinesDragTest, DraggingLineTwoOntoZeroExchangesOnlyThoseTwo) {
    const ImVec2 zero = locateLineButton(0);
    const ImVec2 two = locateLineButton(2);
    dragLine(two, zero, [] {});
    // Only rows 2 and 0 exchange; "b" stays in the middle.
    EXPECT_EQ(lineOrder(sdDocument().keys[0]), "c\nb\na");
}

TEST_F(SDLabelLinesDragTest, ADragFromAnotherKeysLinesSwapsNothing) {
    const ImVec2 zero = locateLineButton(0);
    const ImVec2 two = locateLineButton(2);
    // The drag begins on key 0's lines and is dropped on key 1's lines at the same place.
    dragLine(two, zero, [&] { shown = &sdDocument().keys[1]; });
    EXPECT_EQ(lineOrder(sdDocument().keys[0]), "a\nb\nc");
    EXPECT_EQ(lineOrder(sdDocument().keys[1]), "a\nb\nc") << "the list under the drop was not dragged from";
}

TEST_F(SDLabelLinesDragTest, DeletingTheSelectedLastLineSelectsTheNewLastAndTheLastLineHasNoDelete) {
    PluginSettings& settings = GlobalSettings();
    const bool immediate = settings.immediateDelete;
    settings.immediateDelete = true; // one click deletes
    ConditionalLinesItem& item = shown->conditionalLines.items[0];
    editor->selectedLine = 2;
    const auto draw = [&] { drawKey(*shown); };
    const auto deleteButton = [&](int row) {
        // The delete button's label carries the line's address. The id must therefore be computed
        // from the vector as it is now, before each click.
        const uint64_t id = reinterpret_cast<uint64_t>(&item.lines[static_cast<std::size_t>(row)]);
        return childWidgetId("-##-_" + std::to_string(id), &item.lines);
    };
    clickAt(locateLinesWidget(deleteButton(2), draw, 16.0f, 64.0f), draw);
    // The selected last line was deleted, and the selection moves to the new last row.
    EXPECT_EQ(plainLabelText(item), "a\nb");
    EXPECT_EQ(editor->selectedLine, 1u);

    clickAt(locateLinesWidget(deleteButton(0), draw, 16.0f, 64.0f), draw);
    EXPECT_EQ(plainLabelText(item), "b");
    // Deleting row 0 shifts "b" to row 0, and the selection follows it there.
    EXPECT_EQ(editor->selectedLine, 0u);
    EXPECT_EQ(locateLinesWidget(deleteButton(0), draw, 16.0f, 64.0f, false).x, 0.0f)
        << "the last line offers no delete";
    settings.immediateDelete = immediate;
}

} // namespace
