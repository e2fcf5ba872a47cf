#include "xpsim/Host.h"

#include "XPLMPlugin.h"
#include "xpsim/AircraftPosition.h"
#include "xpsim/CurrentPlugin.h"
#include "xpsim/DataRefText.h"
#include "xpsim/KeyNames.h"
#include "xpsim/SimClock.h"
#include "xpsim/Simulator.h"
#include "xpsim/SimulatorValues.h"
#include "xpsim/WindowDrawing.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>

namespace fs = std::filesystem;

namespace xpsim {
namespace {
Host* currentHost = nullptr;

std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}
} // namespace

Host::Host(const HostOptions& options) {
    if (currentHost != nullptr) {
        throw std::logic_error("only one xpsim::Host may exist at a time");
    }
    sim().reset();
    if (options.root.empty()) {
        root_ = makeTemporaryRoot(options.samples);
        ownsRoot_ = true;
    } else {
        root_ = withSlash(fs::absolute(options.root).lexically_normal().string());
    }
    currentHost = this;
    setHostActive(true);
    simClock().reset(options.realTimeClock);
    lastFrameMicroseconds_ = simClock().microseconds();
    setFrameRate(options.framesPerSecond);
    sim().log.setEcho(options.echoLog);
    sim().setRoot(root_);
    sim().aircraft = options.aircraft;
    applyStartValues();
    if (std::string error; options.draw && !enableDrawing(error)) {
        currentHost = nullptr;
        setHostActive(false);
        if (ownsRoot_) {
            removeFolder(root_);
        }
        throw std::runtime_error(error);
    }
}

Host::~Host() {
    unloadAllPlugins();
    sim().reset();
    canvas_.reset();
    browsers_.clear();
    if (ownsRoot_) {
        removeFolder(root_);
    }
    simClock().reset(true);
    setHostActive(false);
    currentHost = nullptr;
}

Host* Host::current() {
    return currentHost;
}

std::string Host::aircraftPath() const {
    return sim().aircraft.empty() ? "" : root_ + sim().aircraft;
}

void Host::setAircraft(const std::string& pathInRoot) {
    sim().aircraft = pathInRoot;
}

// ---- plugins

std::string Host::installedPath(const std::string& xplPath) const {
    const std::string source = fs::absolute(xplPath).lexically_normal().string();
    const std::string pluginsFolder = root_ + "Resources/plugins/";
    if (startsWith(source, pluginsFolder)) {
        return source;
    }
    const std::string name = fs::path(source).stem().string();
    const fs::path folder = fs::path(pluginsFolder) / name / "lin_x64";
    return (folder / (name + ".xpl")).string();
}

void Host::install(const std::string& source, const std::string& target) const {
    if (fs::absolute(source).lexically_normal().string() != target) {
        installPluginFile(source, target);
    }
}

// A plugin in X-Plane's layout brings the rest of its folder (fonts, ...), as a user copies it;
// the library itself is installed on its own, as any other.
void Host::installFolderOf(const std::string& source, const std::string& target) const {
    const fs::path library = fs::absolute(source).lexically_normal();
    if (library.parent_path().filename() != "lin_x64") {
        return;
    }
    const fs::path sourceFolder = library.parent_path().parent_path();
    const fs::path targetFolder = fs::path(target).parent_path().parent_path();
    if (sourceFolder == targetFolder) {
        return;
    }
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(sourceFolder, error)) {
        if (entry.path().filename() != "lin_x64") {
            fs::copy(entry.path(), targetFolder / entry.path().filename(),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
        }
        if (error) {
            throw std::runtime_error("cannot install " + entry.path().string() + " in " +
                                     targetFolder.string() + ": " + error.message());
        }
    }
}

XPLMPluginID Host::startPlugin(Plugin& plugin) {
    if (!sim().plugins.start(plugin)) {
        const std::string path = plugin.path;
        const XPLMPluginID id = plugin.id;
        void* library = plugin.library;
        sim().forgetRegistrationsOf(id);
        sim().plugins.remove(id);
        closePluginLibrary(library);
        throw std::runtime_error("the plugin " + path + " refused to start");
    }
    if (CurrentPlugin::defaultPlugin() == XPLM_NO_PLUGIN_ID) {
        CurrentPlugin::setDefault(plugin.id);
    }
    sim().plugins.enable(plugin);
    return plugin.id;
}

