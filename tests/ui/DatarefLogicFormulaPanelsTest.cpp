// The dataref field group, the logic test panels and the formula editor drawn headless in an ImGui
// context of the test's own: what each shows for the cases the editors must tell apart, and the
// pages' return buttons.
#include "CatalogFixture.h"

#include "plugin/editor/EditorOpeners.h"
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/editor/common/DatarefFieldActions.h"
#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/common/KeyPadUtilities.h"
#include "plugin/model/ConditionalSpeechSet.h"
#include "plugin/model/ExpressiveDataref.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "plugin/model/KeyPadUnit.h"
#include "plugin/model/LogicTest.h"
#include "plugin/model/NumericDataref.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>

namespace {

// Editor under test: getEditUnit answers its own unit, so a test can set fields on it, such as
// hardwareUnit, before drawing.
class PanelDrawEditor : public KeyPadUtilities {
  public:
    KeyPadUnit* getEditUnit() override { return &unit; }
    KeyPadUnit unit;
};

// Fixture for every panel test here: the catalog with four more datarefs, a fresh ImGui context,
// and an editor, all made again for each test.
class PanelDrawTest : public CatalogFixture {
  protected:
    // One dataref per line, tab-separated: name, type, a y or n flag, units and description; only
    // the read-only one has n.
    std::string extraDataRefLines() const override {
        return "test/panel/int\tint\ty\tunits\tAn integer\n"
               "test/panel/float\tfloat\ty\tunits\tA float\n"
               "test/panel/eight\tfloat[8]\ty\tunits\tAn array of eight\n"
               "test/panel/readonly\tfloat\tn\tunits\tA value nobody may write\n";
    }

    void SetUp() override {
        CatalogFixture::SetUp();
        // A context per test keeps the active, hovered and logged state of one test out of the
        // next; TearDown destroys it.
        context = ImGui::CreateContext();
        ImGui::SetCurrentContext(context);
        ImGuiIO& io = ImGui::GetIO();
        // No ini file is read or written, so saved window positions cannot move the "Panel"
        // window.
        io.IniFilename = nullptr;
        // The display size bounds the full-size window; the mouse scans in locate and locateRow
        // stay inside it.
        io.DisplaySize = ImVec2(965.0f, 550.0f);
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        // NewFrame needs a built font atlas; the pixels themselves are unused.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        // The two ImGui keys are mapped to slots 1 and 2 of KeysDown, which pressKey sets.
        io.KeyMap[ImGuiKey_Backspace] = kPanelBackspace;
        io.KeyMap[ImGuiKey_End] = kPanelEnd;
        editor = std::make_unique<PanelDrawEditor>();
    }

    void TearDown() override {
        // Teardown runs in the reverse order of SetUp: the editor, then the context, then the
        // catalog.
        editor.reset();
        ImGui::DestroyContext(context);
        CatalogFixture::TearDown();
    }

    // One frame of the panel in a window "Panel"; answers every text the frame drew.
    std::string frame(const std::function<void()>& draw) {
        // NewFrame requires a positive DeltaTime.
        ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        // The window sits at the origin, so window-local points equal screen points, which the
        // mouse scans rely on.
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("Panel");
        ImGui::LogToBuffer();
        draw();
        // The log is copied while logging is still on; LogFinish ends it before the frame closes.
        const std::string text = ImGui::GetCurrentContext()->LogBuffer.c_str();
        ImGui::LogFinish();
        ImGui::End();
        ImGui::Render();
        return text;
    }

    // Activates the widget of the panel with that label on the next frame: a top-level one, or
    // one under the identifier scope of an object.
    void activateNext(const std::string& label, const void* scope = nullptr) {
        ImGuiWindow* window = ImGui::FindWindowByName("Panel");
        // A failed ASSERT returns only from this helper; the test goes on.
        ASSERT_NE(window, nullptr);
        // The ID is derived as ImGui derives it: the window ID as seed, then the scope pointer's
        // bytes as PushID of a pointer hashes them, then the whole label, "##" part included.
        // ActivateItem takes effect in the next frame.
        ImGuiID seed = window->ID;
        if (scope != nullptr) {
            seed = ImHashData(&scope, sizeof scope, seed);
        }
        ImGui::ActivateItem(ImHashStr(label.c_str(), 0, seed));
    }

