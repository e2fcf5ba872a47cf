#pragma once
#include <string>

// The Stream Deck configuration of the current aircraft.
class SDConfiguration {
  public:
    // Resets the contexts and the document and loads the aircraft's Stream Deck configuration
    // (else the plugin's default one); true when nothing failed.
    bool loadForCurrentAircraft();
};
