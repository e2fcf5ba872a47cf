/*
 * Bridges X-Plane windows and ImGui: each ImgWindow owns an X-Plane window, whose static callbacks
 * reach it through the refcon, and an ImGui context from InitContext that is made current before
 * each use. Mouse and wheel input goes into the context's IO at once, while key events are queued
 * and applied one per rebuilt frame. DrawFrame rebuilds only when fonts, mouse releases or the
 * subclass ask, then renders, applies deferred releases and carries out a requested deletion. A
 * registry keyed by serials that are never reused records the live windows, so they can be found,
 * have their active fields dropped, or be destroyed together.
 */
#include "plugin/ui/ImgWindow.h"

#include "plugin/base/CallbackGuard.h"
#include "plugin/base/Logging.h"
#include "plugin/ui/FontFiles.h"
#include "plugin/ui/ImGuiContextScope.h"
#include "plugin/ui/SharedFontAtlas.h"

#include "XPLMGraphics.h"

#include <GL/gl.h>
#include <imgui_internal.h>

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace {

// Bounds the key events queued between rebuilt frames; only losing-focus notices may go past it,
// so held keys still get released.
constexpr size_t kKeyQueueLimit = 1000;

// Draw callbacks under way: a window's contents may run a command that draws another.
int windowsDrawing = 0;

// Marks a draw callback as under way for exactly as long as the callback runs, each nested draw
// counting once.
class DrawingScope {
  public:
    DrawingScope() { ++windowsDrawing; }
    ~DrawingScope() { --windowsDrawing; }
    DrawingScope(const DrawingScope&) = delete;
    DrawingScope& operator=(const DrawingScope&) = delete;
};

// Characters typed with AltGr on many keyboards arrive with control and alt set.
bool isAltGrCharacter(char key) {
    // The key must be one of these symbols; the null character is excluded first because strchr
    // would match the string's terminator.
    return key != '\0' && std::strchr("@[\\]`{|}~#", key) != nullptr;
}

void releaseModifiers(ImGuiIO& io) {
    io.KeyCtrl = io.KeyShift = io.KeyAlt = io.KeySuper = false;
}

// Used whenever keyboard focus leaves the window, because X-Plane then sends no releases for keys
// still held.
void releaseAllKeys(ImGuiIO& io) {
    std::memset(io.KeysDown, 0, sizeof io.KeysDown);
    releaseModifiers(io);
}

// Maps ImGui's navigation and shortcut keys to X-Plane virtual key codes, which ApplyKeyEvent uses
// as indices into io.KeysDown.
void fillKeyMap(ImGuiIO& io) {
    io.KeyMap[ImGuiKey_Tab] = XPLM_VK_TAB;
    io.KeyMap[ImGuiKey_LeftArrow] = XPLM_VK_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = XPLM_VK_RIGHT;
    io.KeyMap[ImGuiKey_UpArrow] = XPLM_VK_UP;
    io.KeyMap[ImGuiKey_DownArrow] = XPLM_VK_DOWN;
    io.KeyMap[ImGuiKey_PageUp] = XPLM_VK_PRIOR;
    io.KeyMap[ImGuiKey_PageDown] = XPLM_VK_NEXT;
    io.KeyMap[ImGuiKey_Home] = XPLM_VK_HOME;
    io.KeyMap[ImGuiKey_End] = XPLM_VK_END;
    io.KeyMap[ImGuiKey_Insert] = XPLM_VK_INSERT;
    io.KeyMap[ImGuiKey_Delete] = XPLM_VK_DELETE;
    io.KeyMap[ImGuiKey_Backspace] = XPLM_VK_BACK;
    io.KeyMap[ImGuiKey_Space] = XPLM_VK_SPACE;
    io.KeyMap[ImGuiKey_Enter] = XPLM_VK_RETURN;
    io.KeyMap[ImGuiKey_Escape] = XPLM_VK_ESCAPE;
    io.KeyMap[ImGuiKey_KeyPadEnter] = XPLM_VK_NUMPAD_ENT;
    io.KeyMap[ImGuiKey_A] = XPLM_VK_A;
    io.KeyMap[ImGuiKey_C] = XPLM_VK_C;
    io.KeyMap[ImGuiKey_V] = XPLM_VK_V;
    io.KeyMap[ImGuiKey_X] = XPLM_VK_X;
    io.KeyMap[ImGuiKey_Y] = XPLM_VK_Y;
    io.KeyMap[ImGuiKey_Z] = XPLM_VK_Z;
}

ImgWindow* windowOf(void* refcon) {
    return static_cast<ImgWindow*>(refcon);
}

// Every window alive, by its number: the one record of which windows exist.
std::map<std::uint64_t, ImgWindow*>& liveWindows() {
    static std::map<std::uint64_t, ImgWindow*> windows;
    return windows;
}

// Serials start at 1 and are never reused, so a stale serial finds no window rather than a newer
// one.
std::uint64_t nextWindowSerial() {
    static std::uint64_t last = 0;
    return ++last;
}

} // namespace

