#include "ProbeWindow.h"
#include "UiFixture.h"
#include "WindowDriver.h"

#include "plugin/ui/ImGuiContextScope.h"
#include "plugin/ui/OwnedWindow.h"

#include "XPLMGraphics.h"

#include <cfloat>

namespace {

class ImgWindowTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        probe = new ProbeWindow();
        host->runFrame(); // the first frame builds the font texture
    }

    XPLMWindowID id() const { return probe->WindowId(); }

    void pressKey(char key, XPLMKeyFlags flags, char virtualKey) {
        ASSERT_TRUE(host->pressKey(key, flags, virtualKey)) << "the probe has no keyboard focus";
    }

    // The text field active, ImGui wanting the keyboard and the window holding X-Plane's focus.
    void focusTheField() {
        probe->focusField = true;
        host->runFrames(3); // focus asked, the field active, ImGui wanting the keyboard
        ASSERT_TRUE(probe->last().fieldActive);
        ASSERT_EQ(host->keyboardFocus(), id());
    }

    ProbeWindow* probe = nullptr;
};

TEST_F(ImgWindowTest, TheMouseOutsideTheWindowIsNoMouseForImGui) {
    host->moveMouseOver(id(), 150, 650);
    host->runFrame();
    EXPECT_EQ(probe->last().mouse.x, 50.0f);
    EXPECT_EQ(probe->last().mouse.y, 50.0f);
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{99, 650}, {501, 650}, {150, 701}, {150, 399}}) {
        host->moveMouseOver(id(), x, y);
        host->runFrame();
        EXPECT_EQ(probe->last().mouse.x, -FLT_MAX) << x << "," << y;
        EXPECT_EQ(probe->last().mouse.y, -FLT_MAX) << x << "," << y;
    }
}

TEST_F(ImgWindowTest, APressAndReleaseBetweenFramesStillClicks) {
    WindowDriver driver(*host, id());
    const float button = driver.locate("Probe", "Press", 20.0f);
    ASSERT_GT(button, 0.0f);
    driver.click(20.0f, button);
    host->runFrame();
    EXPECT_TRUE(probe->last().leftDown); // down through this frame
    EXPECT_FALSE(probe->last().clicked);
    host->runFrame();
    EXPECT_FALSE(probe->last().leftDown);
    EXPECT_TRUE(probe->last().clicked);
}

TEST_F(ImgWindowTest, TheReleaseIsBuiltEvenWhenTheWindowAsksForNoRebuild) {
    probe->rebuild = false;
    const size_t before = probe->frames.size();
    host->runFrames(3);
    EXPECT_EQ(probe->frames.size(), before);
    host->clickWindow(id(), 150, 650, xplm_MouseDown);
    host->clickWindow(id(), 150, 650, xplm_MouseUp);
    host->runFrames(3);
    ASSERT_EQ(probe->frames.size(), before + 1);
    EXPECT_TRUE(probe->last().leftDown);
}

TEST_F(ImgWindowTest, RightButtonAndWheelReachImGui) {
    host->clickWindow(id(), 150, 650, xplm_MouseDown, true);
    host->scrollWindow(id(), 150, 650, 0, 3);
    host->scrollWindow(id(), 150, 650, 0, -2); // assigned, not added
    host->scrollWindow(id(), 150, 650, 1, 1);
    host->runFrame();
    EXPECT_TRUE(probe->last().rightDown);
    EXPECT_EQ(probe->last().wheel, -2.0f);
    EXPECT_EQ(probe->last().wheelH, 1.0f);
}

TEST_F(ImgWindowTest, KeysTypedBetweenFramesAreAppliedOnePerFrame) {
    focusTheField();
    const std::string typed = "abcdefghij";
    for (char c : typed) {
        pressKey(c, xplm_DownFlag, static_cast<char>(XPLM_VK_A + (c - 'a')));
    }
    for (size_t i = 1; i <= typed.size(); ++i) {
        host->runFrame();
        EXPECT_EQ(probe->last().text, typed.substr(0, i));
    }
}