    // Window-local point where the widget is hovered, found by moving the mouse over the panel.
    ImVec2 locate(ImGuiID id, const std::function<void()>& draw) {
        // One full frame per point: y from 4 to 196 in steps of 4 and x from 4 to 952 in steps of
        // 12, at most 49 × 80 = 3920 frames, so the widget must lie in the top 200 pixels.
        for (float y = 4.0f; y < 200.0f; y += 4.0f) {
            for (float x = 4.0f; x < 960.0f; x += 12.0f) {
                ImGui::GetIO().MousePos = ImVec2(x, y);
                frame(draw);
                if (ImGui::GetCurrentContext()->HoveredId == id) {
                    return ImVec2(x, y);
                }
            }
        }
        // A non-fatal failure; the origin is returned so the caller can go on.
        ADD_FAILURE() << "widget not found";
        return ImVec2(0.0f, 0.0f);
    }

    void pressKey(int key, const std::function<void()>& draw) {
        // The key is down for exactly one frame and up in the next, one press without repeat.
        ImGui::GetIO().KeysDown[key] = true;
        frame(draw);
        ImGui::GetIO().KeysDown[key] = false;
        frame(draw);
    }

    static constexpr int kPanelBackspace = 1;
    static constexpr int kPanelEnd = 2;

    static bool shows(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }

    // The search resumes one past each hit, so overlapping hits count: "aa" is found twice in
    // "aaa".
    static int countOf(const std::string& text, const std::string& part) {
        int count = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++count;
        }
        return count;
    }

    ImGuiContext* context = nullptr;
    std::unique_ptr<PanelDrawEditor> editor;
};

// numeric is passed as drawDatarefEditor's second argument, mode is written to IncrementMode and
// hardware to the unit; every string in shown must appear, none in absent, and errorSigns is the
// exact count of "(!ERROR)".
struct DatarefGroupCase {
    const char* name;
    const char* dataref;
    bool numeric;
    int mode;
    bool hardware;
    std::vector<const char*> shown;
    std::vector<const char*> absent;
    int errorSigns;
};

class DatarefGroupDrawTest : public PanelDrawTest, public ::testing::WithParamInterface<DatarefGroupCase> {};

// Every case has minimum 0 and maximum 10, and the last four draw arguments are false.
TEST_P(DatarefGroupDrawTest, ShowsWhatTheDatarefAndItsSettingsAllow) {
    const DatarefGroupCase& c = GetParam();
    NumericDataref dataref;
    typeDatarefName(dataref, c.dataref);
    dataref.IncrementMode = c.mode;
    dataref.setMin("0");
    dataref.setMax("10");
    editor->unit.hardwareUnit = c.hardware;
    const std::string text =
        frame([&] { editor->drawDatarefEditor(dataref, c.numeric, false, false, false, false); });
    for (const char* part : c.shown) {
        EXPECT_TRUE(shows(text, part)) << part << " in:\n" << text;
    }
    for (const char* part : c.absent) {
        EXPECT_FALSE(shows(text, part)) << part << " in:\n" << text;
    }
    EXPECT_EQ(countOf(text, "(!ERROR)"), c.errorSigns) << text;
    // Drawing must not change IncrementMode, even where the case expects an error sign for it.
    EXPECT_EQ(dataref.IncrementMode, c.mode) << "a problem is shown, the setting kept";
}