ImgWindow::ImgWindow(int leftEdge, int topEdge, int rightEdge, int bottomEdge,
                     XPLMWindowDecoration windowDecoration, XPLMWindowLayer windowLayer)
    : top(topEdge), bottom(bottomEdge), left(leftEdge), right(rightEdge), layer(windowLayer),
      decoration(windowDecoration) {
    // The window starts hidden; SetShown makes it visible once AllowShow permits.
    XPLMCreateWindow_t params{};
    params.structSize = sizeof params;
    params.left = left;
    params.top = top;
    params.right = right;
    params.bottom = bottom;
    params.visible = 0;
    params.drawWindowFunc = DrawWindowCallback;
    params.handleMouseClickFunc = MouseClickCallback;
    params.handleKeyFunc = KeyCallback;
    params.handleCursorFunc = CursorCallback;
    params.handleMouseWheelFunc = WheelCallback;
    params.refcon = this;
    params.decorateAsFloatingWindow = decoration;
    params.layer = layer;
    params.handleRightClickFunc = RightClickCallback;
    windowId = XPLMCreateWindowEx(&params);
    serial = nextWindowSerial();
    // Registered under its serial so LiveWindow, DropActiveFields and DestroyAllWindows can reach
    // it.
    liveWindows()[serial] = this;
}

ImgWindow::~ImgWindow() {
    // Leaving the registry first keeps any lookup made during the teardown below from finding this
    // half-destroyed window.
    liveWindows().erase(serial);
    const ImGuiContextScope keepCallersContext;
    if (context != nullptr) {
        // The texture and context are torn down with this window's own context current; the scope
        // afterwards restores the caller's.
        ImGui::SetCurrentContext(context);
        if (fontTexture != 0) {
            const auto texture = static_cast<GLuint>(fontTexture);
            glDeleteTextures(1, &texture);
        }
        ImGui::DestroyContext(context);
        // Without this, an open scope that saved this context would make a destroyed context
        // current when it ends.
        ImGuiContextScope::forgetContext(context);
    }
    XPLMDestroyWindow(windowId);
    keyQueue.clear();
}

size_t ImgWindow::LiveWindowCount() {
    return liveWindows().size();
}

// Gives null for a serial no longer alive, which is how holders of a serial check that the window
// still exists.
ImgWindow* ImgWindow::LiveWindow(std::uint64_t serial) {
    const auto found = liveWindows().find(serial);
    return found != liveWindows().end() ? found->second : nullptr;
}

void ImgWindow::DestroyAllWindows() {
    // A window's destructor may delete the windows it holds: each is looked up again before it goes.
    std::vector<std::uint64_t> serials;
    for (const auto& live : liveWindows()) {
        serials.push_back(live.first);
    }
    // Deleted newest first; a serial whose window another window's destructor already deleted
    // gives null, and deleting null does nothing.
    for (auto newest = serials.rbegin(); newest != serials.rend(); ++newest) {
        delete LiveWindow(*newest);
    }
    // Their textures go while X-Plane's GL context is still there.
    forgetSharedFontAtlases();
}

