#pragma once
// The control side of the simulated X-Plane: what a test (or the xpsim program) does to it.
#include "XPLMDefs.h"
#include "XPLMDisplay.h"
#include "XPLMMenus.h"
#include "xpsim/Canvas.h"
#include "xpsim/CommandRegistry.h"
#include "xpsim/DataRef.h"
#include "xpsim/DataRefBrowser.h"
#include "xpsim/Graphics.h"
#include "xpsim/Image.h"
#include "xpsim/Menus.h"
#include "xpsim/NavDatabase.h"
#include "xpsim/Plugins.h"
#include "xpsim/Screen.h"
#include "xpsim/TemporaryRoot.h"
#include "xpsim/Windows.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace xpsim {

// What a reload did to one plugin.
struct PluginReload {
    std::string name;
    bool mapped = false;                // its library stayed in the process between close and open
    std::vector<std::string> leftovers; // what it still had registered after its stop (forgotten)
};

struct HostOptions {
    std::string root; // an X-Plane folder used in place; empty: a temporary copy of samples
    std::string samples = defaultSamplesFolder();
    std::string aircraft = "Aircraft/Demo/Demo.acf"; // the user's aircraft, inside the root
    double framesPerSecond = 60.0;
    bool realTimeClock = false; // false: time moves only with frames and advanceClock
    bool echoLog = false;       // also print log text on stdout
    bool draw = false;          // windows draw into an offscreen OpenGL context (see enableDrawing)
};

// One simulated X-Plane per process (the SDK's functions are global). Constructing a Host sets
// the simulator up from the X-Plane folder; destroying it disables and stops every plugin,
// unloads their libraries, resets all simulated state and removes a temporary folder, so the
// next test starts clean. Only one Host may exist at a time.
class Host {
  public:
    explicit Host(const HostOptions& options = HostOptions());
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    static Host* current();

    // The X-Plane folder, ending in '/'.
    const std::string& root() const { return root_; }
    std::string aircraftPath() const; // full path of the user's aircraft file
    void setAircraft(const std::string& pathInRoot);

    // Plugins. loadPlugin installs the .xpl as Resources/plugins/<name>/lin_x64/<name>.xpl in
    // the root (unless it already lies under Resources/plugins), with the rest of its folder when
    // it comes in X-Plane's layout (<folder>/lin_x64/<name>.xpl), opens it, starts and enables
    // it. addPlugin does the same for entry points linked into the test, the plugin pretending
    // to live at pretendPath (relative paths are taken inside the root). Both throw
    // std::runtime_error when the plugin cannot be loaded or refuses to start; one that refuses
    // to be enabled stays loaded and disabled. The first plugin added becomes the default
    // plugin: XPLMGetMyID names it when a test calls plugin code directly.
    XPLMPluginID loadPlugin(const std::string& xplPath);
    XPLMPluginID addPlugin(const PluginEntryPoints& entry, const std::string& pretendPath);
    XPLMPluginID addDataRefBrowser(const std::string& signature = "com.leecbaker.datareftool");
    DataRefBrowser* dataRefBrowser(XPLMPluginID id) const;
    // X-Plane's Plugin Admin (XPLMEnablePlugin, XPLMDisablePlugin): XPluginEnable of a disabled
    // plugin (false when it refuses), XPluginDisable of an enabled one. Until it is enabled again
    // nothing of a disabled plugin is called: its flight loops wait and it gets no messages.
    bool enablePlugin(XPLMPluginID id);
    void disablePlugin(XPLMPluginID id);
    void unloadPlugin(XPLMPluginID id); // disable, stop, forget its registrations, close its library
    void unloadAllPlugins();            // all disabled first, then all stopped, last loaded first
    // X-Plane's Developer > Reload plugins: every plugin disabled, then stopped, last loaded
    // first; what each left registered is noted and forgotten and its library closed; then each,
    // in load order, opened again from its path, started and enabled (keeping its id), and
    // told that the user's aircraft is loaded. Plugins linked into the test are stopped and
    // started again; the simulator's own (the dataref browser) stay as they are. Throws
    // std::runtime_error when a plugin cannot be opened again or refuses to start.
    std::vector<PluginReload> reloadPlugins();
    // Every "PLUGIN registered WHAT a second time" so far (also in the log, see Simulator.h).
    const std::vector<std::string>& duplicateRegistrations() const;
    bool isPluginEnabled(XPLMPluginID id) const;
    std::vector<XPLMPluginID> pluginIds() const;
    XPLMPluginID findPlugin(const std::string& signature) const;
    std::string pluginName(XPLMPluginID id) const;
    std::string pluginSignature(XPLMPluginID id) const;
    std::string pluginPath(XPLMPluginID id) const;
    void setDefaultPlugin(XPLMPluginID id);
    void runAsPlugin(XPLMPluginID id, const std::function<void()>& work);