// For example, UnknownName is a name missing from the catalog and gives one error and no current
// value; DragXOnHardware puts mode 15 on a hardware unit, and IncrementOnReadOnly puts mode 1 on
// the read-only float; each gives one error while the mode stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, DatarefGroupDrawTest,
    ::testing::Values(
        DatarefGroupCase{
            "UnknownName", "test/panel/nothing", false, 0, false, {"Dataref"}, {"Current Integer Value"}, 1},
        DatarefGroupCase{"Float",
                         "test/panel/float",
                         false,
                         0,
                         false,
                         {"Current Integer Value", "Current Float Value", "Float Scale Factor"},
                         {"Increment Mode"},
                         0},
        DatarefGroupCase{
            "ArrayOfEight", "test/panel/eight", false, 0, false, {"Array Index (0 to 7)"}, {}, 0},
        DatarefGroupCase{"Integer",
                         "test/panel/int",
                         true,
                         0,
                         false,
                         {"Multiply By", "Increment Mode", "Minimum Value"},
                         {"Current Float Value", "Increment By"},
                         0},
        DatarefGroupCase{
            "SetMode", "test/panel/int", true, 6, false, {"Set Value"}, {"Increment By", "Drag Factor"}, 0},
        DatarefGroupCase{
            "DragXOnHardware", "test/panel/int", true, 15, true, {"Drag Factor"}, {"Increment By"}, 1},
        DatarefGroupCase{"IncrementOnReadOnly",
                         "test/panel/readonly",
                         true,
                         1,
                         false,
                         {"Increment By"},
                         {"Multiply By"},
                         1}),
    [](const auto& info) { return std::string(info.param.name); });

// The formula is named "Doubled" but has no expression, so its name shows and no current value
// does.
TEST_F(PanelDrawTest, DefineExpressionOpensTheFormulaPageAndReturnClosesIt) {
    ExpressiveDataref dataref;
    setUseExpression(dataref, true);
    dataref.formula().setName("Doubled");
    const std::string text =
        frame([&] { editor->drawDatarefEditor(dataref, false, false, false, false, false); });
    EXPECT_TRUE(shows(text, "Doubled"));
    EXPECT_FALSE(shows(text, "Current Integer Value")) << "an empty expression is not valid";
    // The unique label is hashed whole in the window's scope, so no scope pointer is passed; the
    // click lands in the next frame, which sets formulaPage.
    activateNext(uniqueLabel(&dataref, "Define Expression##DefineExpression"));
    frame([&] { editor->drawDatarefEditor(dataref, false, false, false, false, false); });
    EXPECT_EQ(editor->formulaPage, &dataref.formula());

    // A formula made from a dataref shows "Use as Integer" and no "Locked".
    const std::string page = frame([&] { editor->drawFormulaView(); });
    EXPECT_TRUE(shows(page, "Use as Integer"));
    EXPECT_FALSE(shows(page, "Locked"));
    activateNext("Return to Editor");
    // The Return click is seen in this frame; formulaPage is cleared, and the page's fields are
    // missing from the text of this same frame.
    const std::string closing = frame([&] { editor->drawFormulaView(); });
    EXPECT_EQ(editor->formulaPage, nullptr);
    EXPECT_FALSE(shows(closing, "Use as Integer")) << "nothing else is drawn in the closing frame";
}

TEST_F(PanelDrawTest, AGlobalFormulaShowsLockedAndAReadOnlyResultEvenClosed) {
    // Formula(true) is the kind the test treats as Global: locked, without "Use as Integer" or
    // "Copy Expression".
    Formula formula(true);
    formula.setExpression("1");
    // The result dataref is the read-only float, so the result field shows the writable error.
    typeDatarefName(formula.resultDataref, "test/panel/readonly");
    const std::string text = frame([&] { editor->drawFormulaEditor(formula); });
    EXPECT_TRUE(shows(text, "Locked"));
    EXPECT_FALSE(shows(text, "Use as Integer"));
    EXPECT_TRUE(shows(text, "Result Dataref (Optional)"));
    EXPECT_TRUE(shows(text, "[ERROR Dataref must be writable]"));
    EXPECT_FALSE(shows(text, "Copy Expression")) << "a Global formula has no scratch copy";
}