TEST_F(ImgWindowTest, AKeyWhileImGuiDoesNotWantTheKeyboardIsDropped) {
    XPLMTakeKeyboardFocus(id());
    pressKey('q', xplm_DownFlag, XPLM_VK_Q);
    host->runFrame();
    EXPECT_EQ(host->keyboardFocus(), nullptr); // ImGui wants no keys, so the focus goes back
    focusTheField();
    host->runFrames(2);
    EXPECT_EQ(probe->last().text, "");
}

TEST_F(ImgWindowTest, AltGrCharactersAreTypedAndControlKeysAreNot) {
    focusTheField();
    pressKey('@', xplm_DownFlag | xplm_ControlFlag | xplm_OptionAltFlag, XPLM_VK_Q);
    host->runFrame();
    EXPECT_EQ(probe->last().text, "@");
    pressKey('a', xplm_DownFlag | xplm_ControlFlag, XPLM_VK_A);
    host->runFrame();
    EXPECT_TRUE(probe->last().ctrl);
    EXPECT_TRUE(probe->last().keyA);
    host->runFrame();
    EXPECT_EQ(probe->last().text, "@");
}

TEST_F(ImgWindowTest, ABackspaceReleaseKeepsBackspaceDownForOneMoreFrame) {
    focusTheField();
    pressKey('x', xplm_DownFlag, XPLM_VK_X);
    pressKey('y', xplm_DownFlag, XPLM_VK_Y);
    host->runFrames(2);
    pressKey(8, xplm_DownFlag, XPLM_VK_BACK);
    pressKey(8, xplm_UpFlag, XPLM_VK_BACK);
    host->runFrame();
    EXPECT_TRUE(probe->last().backspace);
    EXPECT_EQ(probe->last().text, "x");
    host->runFrame(); // the release: still down while this frame is built
    EXPECT_TRUE(probe->last().backspace);
    host->runFrame();
    EXPECT_FALSE(probe->last().backspace);
    EXPECT_EQ(probe->last().text, "x");
}

TEST_F(ImgWindowTest, LeavingTheFieldReleasesTheFocusAndEveryKey) {
    focusTheField();
    pressKey('a', xplm_DownFlag, XPLM_VK_A); // held
    host->runFrame();
    ASSERT_TRUE(probe->last().keyA);
    pressKey(27, xplm_DownFlag, XPLM_VK_ESCAPE);
    host->runFrames(2);
    EXPECT_EQ(host->keyboardFocus(), nullptr);
    host->runFrame();
    EXPECT_FALSE(probe->last().anyKey);
}

// Both Enter keys end the field's editing and keep its text. The virtual keys are X-Plane's own
// numbers, not our header's: a wrong value there leaves that key dead in the real simulator.
TEST_F(ImgWindowTest, EnterAndTheKeypadsEnterEndTheField) {
    const struct {
        const char* name;
        char virtualKey;
    } enterKeys[] = {{"Return", static_cast<char>(0x0D)}, {"keypad Enter", static_cast<char>(0xBC)}};
    for (const auto& enter : enterKeys) {
        std::memset(probe->field, 0, sizeof probe->field);
        focusTheField();
        pressKey('x', xplm_DownFlag, XPLM_VK_X);
        host->runFrame();
        pressKey(XPLM_KEY_RETURN, xplm_DownFlag, enter.virtualKey);
        host->runFrames(2);
        EXPECT_FALSE(probe->last().fieldActive) << enter.name;
        EXPECT_EQ(probe->last().text, "x") << enter.name;
        host->runFrame();
        EXPECT_FALSE(probe->last().anyKey) << enter.name << ": leaving the field releases the key";
    }
}