XPLMPluginID Host::loadPlugin(const std::string& xplPath) {
    if (!fs::is_regular_file(xplPath)) {
        throw std::runtime_error("no plugin file " + xplPath);
    }
    const std::string path = installedPath(xplPath);
    if (sim().plugins.findByPath(path) != nullptr) {
        throw std::runtime_error("the plugin " + path + " is already loaded");
    }
    install(xplPath, path);
    installFolderOf(xplPath, path);
    PluginEntryPoints entry;
    std::string error;
    void* library = openPluginLibrary(path, entry, error);
    if (library == nullptr) {
        throw std::runtime_error("cannot load the plugin " + path + ": " + error);
    }
    return startPlugin(sim().plugins.add(path, entry, library));
}

XPLMPluginID Host::addPlugin(const PluginEntryPoints& entry, const std::string& pretendPath) {
    const std::string path = fs::path(pretendPath).is_absolute() ? pretendPath : root_ + pretendPath;
    return startPlugin(sim().plugins.add(path, entry, nullptr));
}

XPLMPluginID Host::addDataRefBrowser(const std::string& signature) {
    auto browser = std::make_unique<DataRefBrowser>();
    DataRefBrowser* raw = browser.get();
    Plugin& plugin = sim().plugins.add(root_ + "Resources/plugins/DataRefTool/lin_x64/DataRefTool.xpl",
                                       PluginEntryPoints{}, nullptr);
    plugin.name = "DataRefTool";
    plugin.signature = signature;
    plugin.description = "Browses datarefs and commands";
    plugin.receiver = [raw](XPLMPluginID from, int message, void* param) {
        raw->receive(from, message, param);
    };
    plugin.started = true;
    plugin.enabled = true;
    browsers_[plugin.id] = std::move(browser);
    return plugin.id;
}

DataRefBrowser* Host::dataRefBrowser(XPLMPluginID id) const {
    const auto it = browsers_.find(id);
    return it == browsers_.end() ? nullptr : it->second.get();
}

bool Host::enablePlugin(XPLMPluginID id) {
    Plugin* plugin = sim().plugins.find(id);
    return plugin != nullptr && sim().plugins.enable(*plugin);
}

void Host::disablePlugin(XPLMPluginID id) {
    if (Plugin* plugin = sim().plugins.find(id)) {
        sim().plugins.disable(*plugin);
    }
}

void Host::unloadPlugin(XPLMPluginID id) {
    Plugin* plugin = sim().plugins.find(id);
    if (plugin == nullptr) {
        return;
    }
    sim().plugins.stop(*plugin);
    void* library = plugin->library;
    sim().forgetRegistrationsOf(id);
    sim().plugins.remove(id);
    browsers_.erase(id);
    if (CurrentPlugin::defaultPlugin() == id) {
        CurrentPlugin::setDefault(XPLM_NO_PLUGIN_ID);
    }
    closePluginLibrary(library);
}

void Host::unloadAllPlugins() {
    auto all = sim().plugins.all();
    std::reverse(all.begin(), all.end());
    for (Plugin* plugin : all) {
        sim().plugins.disable(*plugin);
    }
    std::vector<XPLMPluginID> ids;
    for (Plugin* plugin : all) {
        ids.push_back(plugin->id);
    }
    for (XPLMPluginID id : ids) {
        unloadPlugin(id);
    }
}

std::vector<PluginReload> Host::reloadPlugins() {
    std::vector<Plugin*> reloaded;
    for (Plugin* plugin : sim().plugins.all()) {
        if (plugin->entry.start != nullptr) {
            reloaded.push_back(plugin);
        }
    }
    for (auto it = reloaded.rbegin(); it != reloaded.rend(); ++it) {
        sim().plugins.disable(**it);
    }
    std::vector<PluginReload> reports(reloaded.size());
    std::vector<bool> linked(reloaded.size());
    for (size_t i = reloaded.size(); i-- > 0;) {
        Plugin& plugin = *reloaded[i];
        sim().plugins.stop(plugin);
        reports[i].name = plugin.name;
        reports[i].leftovers = sim().registrationsOf(plugin.id);
        sim().forgetRegistrationsOf(plugin.id);
        linked[i] = plugin.library == nullptr;
        closePluginLibrary(plugin.library);
        plugin.library = nullptr;
        reports[i].mapped = linked[i] || isLibraryMapped(plugin.path);
    }
    for (size_t i = 0; i < reloaded.size(); ++i) {
        Plugin& plugin = *reloaded[i];
        if (std::string error;
            !linked[i] && (plugin.library = openPluginLibrary(plugin.path, plugin.entry, error)) == nullptr) {
            const std::string path = plugin.path;
            sim().plugins.remove(plugin.id);
            throw std::runtime_error("cannot load the plugin " + path + " again: " + error);
        }
        startPlugin(plugin);
    }
    if (!sim().aircraft.empty()) {
        planeLoaded();
    }
    return reports;
}