// Both formulas are local; the copy button lies under each formula's pointer scope.
TEST_F(PanelDrawTest, PasteExpressionAppearsOnlyAfterCopyingAFormulaWithContent) {
    Formula empty(false);
    Formula named(false);
    named.setName("named");
    EXPECT_FALSE(shows(frame([&] { editor->drawFormulaEditor(empty); }), "Paste Expression"));
    // Copying a formula with neither name nor expression does not enable paste.
    activateNext("Copy Expression", &empty);
    frame([&] { editor->drawFormulaEditor(empty); });
    EXPECT_FALSE(shows(frame([&] { editor->drawFormulaEditor(empty); }), "Paste Expression"));
    // After copying the named one, paste shows on the empty one, so the copied text is held
    // outside either formula.
    activateNext("Copy Expression", &named);
    frame([&] { editor->drawFormulaEditor(named); });
    EXPECT_TRUE(shows(frame([&] { editor->drawFormulaEditor(empty); }), "Paste Expression"));
}

// Typing into a bounded field: the limit holds for what is typed, never for what was loaded.
TEST_F(PanelDrawTest, TypingStopsAtTheLimitButLoadedTextStaysWhole) {
    // loaded is set as the compare value, typed is entered after the cursor moves to the end, or
    // one backspace is pressed instead, and expected is the value afterwards.
    struct Case {
        const char* name;
        std::string loaded;
        const char* typed;
        bool backspace;
        std::string expected;
    };
    // The limit is 48 bytes: 48 are kept whole and a 49th is refused.
    const std::string atLimit(48, 'a');
    const std::string overLimit(49, 'b');
    // The two-byte é after 47 bytes would make 49 and is refused whole; a loaded 49-byte value
    // stays at 49 when typed into, and one backspace makes it 48.
    const Case cases[] = {
        {"BelowTheLimit", "12", "3", false, "123"},
        {"AtTheLimit", atLimit, "c", false, atLimit},
        {"TwoByteCharacterPastTheLimit", std::string(47, 'a'), "\xC3\xA9", false, std::string(47, 'a')},
        {"LoadedPastTheLimitGrows", overLimit, "c", false, overLimit},
        {"LoadedPastTheLimitShrinks", overLimit, "", true, std::string(48, 'b')},
    };
    for (const Case& c : cases) {
        // Each case gets a new test and dataref, so no text from the case before remains.
        LogicTest test(LogicTest::kEqual, "");
        test.setCompareValue(c.loaded);
        ExpressiveDataref logic;
        const auto draw = [&] { editor->drawLogicTestEditor(test, logic, false); };
        frame(draw);
        ImGuiWindow* panel = ImGui::FindWindowByName("Panel");
        // The field's ID is the unique label hashed in the Panel window's scope.
        const ImGuiID field =
            panel->GetID(uniqueLabel(&test, "Compare Value##LogicTestCompareValue").c_str());
        ImGuiIO& io = ImGui::GetIO();
        // One press and release over the field, a frame each, makes it active for typing.
        io.MousePos = locate(field, draw);
        io.MouseDown[0] = true;
        frame(draw);
        io.MouseDown[0] = false;
        frame(draw);
        // End moves the cursor past the loaded text, so typed text is appended.
        pressKey(kPanelEnd, draw);
        if (c.backspace) {
            pressKey(kPanelBackspace, draw);
        } else {
            // The queued characters reach the active field in the next frame.
            io.AddInputCharactersUTF8(c.typed);
        }
        frame(draw);
        frame(draw);
        EXPECT_EQ(test.getCompareValue(), c.expected) << c.name;
        // The field is released, so the next case starts with nothing active.
        ImGui::ClearActiveID();
    }
}