void ImgWindow::DropActiveField() {
    if (context == nullptr) {
        return;
    }
    // ClearActiveID ends any text edit or drag under way in this window; the scope then restores
    // whichever context was current.
    const ImGuiContextScope keepContext;
    ImGui::SetCurrentContext(context);
    ImGui::ClearActiveID();
}

void ImgWindow::DropActiveFields() {
    for (const auto& live : liveWindows()) {
        live.second->DropActiveField();
    }
}

void ImgWindow::FindDataRefs() const {
    // Looked up once per window; a dataref not found stays null, and the readers below then treat
    // VR as off and the frame period as unknown.
    if (dataRefsFound) {
        return;
    }
    vrEnabledRef = XPLMFindDataRef("sim/graphics/VR/enabled");
    modelviewRef = XPLMFindDataRef("sim/graphics/view/modelview_matrix");
    viewportRef = XPLMFindDataRef("sim/graphics/view/viewport");
    projectionRef = XPLMFindDataRef("sim/graphics/view/projection_matrix");
    frameRatePeriodRef = XPLMFindDataRef("sim/operation/misc/frame_rate_period");
    dataRefsFound = true;
}

void ImgWindow::InitContext() {
    sharedFonts = SharedFonts();
    // With a shared atlas every context draws from the same fonts; otherwise ImGui gives this
    // context an atlas of its own.
    context = ImGui::CreateContext(sharedFonts ? &sharedFonts->atlas : nullptr);
    ImGui::SetCurrentContext(context);
    FindDataRefs();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // nothing reads it, and X-Plane's working folder is no place for it
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    fillKeyMap(io);
    ImGui::GetStyle().WindowRounding = 0.0f;
    // Runs last, so a subclass's settings override the defaults set above.
    ConfigureContext();
}

void ImgWindow::SetShown(bool shown) {
    // VR mode is rechecked on every show request, even when the window is already visible.
    if (shown) {
        SyncVrPositioning();
    }
    // AllowShow can only veto showing; hiding always goes through.
    if (shown != IsShown() && (!shown || AllowShow())) {
        XPLMSetWindowIsVisible(windowId, shown ? 1 : 0);
    }
}

bool ImgWindow::IsShown() const {
    return XPLMGetWindowIsVisible(windowId) != 0;
}

void ImgWindow::ChangeTitle(const std::string& newTitle) {
    title = newTitle;
    XPLMSetWindowTitle(windowId, title.c_str());
}

bool ImgWindow::IsVrEnabled() const {
    FindDataRefs();
    return vrEnabledRef != nullptr && XPLMGetDatai(vrEnabledRef) != 0;
}

void ImgWindow::SyncVrPositioning() {
    const bool vr = IsVrEnabled();
    // Entering VR saves the desktop rectangle, say (100, 500, 700, 0), which leaving VR restores
    // after switching back to free positioning.
    if (vr && !inVr) {
        XPLMGetWindowGeometry(windowId, &savedLeft, &savedTop, &savedRight, &savedBottom);
        XPLMSetWindowPositioningMode(windowId, xplm_WindowVR, 0);
        inVr = true;
    } else if (!vr && inVr) {
        XPLMSetWindowPositioningMode(windowId, xplm_WindowPositionFree, -1);
        XPLMSetWindowGeometry(windowId, savedLeft, savedTop, savedRight, savedBottom);
        inVr = false;
    }
}

void ImgWindow::DesktopGeometry(int& outLeft, int& outTop, int& outRight, int& outBottom) const {
    if (!inVr) {
        XPLMGetWindowGeometry(windowId, &outLeft, &outTop, &outRight, &outBottom);
        return;
    }
    // In VR the window's live geometry is not its desktop place, so the rectangle saved on
    // entering VR is reported instead.
    outLeft = savedLeft;
    outTop = savedTop;
    outRight = savedRight;
    outBottom = savedBottom;
}

