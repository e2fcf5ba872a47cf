#pragma once
#include "XPLMDataAccess.h"
#include "XPLMDisplay.h"
#include "plugin/ui/ViewTransform.h"

#include <imgui.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class SharedFontAtlas;

// One key event from X-Plane, kept until a frame applies it.
struct ImgKeyEvent {
    char key = 0;
    XPLMKeyFlags flags = 0;
    char virtualKey = 0;
    int losingFocus = 0;
};

// One Dear ImGui user interface inside one X-Plane window: the window, a private ImGui context with
// its font texture, X-Plane's mouse, wheel and key events turned into ImGui input, X-Plane's
// keyboard focus taken and released as ImGui asks, VR positioning while VR is on, and a
// fixed-function GL renderer that draws ImGui's lists in X-Plane's window coordinates.
// Main thread only. Whoever creates a window calls InitContext right after construction.
class ImgWindow {
  public:
    ImgWindow(int left, int top, int right, int bottom, XPLMWindowDecoration decoration,
              XPLMWindowLayer layer);
    ImgWindow(const ImgWindow&) = delete;
    ImgWindow& operator=(const ImgWindow&) = delete;

    void InitContext();
    bool IsShown() const;
    void ChangeTitle(const std::string& newTitle);
    XPLMWindowID WindowId() const { return windowId; }
    bool IsVrEnabled() const;
    ImGuiContext* Context() const { return context; }
    // The field being typed in lets go without writing its text: its document is about to be
    // replaced. The caller's ImGui context stays current.
    void DropActiveField();
    // The same in every window: all documents are read again.
    static void DropActiveFields();

    // Whether a window is drawing now: what its contents run then (a command, a box's Ok) must
    // not replace the documents the windows draw from.
    static bool IsAnyWindowDrawing();

    // The number the window is known by while it lives: no later window gets it again, so a holder
    // keeping it never reaches another window that took the same address.
    std::uint64_t Serial() const { return serial; }
    // The window of that number, or null once it is deleted, whoever deleted it.
    static ImgWindow* LiveWindow(std::uint64_t serial);

    // Every window alive in the process; the plugin's shutdown (and a test) deletes those left,
    // the newest first. A window's holder keeps it by its number (OwnedWindow.h), so the order
    // never makes a window go twice.
    static size_t LiveWindowCount();
    static void DestroyAllWindows();

  protected:
    // Sets up a new context, in practice its fonts.
    virtual void ConfigureContext() = 0;
    // The atlas of a window that shares its fonts with every window of the same fonts, asked for
    // once, before ConfigureContext; null (the default) gives the context an atlas of its own for
    // ConfigureContext to fill.
    virtual std::shared_ptr<SharedFontAtlas> SharedFonts() { return nullptr; }
    const SharedFontAtlas* SharedFontsInUse() const { return sharedFonts.get(); }
    // The window's widgets for one frame, between Begin and End.
    virtual void BuildContents() = 0;
    virtual bool AllowShow() { return true; }
    // Whether this draw builds a new ImGui frame (the first frame is built whatever it answers).
    virtual bool NeedsRebuild() { return true; }

  public:
    virtual void RequestDelete() { deleteRequested = true; }
    virtual ~ImgWindow();
    virtual void SetShown(bool shown);

  protected:
    // Enters X-Plane's VR positioning when VR is on, and leaves it (restoring the desktop
    // geometry) when VR is off.
    void SyncVrPositioning();
    // The window's desktop geometry: in VR the one it gets back when VR ends, which a change made
    // in VR sets too (the VR window takes the new size at once).
    void DesktopGeometry(int& outLeft, int& outTop, int& outRight, int& outBottom) const;
    void SetDesktopGeometry(int newLeft, int newTop, int newRight, int newBottom);
    const std::string& Title() const { return title; }

    ImGuiWindowFlags windowFlags =
        ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse;
    bool inVr = false;

  private:
    static void DrawWindowCallback(XPLMWindowID id, void* refcon);
    static int MouseClickCallback(XPLMWindowID id, int x, int y, XPLMMouseStatus status, void* refcon);
    static int RightClickCallback(XPLMWindowID id, int x, int y, XPLMMouseStatus status, void* refcon);
    static void KeyCallback(XPLMWindowID id, char key, XPLMKeyFlags flags, char virtualKey, void* refcon,
                            int losingFocus);
    static XPLMCursorStatus CursorCallback(XPLMWindowID id, int x, int y, void* refcon);
    static int WheelCallback(XPLMWindowID id, int x, int y, int wheel, int clicks, void* refcon);

    void DrawFrame();
    void UpdateFrame();
    void ApplyKeyEvent(const ImgKeyEvent& event);
    void BuildWindow();
    void UpdateKeyboardFocus();
    void BuildFontTexture();
    void RenderDrawData(ImDrawData* drawData);
    void ReadViewMatrices();
    void DrawCommandList(const ImDrawList* list);
    void ApplyScissor(const ImVec4& clip) const;
    int HandleMouseClick(int x, int y, XPLMMouseStatus status, int button);
    ImVec2 ScreenToImGui(int x, int y) const;
    void FindDataRefs() const;

    ViewTransform view;
    std::uint64_t serial = 0;
    bool deleteRequested = false;
    std::string title;
    XPLMWindowID windowId = nullptr;
    ImGuiContext* context = nullptr;
    std::shared_ptr<SharedFontAtlas> sharedFonts; // outlives the context, which points to it
    int fontTexture = 0;                          // of an atlas of its own
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
    int savedTop = 0;
    int savedBottom = 0;
    int savedLeft = 0;
    int savedRight = 0;
    XPLMWindowLayer layer;
    bool backspaceReleasePending = false;
    // The virtual key whose press brought the modifiers now held; its release ends them.
    static constexpr int kNoModifierHolder = -1;
    int modifierHolder = kNoModifierHolder;
    bool givingUpFocus = false; // inside our own XPLMTakeKeyboardFocus(nullptr)
    // Buttons whose release waits until a frame has seen them down (bit n: button n), so a press
    // and release between two frames still clicks, for each button.
    unsigned pendingMouseReleases = 0;
    std::deque<ImgKeyEvent> keyQueue;
    bool fontTextureNeeded = true;
    XPLMWindowDecoration decoration;
    bool openFlag = true;

    // The view, VR and frame-time datarefs, found by this window's first use.
    mutable XPLMDataRef vrEnabledRef = nullptr;
    mutable XPLMDataRef modelviewRef = nullptr;
    mutable XPLMDataRef viewportRef = nullptr;
    mutable XPLMDataRef projectionRef = nullptr;
    mutable XPLMDataRef frameRatePeriodRef = nullptr;
    mutable bool dataRefsFound = false;
};