// A speech set of tests "= 1", "= 2", "NOT = 1" against a logic dataref.
class LogicPanelDrawTest : public PanelDrawTest {
  protected:
    // Items 0, 1 and 2 are "= 1", "= 2" and "= 1" negated.
    void SetUp() override {
        PanelDrawTest::SetUp();
        for (const auto& [compare, negate] :
             std::vector<std::pair<const char*, bool>>{{"1", false}, {"2", false}, {"1", true}}) {
            SpeechItem item;
            item.test = LogicTest(LogicTest::kEqual, compare);
            item.test.negate = negate;
            set.items.push_back(item);
        }
    }

    // The list is built from whatever shown points at at call time, so a test that repoints shown
    // draws another list.
    std::string drawList() {
        std::vector<LogicTest*> tests;
        for (SpeechItem& item : shown->items) {
            tests.push_back(&item.test);
        }
        return frame([&] { editor->drawLogicTestList(tests, *shown, logic); });
    }

    ConditionalSpeechSet set;
    // shown points at set unless a test repoints it mid-drag.
    ConditionalSpeechSet* shown = &set;
    ExpressiveDataref logic;
};

// The logic dataref is left unnamed; every row, the negated one included, is still listed.
TEST_F(LogicPanelDrawTest, WithoutALogicDatarefTheListWarnsAndShowsNoValue) {
    const std::string text = drawList();
    EXPECT_TRUE(shows(text, "No Logic Dataref Defined"));
    EXPECT_TRUE(shows(text, "(!WARNING)"));
    EXPECT_TRUE(shows(text, "NOT = 1"));
    EXPECT_TRUE(shows(text, "Add Speech"));
}

TEST_F(LogicPanelDrawTest, AutoSelectFollowsTheFirstPassingTestUntilAnItemIsChosen) {
    typeDatarefName(logic, "test/panel/int");
    editor->autoSelect = true;
    struct Step {
        int value;
        int selected;
        const char* results;
    };
    // Value 2: "= 1" false, "= 2" and "NOT = 1" true, so the first passing index is 1; value 1:
    // only index 0 passes; value 5: only index 2.
    for (const Step& step :
         {Step{2, 1, "FALSE TRUE TRUE"}, Step{1, 0, "TRUE FALSE FALSE"}, Step{5, 2, "FALSE FALSE TRUE"}}) {
        // The host's dataref changes before each draw, and the auto-selection is checked after it.
        host->setDataRef("test/panel/int", step.value);
        const std::string text = drawList();
        EXPECT_EQ(set.selectedIndex, step.selected) << step.value;
        EXPECT_TRUE(shows(text, "Logic Dataref Integer Value: " + std::to_string(step.value)));
        // Only TRUE is counted, since FALSE does not contain it.
        EXPECT_EQ(countOf(text, "TRUE"), countOf(step.results, "TRUE")) << step.value << "\n" << text;
    }
}

// The window-local centre of row i's number button, found by moving the mouse over the list.
class LogicDragDrawTest : public LogicPanelDrawTest {
  protected:
    // The ID is rebuilt as drawn: the child window named after the Panel path and the ID of "Logic
    // Tests", then the list pointer, then the row number as an int, then its text; for row 2, the
    // int 2, then "2".
    ImGuiID rowButtonId(const ConditionalSpeechSet& list, int row) {
        ImGuiWindow* panel = ImGui::FindWindowByName("Panel");
        char name[256];
        ImFormatString(name, sizeof name, "Panel/Logic Tests_%08X", panel->GetID("Logic Tests"));
        ImGuiWindow* child = ImGui::FindWindowByName(name);
        const void* scope = &list;
        const ImGuiID seed = ImHashData(&scope, sizeof scope, child->ID);
        const ImGuiID rowSeed = ImHashData(&row, sizeof row, seed);
        return ImHashStr(std::to_string(row).c_str(), 0, rowSeed);
    }

