#pragma once
#include "plugin/ui/QntImWindow.h"

#include <string>

// The window that shows the captured "[ERROR]" and "[WARNING]" lines, live, with an "Ok" button.
// At most one exists; it reports itself through the log's open flag and deletes itself on "Ok"
// or when the user closes it.
class LogDisplayWidget : public QntImWindow {
  public:
    LogDisplayWidget(int left, int top, int right, int bottom, XPLMWindowDecoration decoration,
                     const std::string& title);
    ~LogDisplayWidget() override;

  protected:
    void ConfigureContext() override;
    void BuildContents() override;
    void OnHidden() override;
};

// Creates, places and shows the log window (800 x 500); the caller's ImGui context stays current.
void openLogDisplayWidget(const std::string& title);