void ImgWindow::SetDesktopGeometry(int newLeft, int newTop, int newRight, int newBottom) {
    XPLMSetWindowGeometry(windowId, newLeft, newTop, newRight, newBottom);
    if (inVr) {
        savedLeft = newLeft;
        savedTop = newTop;
        savedRight = newRight;
        savedBottom = newBottom;
        // The VR window is sized from the desktop rectangle: width is right minus left, height is
        // top minus bottom.
        XPLMSetWindowGeometryVR(windowId, newRight - newLeft, newTop - newBottom);
    }
}

// ---- X-Plane's callbacks

void ImgWindow::DrawWindowCallback(XPLMWindowID, void* refcon) {
    const DrawingScope drawing;
    // The scope stays open while the frame is drawn, so IsAnyWindowDrawing is true for anything
    // the contents run.
    guardVoidCallback("ImgWindow draw", [&] { windowOf(refcon)->DrawFrame(); });
}

bool ImgWindow::IsAnyWindowDrawing() {
    return windowsDrawing > 0;
}

int ImgWindow::MouseClickCallback(XPLMWindowID, int x, int y, XPLMMouseStatus status, void* refcon) {
    // Clicks are always reported as taken, also when the handler fails and the fallback of 1 is
    // returned.
    return guardCallback(
        "ImgWindow click", [&] { return windowOf(refcon)->HandleMouseClick(x, y, status, 0); }, 1);
}

int ImgWindow::RightClickCallback(XPLMWindowID, int x, int y, XPLMMouseStatus status, void* refcon) {
    return guardCallback(
        "ImgWindow right click", [&] { return windowOf(refcon)->HandleMouseClick(x, y, status, 1); }, 1);
}

void ImgWindow::KeyCallback(XPLMWindowID, char key, XPLMKeyFlags flags, char virtualKey, void* refcon,
                            int losingFocus) {
    guardVoidCallback("ImgWindow key", [&] {
        ImgWindow* window = windowOf(refcon);
        // A losing-focus notice is dropped only during UpdateKeyboardFocus's own release of focus,
        // while givingUpFocus is set.
        if (losingFocus != 0 && window->givingUpFocus) {
            return;
        }
        if (window->keyQueue.size() < kKeyQueueLimit || losingFocus != 0) {
            // Events wait here until UpdateFrame applies them, one per rebuilt frame.
            window->keyQueue.push_back(ImgKeyEvent{key, flags, virtualKey, losingFocus});
        }
    });
}

XPLMCursorStatus ImgWindow::CursorCallback(XPLMWindowID, int x, int y, void* refcon) {
    guardVoidCallback("ImgWindow cursor", [&] {
        ImgWindow* window = windowOf(refcon);
        if (window->context != nullptr) {
            // Each callback makes its window's context current itself, since another window's
            // context may be current when X-Plane calls it.
            ImGui::SetCurrentContext(window->context);
            ImGui::GetIO().MousePos = window->ScreenToImGui(x, y);
        }
    });
    return xplm_CursorDefault;
}

int ImgWindow::WheelCallback(XPLMWindowID, int x, int y, int wheel, int clicks, void* refcon) {
    guardVoidCallback("ImgWindow wheel", [&] {
        ImgWindow* window = windowOf(refcon);
        if (window->context == nullptr) {
            return;
        }
        ImGui::SetCurrentContext(window->context);
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = window->ScreenToImGui(x, y);
        // Wheel 0 is vertical scrolling and wheel 1 horizontal; the click count becomes the wheel
        // amount.
        if (wheel == 0) {
            io.MouseWheel = static_cast<float>(clicks);
        } else if (wheel == 1) {
            io.MouseWheelH = static_cast<float>(clicks);
        }
    });
    return 1;
}

// ---- input

ImVec2 ImgWindow::ScreenToImGui(int x, int y) const {
    // Converts X-Plane's bottom-up screen coordinates to ImGui's top-down window coordinates: with
    // left 100 and top 500, (150, 480) gives (50, 20).
    const int localX = x - left;
    const int localY = top - y;
    if (localX < 0 || localX > right - left || localY < 0 || localY > top - bottom) {
        // Outside the window the position is -FLT_MAX, which ImGui reads as no mouse present.
        return ImVec2(-FLT_MAX, -FLT_MAX);
    }
    return ImVec2(static_cast<float>(localX), static_cast<float>(localY));
}