    // Messages from X-Plane: to every enabled plugin, or to one.
    void sendMessage(int message, void* param = nullptr);
    void sendMessage(XPLMPluginID to, int message, void* param);
    void planeLoaded(); // XPLM_MSG_PLANE_LOADED for the user's aircraft
    // The pilot loads another aircraft, as X-Plane does it: XPLM_MSG_PLANE_UNLOADED for the
    // user's aircraft (when there was one), its path changes (XPLMGetNthAircraftModel), then
    // XPLM_MSG_PLANE_LOADED.
    void changeAircraft(const std::string& pathInRoot);
    void enterVr();     // sim/graphics/VR/enabled = 1, then XPLM_MSG_ENTERED_VR
    void exitVr();      // XPLM_MSG_EXITING_VR, then sim/graphics/VR/enabled = 0

    // Frames and the clock. A frame advances the simulated clock by one frame time, gives held
    // commands their continue phase and calls the flight loops that are due.
    void runFrame();
    void runFrames(int count);       // with drawing, only the last fills the screen's pixels
    void runSeconds(double seconds); // as many frames as the frame rate gives
    void setFrameRate(double framesPerSecond);
    double frameRate() const { return framesPerSecond_; }
    int64_t frameCount() const;
    int64_t elapsedMilliseconds() const;
    void advanceClock(int64_t milliseconds);
    void setRealTimeClock(bool realTime);

    // Datarefs by name, the simulator's or a plugin's. Index -1: the single value (or, as text,
    // a whole array or a byte array's text; a text written fills the whole array, the rest with
    // zero bytes, and one longer than the array is refused). Writes from here may change
    // X-Plane's read-only datarefs; a plugin's read-only dataref stays refused. Failures answer
    // false / NaN and leave a reason in lastError().
    bool hasDataRef(const std::string& name) const;
    double getDataRef(const std::string& name, int index = -1);
    bool setDataRef(const std::string& name, double value, int index = -1);
    std::string getDataRefText(const std::string& name, int index = -1);
    bool setDataRefText(const std::string& name, const std::string& text, int index = -1);
    std::vector<std::string> dataRefNames() const;
    const std::string& lastError() const { return lastError_; }

    // Commands from outside (not journaled), and the journal of what plugins invoked.
    bool hasCommand(const std::string& name) const;
    bool commandOnce(const std::string& name);
    bool commandBegin(const std::string& name);
    bool commandEnd(const std::string& name);
    const std::vector<JournalEntry>& journal() const;
    void clearJournal();
    const std::vector<SimulatorRun>& simulatorRuns() const; // phases that reached X-Plane itself
    void clearSimulatorRuns();
    void setJournalListener(std::function<void(const JournalEntry&)> listener);

    // Log.txt and speech.
    std::vector<std::string> logLines() const;
    std::string logText() const;
    void clearLog();
    void setEchoLog(bool echo);
    void setLogListener(std::function<void(const std::string&)> listener);
    const std::vector<std::string>& spokenTexts() const;
    void clearSpoken();
    void setSpeechListener(std::function<void(const std::string&)> listener); // each text as spoken
    bool featureEnabled(const std::string& feature, XPLMPluginID plugin) const;

    // Navigation database and world-to-local frame. The aircraft keeps its place in the world
    // when the frame moves; its local coordinates change (see AircraftPosition.h).
    NavDatabase& navaids();
    void setLocalOrigin(double latitude, double longitude);

    // Screen, monitors and mouse.
    void setScreenBounds(const Rect& bounds);
    void setMonitors(const std::vector<Monitor>& monitors);
    void setMouseLocation(int x, int y);