const std::vector<std::string>& Host::duplicateRegistrations() const {
    return sim().duplicates;
}

bool Host::isPluginEnabled(XPLMPluginID id) const {
    const Plugin* plugin = sim().plugins.find(id);
    return plugin != nullptr && plugin->enabled;
}

std::vector<XPLMPluginID> Host::pluginIds() const {
    std::vector<XPLMPluginID> ids;
    for (const Plugin* plugin : sim().plugins.all()) {
        ids.push_back(plugin->id);
    }
    return ids;
}

XPLMPluginID Host::findPlugin(const std::string& signature) const {
    const Plugin* plugin = sim().plugins.findBySignature(signature);
    return plugin != nullptr ? plugin->id : XPLM_NO_PLUGIN_ID;
}

std::string Host::pluginName(XPLMPluginID id) const {
    const Plugin* plugin = sim().plugins.find(id);
    return plugin != nullptr ? plugin->name : "";
}

std::string Host::pluginSignature(XPLMPluginID id) const {
    const Plugin* plugin = sim().plugins.find(id);
    return plugin != nullptr ? plugin->signature : "";
}

std::string Host::pluginPath(XPLMPluginID id) const {
    const Plugin* plugin = sim().plugins.find(id);
    return plugin != nullptr ? plugin->path : "";
}

void Host::setDefaultPlugin(XPLMPluginID id) {
    CurrentPlugin::setDefault(id);
}

void Host::runAsPlugin(XPLMPluginID id, const std::function<void()>& work) {
    CurrentPlugin::Scope scope(id);
    work();
}

// ---- messages

void Host::sendMessage(int message, void* param) {
    sim().sendMessage(XPLM_PLUGIN_XPLANE, XPLM_NO_PLUGIN_ID, message, param);
}

void Host::sendMessage(XPLMPluginID to, int message, void* param) {
    sim().sendMessage(XPLM_PLUGIN_XPLANE, to, message, param);
}

void Host::planeLoaded() {
    sendMessage(XPLM_MSG_PLANE_LOADED, nullptr);
}

void Host::changeAircraft(const std::string& pathInRoot) {
    if (!sim().aircraft.empty()) {
        sendMessage(XPLM_MSG_PLANE_UNLOADED, nullptr);
    }
    sim().aircraft = pathInRoot;
    planeLoaded();
}

void Host::enterVr() {
    if (hasDataRef("sim/graphics/VR/enabled")) {
        setDataRef("sim/graphics/VR/enabled", 1);
    }
    sendMessage(XPLM_MSG_ENTERED_VR, nullptr);
}

void Host::exitVr() {
    sendMessage(XPLM_MSG_EXITING_VR, nullptr);
    if (hasDataRef("sim/graphics/VR/enabled")) {
        setDataRef("sim/graphics/VR/enabled", 0);
    }
}

// ---- frames and clock

void Host::runFrame() {
    int64_t frameMicroseconds = 0;
    if (simClock().realTime()) {
        const int64_t now = simClock().microseconds();
        frameMicroseconds = now - lastFrameMicroseconds_;
    } else {
        frameMicroseconds = std::llround(1e6 / framesPerSecond_);
        simClock().advance(frameMicroseconds);
    }
    lastFrameMicroseconds_ = simClock().microseconds();
    ++sim().frame;
    updateFrameValues(static_cast<double>(frameMicroseconds) / 1e6, simClock().seconds());
    sim().commands.continueHeld();
    sim().loops.runFrame(sim().frame, simClock().seconds(), static_cast<double>(frameMicroseconds) / 1e6,
                         [](XPLMPluginID id) {
                             const Plugin* plugin = sim().plugins.find(id);
                             return plugin == nullptr || plugin->enabled;
                         });
    if (canvas_) {
        canvas_->beginFrame(sim().screen.bounds, pixelsWanted_);
    }
    drawWindows(sim().windows, canvas_.get());
    if (canvas_) {
        canvas_->finish();
    }
}

void Host::runFrames(int count) {
    // Only the last of them can be looked at.
    const bool wanted = pixelsWanted_;
    for (int i = 0; i < count; ++i) {
        pixelsWanted_ = wanted && i == count - 1;
        runFrame();
    }
    pixelsWanted_ = wanted;
}

