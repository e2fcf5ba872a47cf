#pragma once
#include "XPLMProcessing.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

namespace xpsim {

// One flight loop; its address is the XPLMFlightLoopID.
struct FlightLoop {
    XPLMFlightLoop_f callback = nullptr;
    void* refcon = nullptr;
    XPLMFlightLoopPhaseType phase = xplm_FlightLoop_Phase_AfterFlightModel;
    XPLMPluginID plugin = XPLM_NO_PLUGIN_ID;
    bool legacy = false; // registered with XPLMRegisterFlightLoopCallback
    bool destroyed = false;

    bool scheduled = false;
    bool byFrames = false;
    int64_t dueFrame = 0;
    double dueTime = 0.0;
    double lastCallTime = 0.0;
    int64_t lastCallFrame = 0;
};

// Both flight-loop APIs. runFrame calls the due loops, the ones before the flight model first,
// each group in creation order. A loop may create, schedule or destroy loops (itself included)
// from its callback: loops created during a frame first run in a later frame, and destroyed
// records are freed once the frame is over. The loops of a plugin the answer of isAwake calls
// asleep (X-Plane calls nothing of a disabled plugin) keep their schedule and wait.
class FlightLoops {
  public:
    FlightLoop* create(const XPLMCreateFlightLoop_t& params, XPLMPluginID plugin, bool legacy);
    FlightLoop* fromHandle(const void* handle) const;
    FlightLoop* findLegacy(XPLMFlightLoop_f callback, void* refcon) const;
    void destroy(FlightLoop& loop);
    // interval > 0: seconds, < 0: frames, 0: stop; relative to now or to the loop's last call.
    void schedule(FlightLoop& loop, float interval, bool relativeToNow, int64_t frame, double now);
    void runFrame(int64_t frame, double now, double frameSeconds,
                  const std::function<bool(XPLMPluginID)>& isAwake);
    void removeAllOf(XPLMPluginID plugin);
    // The plugin's loops not destroyed, in creation order.
    std::vector<const FlightLoop*> allOf(XPLMPluginID plugin) const;
    size_t count() const; // loops not destroyed
    void clear();

  private:
    void runLoop(FlightLoop& loop, int64_t frame, double now, double frameSeconds);
    bool isDue(const FlightLoop& loop, int64_t frame, double now) const;
    void freeDestroyed();

    std::vector<std::unique_ptr<FlightLoop>> loops_;
    std::unordered_set<const void*> handles_;
    bool running_ = false;
};

} // namespace xpsim
