#pragma once

// One X-Touch Mini.
class XTouchDevice {
  public:
    virtual ~XTouchDevice() = default;
};