void Host::runSeconds(double seconds) {
    runFrames(static_cast<int>(std::llround(seconds * framesPerSecond_)));
}

void Host::setFrameRate(double framesPerSecond) {
    if (framesPerSecond > 0.0 && std::isfinite(framesPerSecond)) {
        framesPerSecond_ = framesPerSecond;
    }
}

int64_t Host::frameCount() const {
    return sim().frame;
}

int64_t Host::elapsedMilliseconds() const {
    return simClock().milliseconds();
}

void Host::advanceClock(int64_t milliseconds) {
    simClock().advance(milliseconds * 1000);
}

void Host::setRealTimeClock(bool realTime) {
    simClock().setRealTime(realTime);
    lastFrameMicroseconds_ = simClock().microseconds();
}

// ---- datarefs

DataRef* Host::dataref(const std::string& name) {
    DataRef* ref = sim().datarefs.find(name);
    lastError_ = ref != nullptr ? "" : "no dataref " + name;
    return ref;
}

bool Host::hasDataRef(const std::string& name) const {
    const DataRef* ref = sim().datarefs.find(name);
    return ref != nullptr && ref->isGood();
}

double Host::getDataRef(const std::string& name, int index) {
    double value = std::numeric_limits<double>::quiet_NaN();
    if (DataRef* ref = dataref(name)) {
        readNumber(*ref, index, value, lastError_);
    }
    return value;
}

bool Host::setDataRef(const std::string& name, double value, int index) {
    DataRef* ref = dataref(name);
    return ref != nullptr && writeNumber(*ref, index, value, lastError_);
}

std::string Host::getDataRefText(const std::string& name, int index) {
    std::string text;
    if (DataRef* ref = dataref(name)) {
        readText(*ref, index, text, lastError_);
    }
    return text;
}

bool Host::setDataRefText(const std::string& name, const std::string& text, int index) {
    DataRef* ref = dataref(name);
    return ref != nullptr && writeText(*ref, index, text, lastError_);
}

std::vector<std::string> Host::dataRefNames() const {
    return sim().datarefs.names();
}

// ---- commands

bool Host::hasCommand(const std::string& name) const {
    return sim().commands.find(name) != nullptr;
}

bool Host::commandOnce(const std::string& name) {
    Command* command = sim().commands.find(name);
    if (command != nullptr) {
        sim().commands.once(*command);
    }
    return command != nullptr;
}

bool Host::commandBegin(const std::string& name) {
    Command* command = sim().commands.find(name);
    if (command != nullptr) {
        sim().commands.begin(*command);
    }
    return command != nullptr;
}

bool Host::commandEnd(const std::string& name) {
    Command* command = sim().commands.find(name);
    if (command != nullptr) {
        sim().commands.end(*command);
    }
    return command != nullptr;
}

const std::vector<JournalEntry>& Host::journal() const {
    return sim().commands.journal();
}

void Host::clearJournal() {
    sim().commands.clearJournal();
}

const std::vector<SimulatorRun>& Host::simulatorRuns() const {
    return sim().commands.simulatorRuns();
}

void Host::clearSimulatorRuns() {
    sim().commands.clearSimulatorRuns();
}

void Host::setJournalListener(std::function<void(const JournalEntry&)> listener) {
    sim().commands.setJournalListener(std::move(listener));
}

// ---- log and speech

std::vector<std::string> Host::logLines() const {
    return sim().log.lines();
}

std::string Host::logText() const {
    return sim().log.text();
}

void Host::clearLog() {
    sim().log.clear();
}

void Host::setEchoLog(bool echo) {
    sim().log.setEcho(echo);
}

void Host::setLogListener(std::function<void(const std::string&)> listener) {
    sim().log.setLineListener(std::move(listener));
}

const std::vector<std::string>& Host::spokenTexts() const {
    return sim().spoken;
}

void Host::clearSpoken() {
    sim().spoken.clear();
}

void Host::setSpeechListener(std::function<void(const std::string&)> listener) {
    sim().speechListener = std::move(listener);
}

bool Host::featureEnabled(const std::string& feature, XPLMPluginID plugin) const {
    const auto& all = sim().features;
    const auto own = all.find(plugin);
    if (own == all.end()) {
        return false;
    }
    const auto it = own->second.find(feature);
    return it != own->second.end() && it->second;
}

// ---- navigation, screen

