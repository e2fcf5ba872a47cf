#pragma once

// An on-screen keypad window showing one unit of the current configuration.
class VirtualDeviceWidget {
  public:
    explicit VirtualDeviceWidget(int windowIndex);
    virtual ~VirtualDeviceWidget() = default;

    // Asks the window to delete itself; forget zeroes its settings record, otherwise the record
    // keeps its placement and shown unit and loses the window.
    void close(bool forget);
    // Offers every unit with a name; returns how many.
    int refreshUnits();
    void selectUnit(int unit);
    void selectNextUnit();
    void selectPreviousUnit();

    int getUnit() const { return unit; }
    int getWindowIndex() const { return windowIndex; }

  private:
    int windowIndex;
    int unit = 0;
};

// Creates and shows virtual keypad window i for layout i of the current configuration.
VirtualDeviceWidget* openVirtualDevice(int window);
