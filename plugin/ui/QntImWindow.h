#pragma once
#include "plugin/ui/ImgWindow.h"

#include "XPLMProcessing.h"

#include <string>

// The base of every GUI window of the plugin: ImgWindow with a flight loop of its own, which gives
// a per-frame hook (OnFrame), a notice when the user closes (hides) the window (OnHidden), and the
// safe point where a window that asked to be deleted is deleted. OnFrame and OnHidden never delete
// the window themselves: a window that should go when it is closed calls RequestDelete.
class QntImWindow : public ImgWindow {
  public:
    // A floating window, hidden until shown.
    QntImWindow(int left, int top, int right, int bottom, XPLMWindowDecoration decoration);
    ~QntImWindow() override;

    // The window is deleted by its next flight-loop call.
    void RequestDelete() override { deleteRequested = true; }
    bool IsDeleteRequested() const { return deleteRequested; }

    // Horizontally centred on X-Plane's main monitor, 100 boxels below its top; without a usable
    // window-positions file, centred on the screen below its menu bar and title bars.
    void CenterOnMainMonitor();
    // Width and height in OS pixels while popped out, else in boxels.
    void WindowSize(int& width, int& height) const;

    // The plugin's "fonts/" folder and X-Plane's "Resources/fonts/" folder.
    static std::string PluginFontPath(const std::string& name);
    static std::string SystemFontPath(const std::string& name);

    // A disabled "(?)" whose tooltip shows the text, wrapped.
    static void HelpTip(const char* text);

    // Where a new window of this size is constructed: screen left + 175, screen top - 75.
    static void NewWindowRect(int width, int height, int& left, int& top, int& right, int& bottom);

  protected:
    virtual void OnFrame() {}
    virtual void OnHidden() {}

  private:
    static float FlightLoopCallback(float sinceLastCall, float sinceLastLoop, int counter, void* refcon);
    void RunFlightLoop();

    XPLMWindowDecoration decorationKind;
    XPLMFlightLoopID flightLoop = nullptr;
    int lastVisible = -1;
    bool deleteRequested = false;
};

// Deletes a window from inside another window's code; the caller's ImGui context stays current
// unless it went with the window (its own, or a window it deleted in turn): then none is.
void deleteWindow(QntImWindow* window);

// A wrapped tooltip on a dark grey background; nothing while a modal popup hides the item.
void showTooltipText(const std::string& text);
// Whether a modal popup lies over the window being drawn.
bool tooltipHiddenByModal();
