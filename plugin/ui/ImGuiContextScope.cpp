/*
 * Keeps the open scopes as a stack linked through outer_, with the innermost in a function-local
 * static, so that a destroyed context can be cleared from every scope that would otherwise restore
 * it.
 */
#include "plugin/ui/ImGuiContextScope.h"

namespace {

ImGuiContextScope*& innermostContextScope() {
    static ImGuiContextScope* innermost = nullptr;
    return innermost;
}

} // namespace

ImGuiContextScope::ImGuiContextScope() : saved_(ImGui::GetCurrentContext()), outer_(innermostContextScope()) {
    innermostContextScope() = this;
}

ImGuiContextScope::~ImGuiContextScope() {
    innermostContextScope() = outer_;
    ImGui::SetCurrentContext(saved_);
}

void ImGuiContextScope::forgetContext(const ImGuiContext* context) {
    // Walks from innermost to outermost; a cleared scope ends with no context current.
    for (ImGuiContextScope* scope = innermostContextScope(); scope != nullptr; scope = scope->outer_) {
        if (scope->saved_ == context) {
            scope->saved_ = nullptr;
        }
    }
}