int ImgWindow::HandleMouseClick(int x, int y, XPLMMouseStatus status, int button) {
    if (context == nullptr) {
        return 1;
    }
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ScreenToImGui(x, y);
    // A drag keeps the button down, while a release is only recorded and applied after the next
    // render, so a click that begins and ends between frames is still seen pressed for one frame.
    if (status == xplm_MouseDown || status == xplm_MouseDrag) {
        io.MouseDown[button] = true;
    } else if (status == xplm_MouseUp) {
        // One bit per button, as the callbacks pass them: bit 0 for the left button, bit 1 for the
        // right.
        pendingMouseReleases |= 1u << button;
    }
    return 1;
}

void ImgWindow::ApplyKeyEvent(const ImgKeyEvent& event) {
    ImGuiIO& io = ImGui::GetIO();
    if (event.losingFocus != 0) {
        // Keys held when the focus went elsewhere never send their release here.
        ImGui::FocusWindow(nullptr);
        ImGui::ClearActiveID();
        releaseAllKeys(io);
        modifierHolder = kNoModifierHolder;
        return;
    }
    // Keys reach ImGui only while it wants the keyboard; the focus loss above is handled whatever
    // it wants.
    if (!io.WantCaptureKeyboard) {
        return;
    }
    const auto virtualKey = static_cast<unsigned char>(event.virtualKey);
    const bool up = (event.flags & xplm_UpFlag) != 0;
    // A backspace event without the down flag is not applied now; DrawFrame clears the key after
    // the next render, so ImGui sees at least one frame with it down.
    if (virtualKey == XPLM_VK_BACK && (event.flags & xplm_DownFlag) == 0) {
        backspaceReleasePending = true;
        return;
    }
    // The virtual key indexes io.KeysDown, matching the codes that fillKeyMap placed in io.KeyMap.
    io.KeysDown[virtualKey] = !up;
    if (up) {
        // X-Plane sends no release of Shift, Control or Alt themselves, and a key's release still
        // carries them: they end with the key they came with.
        if (virtualKey == modifierHolder) {
            releaseModifiers(io);
            modifierHolder = kNoModifierHolder;
        }
        return;
    }
    io.KeyShift = (event.flags & xplm_ShiftFlag) != 0;
    io.KeyAlt = (event.flags & xplm_OptionAltFlag) != 0;
    io.KeyCtrl = (event.flags & xplm_ControlFlag) != 0;
    modifierHolder = virtualKey;
    // Text is added only for printable characters typed without Control or Alt, or for the AltGr
    // symbols, so shortcuts such as Control+C insert nothing.
    const bool plain = !io.KeyCtrl && !io.KeyAlt && std::isprint(static_cast<unsigned char>(event.key));
    if (plain || isAltGrCharacter(event.key)) {
        const char text[2] = {event.key, '\0'};
        io.AddInputCharactersUTF8(text);
    }
}

// ---- frames

void ImgWindow::DrawFrame() {
    if (context == nullptr) {
        return;
    }
    ImGui::SetCurrentContext(context);
    // UpdateFrame runs only when a font texture is pending, a button was released or the subclass
    // asks for a rebuild; queued keys and geometry changes wait until then.
    if (fontTextureNeeded || pendingMouseReleases != 0 || NeedsRebuild()) {
        UpdateFrame();
    }
    ImGui::Render();
    RenderDrawData(ImGui::GetDrawData());
    ImGuiIO& io = ImGui::GetIO();
    if (backspaceReleasePending) {
        io.KeysDown[XPLM_VK_BACK] = false;
        backspaceReleasePending = false;
    }
    // Deletion happens only after the frame is rendered, and nothing touches the object
    // afterwards.
    if (deleteRequested) {
        delete this;
        return;
    }
    // Buttons released since the last frame go up only now, after this frame has shown them
    // pressed.
    for (int button = 0; pendingMouseReleases != 0 && button < IM_ARRAYSIZE(io.MouseDown); ++button) {
        if (pendingMouseReleases & (1u << button)) {
            io.MouseDown[button] = false;
        }
    }
    pendingMouseReleases = 0;
}

