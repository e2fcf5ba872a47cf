#include "plugin/ui/QntImWindow.h"

#include "plugin/base/CallbackGuard.h"
#include "plugin/base/Utilities.h"
#include "plugin/ui/ImGuiContextScope.h"
#include "plugin/ui/MonitorLayout.h"

#include <imgui_internal.h>

#include "XPLMUtilities.h"

namespace {

constexpr int kNewWindowIndent = 175;
constexpr int kNewWindowDrop = 75;
constexpr int kBelowMonitorTop = 100;
constexpr int kMenuBarHeight = 30;
constexpr int kTitleBarHeight = 35;

} // namespace

QntImWindow::QntImWindow(int left, int top, int right, int bottom, XPLMWindowDecoration decoration)
    : ImgWindow(left, top, right, bottom, decoration, xplm_WindowLayerFloatingWindows),
      decorationKind(decoration) {
    XPLMCreateFlightLoop_t params{};
    params.structSize = sizeof params;
    params.phase = xplm_FlightLoop_Phase_AfterFlightModel;
    params.callbackFunc = FlightLoopCallback;
    params.refcon = this;
    flightLoop = XPLMCreateFlightLoop(&params);
    XPLMScheduleFlightLoop(flightLoop, -1.0f, 1);
}

QntImWindow::~QntImWindow() {
    XPLMDestroyFlightLoop(flightLoop);
}

float QntImWindow::FlightLoopCallback(float, float, int, void* refcon) {
    guardVoidCallback("QntImWindow flight loop", [&] { static_cast<QntImWindow*>(refcon)->RunFlightLoop(); });
    return -1.0f;
}

void QntImWindow::RunFlightLoop() {
    OnFrame();
    if (lastVisible == -1) {
        lastVisible = IsShown() ? 1 : 0;
    } else if (lastVisible == 1 && !IsShown()) {
        OnHidden();
        lastVisible = IsShown() ? 1 : 0;
        return;
    }
    if (deleteRequested) {
        delete this;
        return;
    }
    lastVisible = IsShown() ? 1 : 0;
    if (lastVisible == 1) {
        SyncVrPositioning();
    }
}

void QntImWindow::CenterOnMainMonitor() {
    int screenLeft = 0;
    int screenTop = 0;
    int screenRight = 0;
    int screenBottom = 0;
    XPLMGetScreenBoundsGlobal(&screenLeft, &screenTop, &screenRight, &screenBottom);
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    // In VR: the place it takes when VR ends.
    DesktopGeometry(left, top, right, bottom);
    const int width = right - left;
    const int height = top - bottom;
    const MainMonitorLayout& monitor = ReadMonitorLayout();
    int newLeft = 0;
    int newTop = 0;
    int newBottom = 0;
    if (monitor.valid) {
        newTop = monitor.top - kBelowMonitorTop;
        newLeft = monitor.left + (monitor.right - monitor.left) / 2 - width / 2;
        newBottom = newTop - height;
    } else {
        newLeft = screenLeft + (screenRight - screenLeft) / 2 - width / 2;
        newBottom = screenBottom + (screenTop - screenBottom) / 2 - height / 2;
        newTop = newBottom + height;
        const int limit = screenTop - kMenuBarHeight -
                          (decorationKind == xplm_WindowDecorationRoundRectangle ? kTitleBarHeight : 0);
        if (newTop > limit) {
            newTop = limit;
            newBottom = newTop - height;
        }
    }
    SetDesktopGeometry(newLeft, newTop, newLeft + width, newBottom);
}

void QntImWindow::WindowSize(int& width, int& height) const {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    if (XPLMWindowIsPoppedOut(WindowId()) != 0) {
        XPLMGetWindowGeometryOS(WindowId(), &left, &top, &right, &bottom);
    } else {
        XPLMGetWindowGeometry(WindowId(), &left, &top, &right, &bottom);
    }
    width = right - left;
    height = top - bottom;
}

std::string QntImWindow::PluginFontPath(const std::string& name) {
    return getPluginDirectory() + "fonts/" + name;
}

std::string QntImWindow::SystemFontPath(const std::string& name) {
    char system[2048] = {};
    XPLMGetSystemPath(system);
    return std::string(system) + "Resources/fonts/" + name;
}

void QntImWindow::HelpTip(const char* text) {
    ImGui::TextDisabled("(?)");
    if (ImGui::IsItemHovered()) {
        showTooltipText(text);
    }
}

bool tooltipHiddenByModal() {
    // In the frame a modal popup opens, items behind it still report hover; a first tooltip
    // begun then makes ImGui assert (and abort the simulator) instead of placing it.
    ImGuiWindow* modal = ImGui::GetTopMostPopupModal();
    return modal != nullptr && !ImGui::IsWindowWithinBeginStackOf(ImGui::GetCurrentWindow(), modal);
}

namespace {

// The text colour before any item pushed its own: a red icon's tooltip is not red.
ImVec4 windowTextColour() {
    for (const ImGuiColorMod& pushed : ImGui::GetCurrentContext()->ColorStack) {
        if (pushed.Col == ImGuiCol_Text) {
            return pushed.BackupValue;
        }
    }
    return ImGui::GetStyleColorVec4(ImGuiCol_Text);
}

} // namespace

void showTooltipText(const std::string& text) {
    if (tooltipHiddenByModal()) {
        return;
    }
    ImGui::PushStyleColor(ImGuiCol_Text, windowTextColour());
    ImGui::PushStyleColor(ImGuiCol_PopupBg, IM_COL32(45, 45, 45, 255));
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 35.0f);
    ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
    ImGui::PopStyleColor(2);
}

void QntImWindow::NewWindowRect(int width, int height, int& left, int& top, int& right, int& bottom) {
    int screenLeft = 0;
    int screenTop = 0;
    XPLMGetScreenBoundsGlobal(&screenLeft, &screenTop, nullptr, nullptr);
    left = screenLeft + kNewWindowIndent;
    top = screenTop - kNewWindowDrop;
    right = left + width;
    bottom = top - height;
}

void deleteWindow(QntImWindow* window) {
    const ImGuiContextScope keepCallersContext;
    delete window;
}
