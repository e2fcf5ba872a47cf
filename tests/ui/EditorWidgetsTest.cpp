// The editors' shared buttons, drawn in a window of the test's own and clicked like a user would,
// and the texts the editors show.
#include "UiFixture.h"
#include "WindowDriver.h"

#include "plugin/base/PluginSettings.h"
#include "plugin/editor/EditorServices.h"
#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/common/Utf8Text.h"
#include "plugin/editor/common/ValueTexts.h"
#include "plugin/model/ExpressiveCommand.h"
#include "plugin/model/FormulaVariable.h"
#include "plugin/model/KeyPadConfiguration.h"
#include "plugin/model/LogicTest.h"
#include "plugin/model/NewDataRef.h"
#include "plugin/ui/FontFiles.h"
#include "plugin/ui/QntImWindow.h"

#include <imgui_internal.h>

namespace {

// Two delete buttons, one under the other, with what each frame gave.
class WidgetsProbe : public QntImWindow {
  public:
    // The probe's window is titled "Widgets Probe", the same name idOf passes to WindowDriver when
    // it hashes a label, so the IDs it computes belong to items drawn in this window; it is shown
    // at once so the driver's clicks reach it.
    WidgetsProbe() : QntImWindow(100, 700, 400, 500, xplm_WindowDecorationRoundRectangle) {
        ChangeTitle("Widgets Probe");
        SetShown(true);
    }

    // Loaded in ConfigureContext and passed to confirmButton only while passFont is true, so one
    // test can try the button both with a font to push and with nullptr.
    ImFont* iconFont = nullptr;
    bool passFont = true;
    // One slot per button, overwritten on every frame, so each holds what the last frame's
    // confirmButton returned and the ID of the item it drew last.
    bool confirmed[2] = {false, false};
    ImGuiID drawnIds[2] = {0, 0};
    // Both flags only ever go from true to false: once any frame sees confirmButton change the
    // font stack's size, or end on a font other than the atlas's first, they stay false for the
    // rest of the test.
    bool fontStackKept = true;
    bool normalFontAfter = true;

  protected:
    // The default font is added first so that it becomes Fonts[0], the font normalFontAfter
    // expects to be current after each button; the monospace font is added second and is only used
    // where confirmButton is given it.
    void ConfigureContext() override {
        ImGui::GetIO().Fonts->AddFontDefault();
        iconFont = addFontFile(std::string(TOVENAL_FONTS_FOLDER) + "/DejaVuSansMono.ttf", 14.0f);
    }

    // Each frame draws button 0 at (10,10) and button 1 at (10,60) with ids 7 and 8, so the test's
    // clicks at (15,15) and (15,65) land inside them; an idle button is the label "-##-_7", an
    // armed one "Ok (n)##Ok_-_7" with n counting down.
    void BuildContents() override {
        const float tops[2] = {10.0f, 60.0f};
        for (int i = 0; i < 2; ++i) {
            ImGui::SetCursorPos(ImVec2(10.0f, tops[i]));
            // The stack size taken before the call is compared after it, so a font pushed and not
            // popped, or popped without being pushed, turns fontStackKept false.
            const int fontsBefore = ImGui::GetCurrentContext()->FontStack.Size;
            confirmed[i] =
                confirmButton("-", 7u + static_cast<unsigned>(i), passFont ? iconFont : nullptr, "Delete");
            // GetItemID right after the call is the last item confirmButton drew, which tells from
            // its hashed label which face the button showed.
            drawnIds[i] = ImGui::GetItemID();
            fontStackKept = fontStackKept && ImGui::GetCurrentContext()->FontStack.Size == fontsBefore;
            normalFontAfter = normalFontAfter && ImGui::GetFont() == ImGui::GetIO().Fonts->Fonts[0];
        }
    }
};

class EditorWidgetsTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        // isConfirmButtonArmed is a free function keyed by label and id, so arming lives outside
        // the probe; it is cleared here and in TearDown so one test's armed button cannot leak
        // into the next.
        disarmAllConfirmButtons();
        probe = new WidgetsProbe();
        probe->InitContext();
        // One frame before any click lays both buttons out, so the first click lands on a drawn
        // item.
        host->runFrame();
    }

    void TearDown() override {
        // immediateDelete is a global setting; it is reset so later tests see the two-click path.
        GlobalSettings().immediateDelete = false;
        disarmAllConfirmButtons();
        UiFixture::TearDown();
    }

    // A press and release on button i, then the frames that see them (a button acts on release).
    void clickButton(int i) {
        WindowDriver(*host, probe->WindowId()).click(15.0f, i == 0 ? 15.0f : 65.0f);
        host->runFrames(2);
    }

    // The ID ImGui gives a label in the probe's window, compared with drawnIds to learn which face
    // a button was drawn with.
    ImGuiID idOf(const std::string& label) const {
        return WindowDriver(*host, probe->WindowId()).idOf("Widgets Probe", label);
    }

    WidgetsProbe* probe = nullptr;
};