void ImgWindow::UpdateFrame() {
    ImGui::SetCurrentContext(context);
    if (fontTextureNeeded) {
        BuildFontTexture();
    }
    // One queued key event per rebuilt frame, oldest first, so a press and its release land in
    // separate frames.
    if (!keyQueue.empty()) {
        const ImgKeyEvent event = keyQueue.front();
        keyQueue.pop_front();
        ApplyKeyEvent(event);
    }
    // The geometry is read again on each rebuilt frame, so ScreenToImGui and the display size
    // follow moves and resizes.
    XPLMGetWindowGeometry(windowId, &left, &top, &right, &bottom);
    ImGuiIO& io = ImGui::GetIO();
    const float period = frameRatePeriodRef != nullptr ? XPLMGetDataf(frameRatePeriodRef) : 0.0f;
    // DeltaTime keeps its previous value when the period is missing, zero, negative or not finite.
    if (period > 0.0f && std::isfinite(period)) {
        io.DeltaTime = period;
    }
    // A window turned inside out by its geometry shows nothing rather than upsetting ImGui.
    io.DisplaySize =
        ImVec2(static_cast<float>(std::max(right - left, 0)), static_cast<float>(std::max(top - bottom, 0)));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    BuildWindow();
    UpdateKeyboardFocus();
    fontTextureNeeded = false;
}

void ImgWindow::BuildWindow() {
    ImGui::NewFrame();
    // The ImGui window always fills the X-Plane window, placed at its origin and sized to the
    // display every frame.
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize, ImGuiCond_Always);
    // With no title, the label is only an ID after ##, which ImGui does not display.
    ImGui::Begin(title.empty() ? "##ImgWindow" : title.c_str(), &openFlag, windowFlags);
    // A failing window logs and ends what its contents left open, our window included, so the
    // frame stays whole and can be rendered.
    const bool built = guardCallback(
        "ImgWindow contents",
        [&] {
            BuildContents();
            return true;
        },
        false);
    if (built) {
        ImGui::End();
    } else {
        ImGui::ErrorCheckEndFrameRecover(nullptr);
    }
}

void ImgWindow::UpdateKeyboardFocus() {
    ImGuiIO& io = ImGui::GetIO();
    // In VR only an active text field takes the keyboard; on the desktop any widget that wants
    // keys does.
    const bool wantsKeyboard = IsVrEnabled() ? io.WantTextInput : io.WantCaptureKeyboard;
    const bool hasFocus = XPLMHasKeyboardFocus(windowId) != 0;
    if (wantsKeyboard && !hasFocus) {
        XPLMTakeKeyboardFocus(windowId);
    } else if (!wantsKeyboard && hasFocus) {
        // X-Plane tells us of the loss we ask for; that notice must not end a field that this
        // same frame activated.
        givingUpFocus = true;
        XPLMTakeKeyboardFocus(nullptr);
        givingUpFocus = false;
        // The keys used to leave the field must not stay down, nor their modifiers.
        releaseAllKeys(io);
        modifierHolder = kNoModifierHolder;
    }
}

void ImgWindow::BuildFontTexture() {
    ImGuiIO& io = ImGui::GetIO();
    // Keeps ImGui's shortcuts on the Control key, which ApplyKeyEvent sets from X-Plane's control
    // flag, rather than on Super.
    io.ConfigMacOSXBehaviors = false;
    if (sharedFonts) {
        // With a shared atlas the texture is left to the atlas and this window does not set
        // fontTexture, so the destructor deletes no texture for it.
        sharedFonts->prepareTexture(title);
        return;
    }
    // The window's own texture is kept in fontTexture and deleted together with the context in the
    // destructor.
    fontTexture = rasteriseFontTexture(*io.Fonts, title);
}
