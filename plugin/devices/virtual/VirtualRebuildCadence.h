#pragma once

// How often a virtual keypad rebuilds its contents: every frame while a mouse button is held and
// once after, else every (update rate + 1)th frame. The first frame always rebuilds.
class VirtualRebuildCadence {
  public:
    bool next(bool mouseHeld, int updateRate);

  private:
    bool held = false;
    int counter = 500;
};
