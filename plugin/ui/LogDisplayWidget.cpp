#include "plugin/ui/LogDisplayWidget.h"

#include "plugin/base/Logging.h"
#include "plugin/ui/DisplayText.h"
#include "plugin/ui/ImGuiContextScope.h"

namespace {
constexpr int kLogWindowWidth = 800;
constexpr int kLogWindowHeight = 500;
} // namespace

LogDisplayWidget::LogDisplayWidget(int left, int top, int right, int bottom, XPLMWindowDecoration decoration,
                                   const std::string& title)
    : QntImWindow(left, top, right, bottom, decoration) {
    ChangeTitle(title);
    SetShown(true);
    setLogWindowOpen(true);
}

LogDisplayWidget::~LogDisplayWidget() {
    // However the window ends, the next capture may open a new one.
    setLogWindowOpen(false);
}

void LogDisplayWidget::ConfigureContext() {
    ImGui::GetIO().Fonts->AddFontDefault();
}

void LogDisplayWidget::BuildContents() {
    ImGui::NewLine();
    for (const std::string& entry : getCapturedLogLines()) {
        // Drawn as they stand: a '%' in a line is text, never a format directive. One item a line,
        // so lines out of view cost nothing.
        ImGui::PushTextWrapPos(0.0f);
        for (const std::string& line : displayLines(entry)) {
            ImGui::TextUnformatted(line.c_str(), line.c_str() + line.size());
        }
        ImGui::PopTextWrapPos();
        ImGui::Separator();
    }
    ImGui::NewLine();
    ImGui::NewLine();
    int width = 0;
    int height = 0;
    WindowSize(width, height);
    ImGui::SetCursorPosX(static_cast<float>(width / 2));
    if (ImGui::Button("Ok")) {
        setLogWindowOpen(false);
        RequestDelete();
    }
}

void LogDisplayWidget::OnHidden() {
    setLogWindowOpen(false);
    RequestDelete();
}

void openLogDisplayWidget(const std::string& title) {
    ImGuiContextScope keep;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    QntImWindow::NewWindowRect(kLogWindowWidth, kLogWindowHeight, left, top, right, bottom);
    auto* window = new LogDisplayWidget(left, top, right, bottom, xplm_WindowDecorationRoundRectangle, title);
    window->InitContext();
    window->CenterOnMainMonitor();
}