    // One draw first, so the child window exists before its ID is looked up.
    ImVec2 locateRow(int row) {
        drawList();
        const ImGuiID id = rowButtonId(set, row);
        // Only column x = 16 is searched, every 3 pixels; a hover seen in this frame or the one
        // before counts.
        for (float y = 2.0f; y < 540.0f; y += 3.0f) {
            ImGui::GetIO().MousePos = ImVec2(16.0f, y);
            drawList();
            if (ImGui::GetCurrentContext()->HoveredIdPreviousFrame == id ||
                ImGui::GetCurrentContext()->HoveredId == id) {
                return ImVec2(16.0f, y);
            }
        }
        ADD_FAILURE() << "row " << row << " not found";
        return ImVec2(0.0f, 0.0f);
    }

    // Presses on one row, drags, and releases on the other; between, the list drawn may change.
    void dragRow(ImVec2 from, ImVec2 to, const std::function<void()>& midway) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = from;
        drawList();
        io.MouseDown[0] = true;
        drawList();
        for (int step = 1; step <= 4; ++step) {
            io.MousePos = ImVec2(from.x, from.y + (to.y - from.y) * static_cast<float>(step) / 4.0f);
            drawList();
        }
        midway();
        drawList();
        // After the release, two more frames are drawn before the order is read.
        io.MouseDown[0] = false;
        drawList();
        drawList();
    }

    // Each compare value, with "!" when negated, and a space; the set starts as "1 2 1! ".
    std::string speechOrder(const ConditionalSpeechSet& list) {
        std::string order;
        for (const SpeechItem& item : list.items) {
            order += item.test.getCompareValue() + (item.test.negate ? "!" : "") + " ";
        }
        return order;
    }
};

// A fourth item "3" is appended so the check also shows rows 1 and 3 untouched.
TEST_F(LogicDragDrawTest, DraggingHandleTwoOntoZeroSwapsOnlyThoseTwo) {
    set.items.push_back(SpeechItem());
    set.items.back().test = LogicTest(LogicTest::kEqual, "3");
    const ImVec2 zero = locateRow(0);
    const ImVec2 two = locateRow(2);
    dragRow(two, zero, [] {});
    EXPECT_EQ(speechOrder(set), "1! 2 1 3 ");
}

TEST_F(LogicDragDrawTest, ADragThatOutlivesItsListDropsNowhere) {
    const ImVec2 zero = locateRow(0);
    const ImVec2 two = locateRow(2);
    // other has the same rows as set at a different address, so its rows get other IDs.
    ConditionalSpeechSet original = set;
    // Another key's list of the same shape takes the place mid-drag, as a keypad press would do.
    ConditionalSpeechSet other = set;
    // The drop lands on other's rows, and neither list may change.
    dragRow(two, zero, [&] { shown = &other; });
    EXPECT_EQ(speechOrder(set), speechOrder(original)) << "the list under the drop was not dragged from";
    EXPECT_EQ(speechOrder(other), speechOrder(original));
}

TEST_F(LogicDragDrawTest, ADragAcrossADocumentReplacementDropsNowhere) {
    const ImVec2 zero = locateRow(0);
    const ImVec2 two = locateRow(2);
    const std::string before = speechOrder(set);
    // closePages runs mid-drag; the set keeps its order.
    dragRow(two, zero, [&] { editor->closePages(); });
    EXPECT_EQ(speechOrder(set), before);
}

struct LogicEditorCase {
    const char* name;
    // type is the test's type, allowClick the draw's third argument, logicDataref the name typed
    // for the logic dataref (empty leaves it unnamed), overrideSource the override source (empty
    // means no override), and the last two the expectations.
    int type;
    bool allowClick;
    const char* logicDataref;
    const char* overrideSource;
    bool comparesValue;
    bool showsResult;
};

class LogicEditorDrawTest : public PanelDrawTest, public ::testing::WithParamInterface<LogicEditorCase> {};

