#pragma once
#include "plugin/editor/common/KeyPadUtilities.h"
#include "plugin/model/KeyPadUnit.h"
#include "plugin/ui/QntImWindow.h"

// "Command - Dataref Finder": the Finders panel on its own, one window at most. It holds command
// tracking from its first draw until it is closed; closing deletes it a frame later.
class FinderWidget : public QntImWindow, public KeyPadUtilities {
  public:
    FinderWidget(int left, int top, int right, int bottom);
    ~FinderWidget() override;

    static bool exists();
    static FinderWidget* instance();
    KeyPadUnit* getEditUnit() override { return &scratchUnit; }

  protected:
    void ConfigureContext() override;
    void BuildContents() override;
    void OnHidden() override;

  private:
    KeyPadUnit scratchUnit;
};

// Creates the finder window when there is none and shows it when hidden.
FinderWidget* showFinder();