NavDatabase& Host::navaids() {
    return sim().navaids;
}

void Host::setLocalOrigin(double latitude, double longitude) {
    sim().localFrame = LocalFrame{latitude, longitude};
    placeAircraftInLocalFrame();
}

void Host::setScreenBounds(const Rect& bounds) {
    sim().screen.bounds = bounds;
    applyScreenView();
}

void Host::setMonitors(const std::vector<Monitor>& monitors) {
    sim().screen.monitors = monitors;
}

void Host::setMouseLocation(int x, int y) {
    sim().screen.mouseX = x;
    sim().screen.mouseY = y;
}

// ---- windows

std::vector<XPLMWindowID> Host::windows() const {
    std::vector<XPLMWindowID> ids;
    for (Window* w : sim().windows.backToFront()) {
        ids.push_back(w);
    }
    return ids;
}

const Window* Host::window(XPLMWindowID id) const {
    return sim().windows.fromHandle(id);
}

XPLMWindowID Host::keyboardFocus() const {
    return sim().windows.keyboardFocus();
}

int Host::clickWindow(XPLMWindowID id, int x, int y, XPLMMouseStatus status, bool right) {
    Window* w = sim().windows.fromHandle(id);
    if (w == nullptr) {
        return 0;
    }
    setMouseLocation(x, y);
    return sim().windows.click(*w, x, y, status, right);
}

int Host::scrollWindow(XPLMWindowID id, int x, int y, int wheelAxis, int clicks) {
    Window* w = sim().windows.fromHandle(id);
    if (w == nullptr) {
        return 0;
    }
    setMouseLocation(x, y);
    return sim().windows.wheel(*w, x, y, wheelAxis, clicks);
}

XPLMCursorStatus Host::moveMouseOver(XPLMWindowID id, int x, int y) {
    setMouseLocation(x, y);
    Window* w = sim().windows.fromHandle(id);
    return w != nullptr ? sim().windows.cursor(*w, x, y) : xplm_CursorDefault;
}

bool Host::pressKey(char key, XPLMKeyFlags flags, char virtualKey) {
    Window* focus = sim().windows.keyboardFocus();
    if (focus == nullptr) {
        return false;
    }
    sim().windows.key(*focus, key, flags, virtualKey);
    return true;
}

XPLMWindowID Host::findWindow(const std::string& title) const {
    const auto all = sim().windows.backToFront();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if ((*it)->title == title) {
            return *it;
        }
    }
    return nullptr;
}

void Host::closeWindow(XPLMWindowID id) {
    if (Window* w = sim().windows.fromHandle(id)) {
        w->visible = false;
    }
}

bool Host::mouseButton(int x, int y, XPLMMouseStatus status, bool right) {
    setMouseLocation(x, y);
    if (status == xplm_MouseDown) {
        mouseTarget_ = windowAt(sim().windows, x, y);
        mouseOnTitleBar_ = mouseTarget_ != nullptr && contains(titleBar(*mouseTarget_), x, y);
        if (mouseTarget_ != nullptr) {
            sim().windows.bringToFront(*mouseTarget_);
        }
    }
    Window* target = sim().windows.fromHandle(mouseTarget_);
    if (status == xplm_MouseUp) {
        mouseTarget_ = nullptr;
    }
    if (target == nullptr) {
        return false;
    }
    if (mouseOnTitleBar_) {
        if (status == xplm_MouseUp && contains(closeBox(*target), x, y)) {
            target->visible = false;
        }
        return true;
    }
    sim().windows.click(*target, x, y, status, right);
    return true;
}

bool Host::mouseOnWindow(XPLMWindowID id, int x, int y, XPLMMouseStatus status, bool right) {
    Window* target = sim().windows.fromHandle(id);
    if (target == nullptr) {
        return false;
    }
    const int screenX = target->geometry.left + x;
    const int screenY = target->geometry.top - y;
    setMouseLocation(screenX, screenY);
    if (status == xplm_MouseDown) {
        sim().windows.bringToFront(*target);
        mouseTarget_ = target;
        mouseOnTitleBar_ = false;
    } else if (status == xplm_MouseUp && mouseTarget_ == target) {
        mouseTarget_ = nullptr;
    }
    sim().windows.click(*target, screenX, screenY, status, right);
    return true;
}

bool Host::mouseWheel(int x, int y, int clicks, int wheelAxis) {
    setMouseLocation(x, y);
    Window* target = windowAt(sim().windows, x, y);
    if (target == nullptr || contains(titleBar(*target), x, y)) {
        return false;
    }
    sim().windows.wheel(*target, x, y, wheelAxis, clicks);
    return true;
}