TEST_F(EditorWidgetsTest, ADeleteNeedsASecondClickWithinItsCountDown) {
    clickButton(0);
    EXPECT_FALSE(probe->confirmed[0]);
    EXPECT_TRUE(isConfirmButtonArmed("-", 7));
    EXPECT_FALSE(isConfirmButtonArmed("-", 8)) << "another id arms on its own";
    // A further frame draws the armed face, which shows 3 right after arming.
    host->runFrame();
    EXPECT_EQ(probe->drawnIds[0], idOf("Ok (3)##Ok_-_7"));

    // After 2800 ms more the same face reads 1, still within the count-down, so the second click
    // confirms.
    host->advanceClock(2800); // the confirming click comes some 2.9 s after the arming one
    host->runFrame();
    EXPECT_EQ(probe->drawnIds[0], idOf("Ok (1)##Ok_-_7"));
    clickButton(0);
    EXPECT_TRUE(probe->confirmed[0]);
    EXPECT_FALSE(isConfirmButtonArmed("-", 7));
}

// Once the count-down has run out, drawing the button again shows the idle "-" face and drops the
// arming, without any click.
TEST_F(EditorWidgetsTest, AnArmedButtonDrawnAfterItsCountDownIsTheNormalButtonAgain) {
    clickButton(0);
    host->advanceClock(5000);
    host->runFrame();
    EXPECT_EQ(probe->drawnIds[0], idOf("-##-_7"));
    EXPECT_FALSE(isConfirmButtonArmed("-", 7));
}

// Button 8 is armed after button 7; confirming 7 must disarm 8 as well.
TEST_F(EditorWidgetsTest, AConfirmDisarmsEveryOtherArmedButton) {
    clickButton(0);
    clickButton(1);
    ASSERT_TRUE(isConfirmButtonArmed("-", 8));
    clickButton(0);
    EXPECT_TRUE(probe->confirmed[0]);
    EXPECT_FALSE(isConfirmButtonArmed("-", 8)) << "the rows below moved: their arming must not follow";
}

// With immediateDelete one click confirms and nothing is armed; the loop runs once with the icon
// font and once with nullptr, and both times the font stack and current font must end as they
// began.
TEST_F(EditorWidgetsTest, ImmediateDeleteConfirmsAtOnceAndPopsOnlyAFontItPushed) {
    GlobalSettings().immediateDelete = true;
    for (bool passFont : {true, false}) {
        probe->passFont = passFont;
        clickButton(0);
        EXPECT_TRUE(probe->confirmed[0]) << passFont;
        EXPECT_TRUE(probe->fontStackKept) << passFont;
        EXPECT_TRUE(probe->normalFontAfter) << passFont;
        EXPECT_FALSE(isConfirmButtonArmed("-", 7));
    }
}

