#pragma once
#include "plugin/base/MessageBoxQueue.h"
#include "plugin/ui/QntImWindow.h"

#include <string>

// One message box: the text as it stands, and "Ok" (with a callback, "Cancel" and "Ok", where "Ok"
// calls it). On its first frame it resizes around the text, keeping its centre, up to 920 x 600,
// and never narrower than its buttons need; that frame, laid out for the old size, shows nothing.
// It deletes itself on either button or when the user closes it (without calling the callback).
class MsgBoxWidget : public QntImWindow {
  public:
    MsgBoxWidget(int left, int top, int right, int bottom, XPLMWindowDecoration decoration,
                 const std::string& title, const std::string& text, MessageBoxCallback callback);

  protected:
    void ConfigureContext() override;
    void BuildContents() override;
    void OnHidden() override { RequestDelete(); }

  private:
    void FitToText();
    int ButtonsWidth() const;
    void Confirm();

    bool firstDraw = true;
    std::string message;
    MessageBoxCallback callback;
};

// Creates and places a box for a queued request; the caller's ImGui context stays current.
void openMsgBoxWidget(const MessageBoxRequest& request);