bool Host::sendKey(char key, XPLMKeyFlags modifiers, char virtualKey) {
    return pressKey(key, modifiers | xplm_DownFlag, virtualKey) &&
           pressKey(key, modifiers | xplm_UpFlag, virtualKey);
}

bool Host::typeText(const std::string& text) {
    std::vector<KeyStroke> strokes;
    for (char character : text) {
        KeyStroke stroke;
        if (!keyForCharacter(character, stroke)) {
            return false;
        }
        strokes.push_back(stroke);
    }
    if (sim().windows.keyboardFocus() == nullptr) {
        return false;
    }
    for (const KeyStroke& stroke : strokes) {
        sendKey(stroke.key, stroke.modifiers, stroke.virtualKey);
    }
    return true;
}

bool Host::typeKey(const std::string& name, std::string& error) {
    KeyStroke stroke;
    if (!keyForName(name, stroke, error)) {
        return false;
    }
    if (!sendKey(stroke.key, stroke.modifiers, stroke.virtualKey)) {
        error = "no window has the keyboard focus";
        return false;
    }
    return true;
}

// ---- drawing

bool Host::enableDrawing(std::string& error) {
    if (canvas_) {
        return true;
    }
    auto canvas = std::make_unique<Canvas>();
    const Rect& screen = sim().screen.bounds;
    if (!canvas->open(screen.right - screen.left, screen.top - screen.bottom, error)) {
        return false;
    }
    canvas_ = std::move(canvas);
    return true;
}

bool Host::drawingEnabled() const {
    return canvas_ != nullptr;
}

Image Host::screenImage() const {
    return canvas_ ? canvas_->capture(sim().screen.bounds) : Image{};
}

Image Host::windowImage(XPLMWindowID id) const {
    const Window* w = sim().windows.fromHandle(id);
    return w != nullptr && w->image ? *w->image : Image{};
}

bool Host::saveScreenshot(const std::string& path, std::string& error) const {
    if (!canvas_) {
        error = "drawing is not enabled";
        return false;
    }
    return savePng(screenImage(), path, error);
}

bool Host::saveWindowScreenshot(XPLMWindowID id, const std::string& path, std::string& error) const {
    if (sim().windows.fromHandle(id) == nullptr) {
        error = "no such window";
        return false;
    }
    if (!canvas_) {
        error = "drawing is not enabled";
        return false;
    }
    return savePng(windowImage(id), path, error);
}

// ---- menus

XPLMMenuID Host::pluginsMenu() const {
    return sim().menus.pluginsMenu();
}

const Menu* Host::menu(XPLMMenuID id) const {
    return sim().menus.fromHandle(id);
}

std::vector<std::string> Host::menuItemNames(XPLMMenuID id) const {
    std::vector<std::string> names;
    if (const Menu* m = menu(id)) {
        for (const auto& entry : m->items) {
            names.push_back(entry.separator ? "-" : entry.name);
        }
    }
    return names;
}

bool Host::clickMenuItem(XPLMMenuID id, int index) {
    Menu* m = sim().menus.fromHandle(id);
    const MenuItem* entry = m != nullptr ? sim().menus.item(*m, index) : nullptr;
    if (entry == nullptr || entry->separator || !entry->enabled || entry->submenu != nullptr) {
        return false;
    }
    sim().clickMenuItem(*m, index);
    return true;
}

bool Host::clickMenu(const std::vector<std::string>& path) {
    Menu* m = nullptr;
    int index = -1;
    return sim().menus.findItem(path, m, index) && clickMenuItem(m, index);
}

namespace {
void collectMenuPaths(const Menu& menu, const std::string& path, std::vector<std::string>& paths) {
    for (const MenuItem& item : menu.items) {
        if (item.separator) {
            continue;
        }
        const std::string itemPath = path + "/" + item.name;
        paths.push_back(itemPath);
        if (item.submenu != nullptr) {
            collectMenuPaths(*item.submenu, itemPath, paths);
        }
    }
}
} // namespace

std::vector<std::string> Host::menuItemPaths() const {
    std::vector<std::string> paths;
    for (const Menu* top : sim().menus.menuBar()) {
        collectMenuPaths(*top, top->name, paths);
    }
    return paths;
}

const Graphics& Host::graphics() const {
    return sim().graphics;
}

} // namespace xpsim