// The label is the text, an underscore and the whole pointer in decimal: 0x100000001 gives
// "Mode_4294967297", so two addresses differing only above bit 32 still give different labels.
TEST(EditorTexts, UniqueLabelsUseTheWholeAddress) {
    int owner = 0;
    EXPECT_EQ(uniqueLabel(&owner, "Mode"), uniqueLabel(&owner, "Mode"));
    EXPECT_EQ(uniqueLabel(reinterpret_cast<void*>(0x100000001ULL), "Mode"), "Mode_4294967297");
    EXPECT_NE(uniqueLabel(reinterpret_cast<void*>(0x100000001ULL), "Mode"),
              uniqueLabel(reinterpret_cast<void*>(0x200000001ULL), "Mode"));
}

// A negated test gets "NOT " in front of its operator and operand; kAlwaysTrue with an empty
// operand still keeps the space before it. latin1ToUtf8 turns the single byte 0xE9 into the two
// bytes 0xC3 0xA9 and leaves plain ASCII as it is.
TEST(EditorTexts, LogicTestsLatinOneAndExpressiveNames) {
    LogicTest test(LogicTest::kGreaterThan, "5");
    test.negate = true;
    EXPECT_EQ(describeLogicTest(test), "NOT > 5");
    EXPECT_EQ(describeLogicTest(LogicTest(LogicTest::kAlwaysTrue, "")), "Always True ");
    EXPECT_EQ(latin1ToUtf8("\xE9"), "\xC3\xA9");
    EXPECT_EQ(latin1ToUtf8("plain"), "plain");

    std::vector<ExpressiveCommand> commands(1);
    commands[0].Name = "Gear";
    EditorServices services;
    // isExpressiveCommandName asks this hook for the commands and compares names with case, so
    // "gear" does not match "Gear"; the services are reset afterwards because the lambda refers to
    // this test's local vector.
    services.collectExpressiveCommands = [&](std::vector<ExpressiveCommand*>& out) { out = {&commands[0]}; };
    setEditorServices(services);
    EXPECT_TRUE(isExpressiveCommandName("Gear"));
    EXPECT_FALSE(isExpressiveCommandName("gear"));
    setEditorServices(EditorServices());
}

TEST(EditorTexts, TextsForImGuiAreValidUtf8ToTheirEnd) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain/name", "plain/name"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"cut\xE2\x82", "cut??"}, // ends inside a sequence
        {"\xC0\xAF", "??"},       // overlong
        {"\xED\xA0\x80", "???"},  // a surrogate
        {"bare\xE9"
         "byte",
         "bare?byte"}, // Latin-1 from another plugin
        {std::string("nul\0in", 6), "nul?in"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(validUtf8(c.in), c.out) << c.in;
    }
}

// Entries flagged deletePending are erased and the rest keep their order: of v0..v3 with 1 and 3
// flagged, v0 and v2 stay. Layouts are removed the same way by their deleted flag.
TEST(EditorTexts, RemovingDeletedRowsKeepsTheOrderOfTheRest) {
    std::vector<FormulaVariable> variables(4);
    for (size_t i = 0; i < variables.size(); ++i) {
        variables[i].setName("v" + std::to_string(i));
    }
    removeDeletedVariables(variables);
    EXPECT_EQ(variables.size(), 4u) << "none flagged, none removed";
    variables[1].deletePending = variables[3].deletePending = true;
    removeDeletedVariables(variables);
    ASSERT_EQ(variables.size(), 2u);
    EXPECT_EQ(variables[0].getName(), "v0");
    EXPECT_EQ(variables[1].getName(), "v2");

    KeyPadConfiguration configuration;
    configuration.virtualDeviceLayouts.resize(3);
    configuration.virtualDeviceLayouts[0].deleted = true;
    removeDeletedLayouts(configuration);
    EXPECT_EQ(configuration.virtualDeviceLayouts.size(), 2u);
}

class DatarefTextsTest : public UiFixture {};

