#pragma once
#include "XPLMNavigation.h"

#include <string>
#include <vector>

namespace xpsim {

struct NavAid {
    XPLMNavType type = xplm_Nav_Unknown;
    float latitude = 0.0f;
    float longitude = 0.0f;
    float height = 0.0f; // metres above sea level
    int frequency = 0;   // 10 kHz units for VOR and ILS, kHz for NDB, 0 for the rest
    float heading = 0.0f;
    std::string id;
    std::string name;
    bool inLocalRegion = true;
};

// A small navigation database: a few airports, VORs, NDBs and fixes, and whatever a test adds.
// An XPLMNavRef is the index of an entry.
class NavDatabase {
  public:
    NavDatabase() { reset(); }
    void reset(); // back to the built-in table
    void clear(); // empty
    XPLMNavRef add(const NavAid& navaid);

    const NavAid* get(XPLMNavRef ref) const;
    XPLMNavRef first() const;
    XPLMNavRef next(XPLMNavRef ref) const;
    XPLMNavRef firstOfType(XPLMNavType type) const;
    XPLMNavRef lastOfType(XPLMNavType type) const;
    // Fragments are matched anywhere in the name or id, ignoring case; with a position the
    // nearest match wins, otherwise the last one.
    XPLMNavRef find(const char* nameFragment, const char* idFragment, const float* latitude,
                    const float* longitude, const int* frequency, XPLMNavType types) const;

  private:
    std::vector<NavAid> entries_;
};

} // namespace xpsim