TEST_F(ImgWindowTest, LosingTheFocusToAnotherWindowClearsTheKeyState) {
    focusTheField();
    pressKey('a', xplm_DownFlag | xplm_ControlFlag, XPLM_VK_A); // held, with control
    host->runFrame();
    ASSERT_TRUE(probe->last().keyA);
    ProbeWindow* other = new ProbeWindow();
    XPLMTakeKeyboardFocus(other->WindowId());
    host->runFrame();
    EXPECT_FALSE(probe->last().anyKey);
    EXPECT_FALSE(probe->last().ctrl);
    EXPECT_FALSE(probe->last().fieldActive);
}

// X-Plane sends no release of Shift itself: it ends with the key it came with, whose release
// still carries it, or when the field is left with the key held.
TEST_F(ImgWindowTest, ShiftEndsWithTheKeyThatCarriedIt) {
    focusTheField();
    pressKey('Q', xplm_DownFlag | xplm_ShiftFlag, XPLM_VK_Q);
    host->runFrame();
    EXPECT_TRUE(probe->last().shift);
    pressKey('Q', xplm_UpFlag | xplm_ShiftFlag, XPLM_VK_Q);
    host->runFrames(2);
    EXPECT_FALSE(probe->last().shift);
    EXPECT_EQ(probe->last().text, "Q");
}

TEST_F(ImgWindowTest, LeavingTheFieldByMouseEndsAHeldShift) {
    WindowDriver driver(*host, id());
    const float button = driver.locate("Probe", "Press", 20.0f);
    ASSERT_GT(button, 0.0f);
    focusTheField();
    pressKey('Q', xplm_DownFlag | xplm_ShiftFlag, XPLM_VK_Q); // held
    host->runFrame();
    ASSERT_TRUE(probe->last().shift);
    driver.click(20.0f, button);
    host->runFrames(3); // the field ends, then ImGui lets the keyboard go
    EXPECT_EQ(host->keyboardFocus(), nullptr);
    host->runFrame();
    EXPECT_FALSE(probe->last().shift);
}

TEST_F(ImgWindowTest, VrMovesAShownWindowIntoVrPositioningAndBack) {
    host->enterVr();
    host->runFrame();
    EXPECT_TRUE(probe->inVrPositioning());
    EXPECT_EQ(host->window(id())->positioningMode, xplm_WindowVR);
    XPLMSetWindowGeometry(id(), 0, 300, 200, 100); // what VR placement may do
    host->exitVr();
    host->runFrame();
    EXPECT_FALSE(probe->inVrPositioning());
    EXPECT_EQ(host->window(id())->positioningMode, xplm_WindowPositionFree);
    const xpsim::Rect g = geometryOf(id());
    EXPECT_EQ(
        (std::vector<int>{g.left, g.top, g.right, g.bottom}),
        (std::vector<int>{ProbeWindow::kLeft, ProbeWindow::kTop, ProbeWindow::kRight, ProbeWindow::kBottom}));
}

TEST_F(ImgWindowTest, InVrOnlyTextInputTakesTheKeyboard) {
    host->enterVr();
    host->runFrame();
    focusTheField();
    EXPECT_EQ(host->keyboardFocus(), id());
    pressKey('z', xplm_DownFlag, XPLM_VK_Z);
    host->runFrame();
    EXPECT_EQ(probe->last().text, "z");
}

TEST_F(ImgWindowTest, ClosedWhileAskingForDeletionHidesFirstAndGoesAFrameLater) {
    const XPLMWindowID window = id();
    probe->RequestDelete();
    host->closeWindow(window);
    host->runFrame();
    EXPECT_EQ(ProbeWindow::alive, 1);
    EXPECT_EQ(probe->hiddenCalls, 1);
    host->runFrame();
    EXPECT_EQ(ProbeWindow::alive, 0);
    EXPECT_EQ(host->window(window), nullptr);
}

TEST_F(ImgWindowTest, DeletingAWindowKeepsTheCallersContext) {
    ProbeWindow* other = new ProbeWindow();
    ImGui::SetCurrentContext(probe->Context());
    deleteWindow(other);
    EXPECT_EQ(ImGui::GetCurrentContext(), probe->Context());
    deleteWindow(probe);
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
}