// With a limit of 10 the 16-element float array yields exactly 10 texts, the last "[9] 0.000",
// returns true and leaves the dataref's index at 10; the scalar returns false and replaces the
// list with its single value.
TEST_F(DatarefTextsTest, ValueListsStopAtTheirLimitAndByteArraysShowAsQuotedText) {
    NewDataRef engines;
    engines.bindByName("sim/flightmodel/engine/ENGN_thro"); // float[16]
    std::vector<std::string> texts;
    EXPECT_TRUE(listDatarefValues(texts, engines, 10));
    EXPECT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[9], "[9] 0.000");
    EXPECT_EQ(engines.getIndex(), 10);
    NewDataRef battery;
    battery.bindByName("sim/cockpit/electrical/battery_on");
    EXPECT_FALSE(listDatarefValues(texts, battery, 10));
    EXPECT_EQ(texts, std::vector<std::string>{"0"});

    std::string text = "stale";
    NewDataRef unbound;
    // An unbound dataref returns false and clears whatever text was there; a byte array is shown
    // in double quotes, and the long description is cut with "..." before the closing quote.
    EXPECT_FALSE(byteArrayValueText(unbound, text));
    EXPECT_EQ(text, "");
    NewDataRef tail;
    tail.bindByName("sim/aircraft/view/acf_tailnum"); // byte[40]
    EXPECT_TRUE(byteArrayValueText(tail, text));
    EXPECT_EQ(text, "\"N123XP\"");
    NewDataRef description;
    description.bindByName("sim/aircraft/view/acf_descrip"); // byte[260]
    ASSERT_TRUE(byteArrayValueText(description, text));
    EXPECT_EQ(text.substr(text.size() - 4), "...\"");
}

} // namespace

namespace {

// One frame of a bare ImGui context: a window with a button under the mouse, its tooltip asked
// for when hovered, and a modal popup opened in the given frame.
void tooltipProbeFrame(bool openModal, bool mouseOnButton) {
    ImGuiIO& io = ImGui::GetIO();
    // ImGui needs a positive frame time; the mouse is either at (30,30), on the button placed at
    // (20,20), or far outside the window.
    io.DeltaTime = 1.0f / 60.0f;
    io.MousePos = mouseOnButton ? ImVec2(30.0f, 30.0f) : ImVec2(700.0f, 500.0f);
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(300.0f, 300.0f));
    ImGui::Begin("Behind");
    if (openModal) {
        // OpenPopup and BeginPopupModal run in the same frame, before the button, so the modal is
        // already open when the button reports hover.
        ImGui::OpenPopup("Confirm");
    }
    if (ImGui::BeginPopupModal("Confirm")) {
        ImGui::TextUnformatted("Sure?");
        ImGui::EndPopup();
    }
    ImGui::SetCursorScreenPos(ImVec2(20.0f, 20.0f));
    ImGui::Button("Copy");
    if (ImGui::IsItemHovered()) {
        showEditorTooltip("Copy to Clipboard");
    }
    ImGui::End();
    ImGui::EndFrame();
}

} // namespace

// In the frame a modal popup opens, the item under the mouse behind it still reports hover. The
// first tooltip of a context begun then makes ImGui assert, which would end the simulator: it is
// left out until the modal has gone.
TEST(EditorTooltips, NoTooltipShowsBehindAModalOpenedInTheSameFrame) {
    // The context is made by hand: a display size, no ini file to write, and the font atlas built,
    // since NewFrame needs all three.
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(800.0f, 600.0f);
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);

    tooltipProbeFrame(false, false);
    tooltipProbeFrame(true, true);
    // The frame that opened the modal must not have created the tooltip window.
    EXPECT_EQ(ImGui::FindWindowByName("##Tooltip_00"), nullptr);

    ImGui::NewFrame();
    // A frame that closes every popup removes the modal; two hovered frames follow, and in the
    // last the tooltip window exists and is active.
    ImGui::ClosePopupsOverWindow(nullptr, false);
    ImGui::EndFrame();
    tooltipProbeFrame(false, true);
    tooltipProbeFrame(false, true);
    const ImGuiWindow* tooltip = ImGui::FindWindowByName("##Tooltip_00");
    ASSERT_NE(tooltip, nullptr) << "without a modal the tooltip shows";
    EXPECT_TRUE(tooltip->Active);
    ImGui::DestroyContext(context);
}
