#pragma once
#include <imgui.h>

// Keeps the ImGui context that is current now and makes it current again at the end of the scope:
// code that creates or deletes a window from inside another window's frame uses it.
class ImGuiContextScope {
  public:
    ImGuiContextScope() : saved_(ImGui::GetCurrentContext()) {}
    ~ImGuiContextScope() { ImGui::SetCurrentContext(saved_); }
    ImGuiContextScope(const ImGuiContextScope&) = delete;
    ImGuiContextScope& operator=(const ImGuiContextScope&) = delete;

  private:
    ImGuiContext* saved_;
};