    // Windows, back to front. Events reach the window's callbacks; a click also moves the mouse.
    std::vector<XPLMWindowID> windows() const;
    const Window* window(XPLMWindowID id) const;
    XPLMWindowID findWindow(const std::string& title) const; // the front-most one with that title
    XPLMWindowID keyboardFocus() const;
    int clickWindow(XPLMWindowID id, int x, int y, XPLMMouseStatus status = xplm_MouseDown,
                    bool right = false);
    int scrollWindow(XPLMWindowID id, int x, int y, int wheelAxis, int clicks);
    XPLMCursorStatus moveMouseOver(XPLMWindowID id, int x, int y);
    bool pressKey(char key, XPLMKeyFlags flags, char virtualKey); // to the window with the focus
    void closeWindow(XPLMWindowID id); // the close box of the window's title bar: hides it

    // The mouse and keyboard as a user works them. A button goes down on the front-most visible
    // window under the point (which comes to the front); its drags and its release go to that
    // same window. Down and up on a title bar's close box close the window; the rest of a title
    // bar takes the click without telling the window. Answers whether a window took the event.
    bool mouseButton(int x, int y, XPLMMouseStatus status, bool right = false);
    bool mouseWheel(int x, int y, int clicks, int wheelAxis = 0);
    // The button at a point given from the top-left corner of the window's geometry (x right,
    // y down), delivered to that window whatever lies above it; down brings it to the front.
    // False when the window is gone.
    bool mouseOnWindow(XPLMWindowID id, int x, int y, XPLMMouseStatus status, bool right = false);
    // Each character, down and then up, to the window with the keyboard focus; false when no
    // window has it or a character is not printable ASCII (nothing is sent then).
    bool typeText(const std::string& text);
    // A key by name (see KeyNames.h), down and up; false with a reason.
    bool typeKey(const std::string& name, std::string& error);

    // Drawing. Every frame, after the flight loops, the visible windows draw, layer by layer and
    // back to front. With drawing enabled they draw into an offscreen OpenGL context (OSMesa) of
    // the screen's size, one pixel per boxel, which stays current; without it the callbacks run
    // all the same and their GL calls do nothing.
    bool enableDrawing(std::string& error);
    // Whether the coming frames fill the screen's pixels (the default). A scenario that saves
    // pictures only of some frames turns it off for the others: they run the same GL calls
    // into a one-pixel buffer, and the last picture and window pictures stay as they were.
    void setPixelsWanted(bool wanted) { pixelsWanted_ = wanted; }
    bool drawingEnabled() const;
    Image screenImage() const;                // the last frame, top row first
    Image windowImage(XPLMWindowID id) const; // the window with its title bar, when last drawn
    bool saveScreenshot(const std::string& path, std::string& error) const;
    bool saveWindowScreenshot(XPLMWindowID id, const std::string& path, std::string& error) const;

    // Menus: the menu bar holds "Plugins" and "Aircraft"; a path names items from there,
    // e.g. {"Plugins", "Tovenal", "Settings"}.
    XPLMMenuID pluginsMenu() const;
    const Menu* menu(XPLMMenuID id) const;
    std::vector<std::string> menuItemNames(XPLMMenuID id) const;
    bool clickMenuItem(XPLMMenuID id, int index);
    bool clickMenu(const std::vector<std::string>& path);
    // Every item's path from the menu bar down, names joined by "/" (depth first, in menu order,
    // no separators), e.g. "Plugins/Tovenal/Settings".
    std::vector<std::string> menuItemPaths() const;

    const Graphics& graphics() const;

  private:
    XPLMPluginID startPlugin(Plugin& plugin);
    std::string installedPath(const std::string& xplPath) const;
    void install(const std::string& source, const std::string& target) const;
    void installFolderOf(const std::string& source, const std::string& target) const;
    DataRef* dataref(const std::string& name);
    bool sendKey(char key, XPLMKeyFlags modifiers, char virtualKey);

    std::string root_;
    bool ownsRoot_ = false;
    double framesPerSecond_ = 60.0;
    int64_t lastFrameMicroseconds_ = 0;
    std::string lastError_;
    std::map<XPLMPluginID, std::unique_ptr<DataRefBrowser>> browsers_;
    std::unique_ptr<Canvas> canvas_;
    bool pixelsWanted_ = true;
    Window* mouseTarget_ = nullptr; // the window that took the button's down, until its up
    bool mouseOnTitleBar_ = false;
};

} // namespace xpsim