TEST_P(LogicEditorDrawTest, ShowsTheValueFieldAndTheResultOnlyWhereTheyApply) {
    const LogicEditorCase& c = GetParam();
    ExpressiveDataref logic;
    typeDatarefName(logic, c.logicDataref);
    LogicTest test(c.type, "1");
    if (*c.overrideSource != '\0') {
        test.overrideDataSource = true;
        typeDatarefName(test.dataSource(), c.overrideSource);
    }
    // changed starts true, so a false afterwards shows the draw returned false.
    bool changed = true;
    const std::string text = frame([&] { changed = editor->drawLogicTestEditor(test, logic, c.allowClick); });
    EXPECT_FALSE(changed);
    EXPECT_EQ(shows(text, "Compare Value"), c.comparesValue) << text;
    EXPECT_EQ(shows(text, "Last Test"), c.showsResult) << text;
    EXPECT_EQ(shows(text, "TRUE") || shows(text, "FALSE"), c.showsResult) << text;
    // With allowClick false, a click type must still be kept as it was.
    EXPECT_EQ(test.type, c.type) << "a type the combo does not offer is kept";
}

// A missing logic dataref hides the result, unless a valid override source is given.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogicEditorDrawTest,
    ::testing::Values(
        LogicEditorCase{"EqualBound", LogicTest::kEqual, false, "test/panel/int", "", true, true},
        LogicEditorCase{"AlwaysTrue", LogicTest::kAlwaysTrue, false, "test/panel/int", "", false, true},
        LogicEditorCase{"NoLogicDataref", LogicTest::kEqual, false, "", "", true, false},
        LogicEditorCase{"NoLogicDatarefValidOverride", LogicTest::kEqual, false, "", "test/panel/float", true,
                        true},
        LogicEditorCase{"ClickTypeNotOffered", LogicTest::kTopClick, false, "test/panel/int", "", false,
                        true},
        LogicEditorCase{"ClickTypeOffered", LogicTest::kTopClick, true, "test/panel/int", "", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The Source button lies under the test's scope through its unique label; its click opens the data
// source page on this test.
TEST_F(PanelDrawTest, TheDataSourcePageEditsTheOverrideAndReturnCloses) {
    LogicTest test;
    ExpressiveDataref logic;
    frame([&] { editor->drawLogicTestEditor(test, logic, false); });
    activateNext(uniqueLabel(&test, "Source##LogicTestDataSource"));
    frame([&] { editor->drawLogicTestEditor(test, logic, false); });
    ASSERT_EQ(editor->dataSourcePage, &test);

    // While overrideDataSource is false, the page draws no dataref field.
    EXPECT_FALSE(shows(frame([&] { editor->drawDataSourceView(); }), "Dataref"))
        << "no dataref field while the default source is used";
    test.overrideDataSource = true;
    EXPECT_TRUE(shows(frame([&] { editor->drawDataSourceView(); }), "Dataref"));
    activateNext("Return to Logic Test Definition");
    // Return clears dataSourcePage in this frame, and the page title is not drawn.
    const std::string closing = frame([&] { editor->drawDataSourceView(); });
    EXPECT_EQ(editor->dataSourcePage, nullptr);
    EXPECT_FALSE(shows(closing, "Data Source"));
}

// Logic tests write the descriptions that "Last Test" shows only while an editor is shown.
class PanelEditorShownTest : public CatalogFixture {
  protected:
    void TearDown() override {
        KeyPadKeyEditWidget::destroyInstance();
        KeyPadConfigurationManager::destroyInstance();
        CatalogFixture::TearDown();
    }
};

TEST_F(PanelEditorShownTest, AnEditorCountsAsOpenOnlyWhileShown) {
    // Asking must not create the key edit widget: it still does not exist afterwards.
    EXPECT_FALSE(isAnyEditorShown()) << "no editor yet, and asking makes none";
    EXPECT_FALSE(KeyPadKeyEditWidget::exists());
    showConfigurationEditor();
    // Two host frames pass before the editor counts as shown.
    host->runFrames(2);
    EXPECT_TRUE(isAnyEditorShown());
    KeyPadKeyEditWidget::getInstance()->SetShown(false);
    EXPECT_FALSE(isAnyEditorShown());
}

} // namespace
