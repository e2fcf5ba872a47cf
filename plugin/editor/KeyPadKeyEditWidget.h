#pragma once

// The keypad configuration editor window; at most one, created hidden on first use.
class KeyPadKeyEditWidget {
  public:
    KeyPadKeyEditWidget();
    virtual ~KeyPadKeyEditWidget();
    KeyPadKeyEditWidget(const KeyPadKeyEditWidget&) = delete;
    KeyPadKeyEditWidget& operator=(const KeyPadKeyEditWidget&) = delete;

    static KeyPadKeyEditWidget* getInstance();
    static bool exists();
    static void destroyInstance();

    // With the Activity option on and no formula page open, selects the key and scrolls to it.
    void selectActiveKey(int unit, int key);
    // "Generate Cross Reference": the report of the current configuration.
    void generateCrossReference();

    bool IsShown() const { return shown; }
    void SetShown(bool show) { shown = show; }

  private:
    bool shown = false;
};