// A window that deletes the window it holds when it goes, as an editor its file dialog.
class HoldingWindow : public ProbeWindow {
  public:
    OwnedWindow<ProbeWindow> held;
};

// ImGui writes into the current context at every allocation: a context that went with its window
// is never made current again, by the scopes that kept it (the reload closing the file dialog
// that drew last) nor by deleteWindow (an editor deleted while its dialog's context is current).
TEST_F(ImgWindowTest, NoScopeMakesADeletedWindowsContextCurrentAgain) {
    auto* dialog = new ProbeWindow();
    ImGui::SetCurrentContext(dialog->Context());
    {
        const ImGuiContextScope reload;
        {
            const ImGuiContextScope closing;
            deleteWindow(dialog);
        }
        EXPECT_EQ(ImGui::GetCurrentContext(), nullptr) << "the inner scope";
    }
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr) << "the outer scope";
    ImGui::SetCurrentContext(probe->Context());
    {
        const ImGuiContextScope kept;
        deleteWindow(new ProbeWindow());
    }
    EXPECT_EQ(ImGui::GetCurrentContext(), probe->Context()) << "a live window's context comes back";
}

TEST_F(ImgWindowTest, DeletingAWindowThatDeletesTheCallersWindowLeavesNoContext) {
    auto* editor = new HoldingWindow();
    editor->held.reset(new ProbeWindow());
    ImGui::SetCurrentContext(editor->held.get()->Context());
    deleteWindow(editor);
    EXPECT_EQ(ProbeWindow::alive, 1) << "the editor and its dialog went";
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
}

// A window its holder keeps goes once, whoever deletes it first: deleted by the stop (or anyone),
// the holder finds it gone, also when a later window took its address; deleted by the holder, the
// stop finds it gone.
TEST_F(ImgWindowTest, AHeldWindowIsDeletedOnceWhoeverGoesFirst) {
    {
        OwnedWindow<ProbeWindow> held;
        held.reset(new ProbeWindow());
        ASSERT_EQ(ProbeWindow::alive, 2);
        deleteWindow(held.get());
        ProbeWindow* later = new ProbeWindow();
        EXPECT_EQ(held.get(), nullptr) << "not the window made after it, wherever that lies";
        held.destroy();
        EXPECT_EQ(ProbeWindow::alive, 2) << "the later window and the probe stay";
        deleteWindow(later);
    }
    EXPECT_EQ(ProbeWindow::alive, 1);
    OwnedWindow<ProbeWindow> held;
    held.reset(new ProbeWindow());
    held.destroy();
    ImgWindow::DestroyAllWindows();
    EXPECT_EQ(ProbeWindow::alive, 0);
    EXPECT_EQ(ImgWindow::LiveWindowCount(), 0u);
}

TEST_F(ImgWindowTest, TheFirstFrameMakesOneFontTexture) {
    EXPECT_EQ(host->graphics().generatedTextures.size(), 1u);
    host->runFrames(3);
    EXPECT_EQ(host->graphics().generatedTextures.size(), 1u);
}

TEST_F(ImgWindowTest, AResetRenderStateMarkerIsNeverCalled) {
    probe->addResetMarker = true;
    host->runFrames(2); // calling the marker as a function would crash here
    EXPECT_EQ(ProbeWindow::alive, 1);
}

TEST_F(ImgWindowTest, ContentsThatFailAreLoggedAndTheFrameStaysWhole) {
    probe->failInContents = true;
    host->runFrames(2);
    EXPECT_TRUE(logHas("[ERROR] ImgWindow contents: contents failed"));
    probe->failInContents = false;
    host->runFrames(2);
    EXPECT_EQ(probe->frames.size(), 5u);
}

TEST_F(ImgWindowTest, AnInsideOutGeometryDrawsNothingAndBreaksNothing) {
    XPLMSetWindowGeometry(id(), 500, 400, 100, 700);
    host->runFrames(2);
    EXPECT_EQ(ProbeWindow::alive, 1);
}

} // namespace
