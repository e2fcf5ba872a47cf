#include "plugin/ui/MsgBoxWidget.h"

#include "plugin/base/CallbackGuard.h"
#include "plugin/ui/FontFiles.h"
#include "plugin/ui/ImGuiContextScope.h"
#include "plugin/ui/RowPlacement.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kInitialSize = 100;
constexpr float kMostTextWidth = 900.0f;
constexpr float kMostTextHeight = 500.0f;
// The window's padding on both sides and room for ImGui's word wrap, which breaks a line a few
// pixels before the padding.
constexpr int kWidthAroundText = 30;
constexpr int kHeightAroundText = 100;
constexpr float kCancelBeforeCentre = 75.0f;
constexpr float kBoxFontPixels = 14.0f;
} // namespace

MsgBoxWidget::MsgBoxWidget(int left, int top, int right, int bottom, XPLMWindowDecoration decoration,
                           const std::string& title, const std::string& text, MessageBoxCallback okCallback)
    : QntImWindow(left, top, right, bottom, decoration), message(text), callback(okCallback) {
    ChangeTitle(title);
    windowFlags |= ImGuiWindowFlags_NoBackground;
    SetShown(true);
}

void MsgBoxWidget::ConfigureContext() {
    addFontFile(SystemFontPath("Roboto-Regular.ttf"), kBoxFontPixels);
}

void MsgBoxWidget::FitToText() {
    const ImVec2 text = ImGui::CalcTextSize(message.c_str(), message.c_str() + message.size());
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    DesktopGeometry(left, top, right, bottom);
    const int width =
        std::max(static_cast<int>(std::min(text.x, kMostTextWidth)) + kWidthAroundText, ButtonsWidth());
    const int height = static_cast<int>(std::min(text.y, kMostTextHeight)) + kHeightAroundText;
    const int centreX = right - (right - left) / 2;
    const int centreY = top - (top - bottom) / 2;
    SetDesktopGeometry(centreX - width / 2, centreY + height / 2, centreX + width / 2, centreY - height / 2);
}

int MsgBoxWidget::ButtonsWidth() const {
    // The buttons start at the centre ("Cancel" 75 before it) and must lie inside the window.
    const ImGuiStyle& style = ImGui::GetStyle();
    float halfWidth = buttonWidth("Ok") + style.WindowPadding.x;
    if (callback != nullptr) {
        halfWidth = std::max(kCancelBeforeCentre + style.WindowPadding.x,
                             buttonWidth("Cancel") + style.ItemSpacing.x + buttonWidth("Ok") -
                                 kCancelBeforeCentre + style.WindowPadding.x);
    }
    return 2 * static_cast<int>(std::ceil(halfWidth));
}

void MsgBoxWidget::Confirm() {
    // The callback may open windows of its own; this frame goes on in this window's context.
    ImGuiContextScope keep;
    // Called from a copy: the "Ok" may close this very box.
    const MessageBoxCallback ok = callback;
    guardVoidCallback("message box Ok", [&] { ok(); });
}

void MsgBoxWidget::BuildContents() {
    if (firstDraw) {
        // This frame was laid out for the size the window had before the text was measured.
        FitToText();
        firstDraw = false;
        windowFlags &= ~ImGuiWindowFlags_NoBackground;
        return;
    }
    ImGui::NewLine();
    // Wrapped at the window's right edge, should the window be narrower than the text.
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(message.c_str(), message.c_str() + message.size());
    ImGui::PopTextWrapPos();
    ImGui::NewLine();
    ImGui::NewLine();
    int width = 0;
    int height = 0;
    WindowSize(width, height);
    const auto centre = static_cast<float>(width / 2);
    if (callback != nullptr) {
        ImGui::SetCursorPosX(centre - kCancelBeforeCentre);
        if (ImGui::Button("Cancel")) {
            RequestDelete();
        }
        ImGui::SameLine();
        if (ImGui::Button("Ok")) {
            Confirm();
            RequestDelete();
        }
    } else {
        ImGui::SetCursorPosX(centre);
        if (ImGui::Button("Ok")) {
            RequestDelete();
        }
    }
}

void openMsgBoxWidget(const MessageBoxRequest& request) {
    ImGuiContextScope keep;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    QntImWindow::NewWindowRect(kInitialSize, kInitialSize, left, top, right, bottom);
    auto* box = new MsgBoxWidget(left, top, right, bottom, xplm_WindowDecorationRoundRectangle, request.title,
                                 request.text, request.callback);
    box->InitContext();
    box->CenterOnMainMonitor();
}
