#pragma once
#include <imgui.h>

// Keeps the ImGui context that is current now and makes it current again at the end of the scope:
// code that creates or deletes a window from inside another window's frame uses it. A context
// destroyed within the scope (the window deleted there was the one drawn last) is never made
// current again: the scope ends with none current, since ImGui writes into the current context
// at every allocation. Scopes nest on the main thread only.
class ImGuiContextScope {
  public:
    ImGuiContextScope();
    ~ImGuiContextScope();
    ImGuiContextScope(const ImGuiContextScope&) = delete;
    ImGuiContextScope& operator=(const ImGuiContextScope&) = delete;

    // Whoever destroys a context tells the scopes open now, which then forget it.
    static void forgetContext(const ImGuiContext* context);

  private:
    ImGuiContext* saved_;
    ImGuiContextScope* outer_;
};
