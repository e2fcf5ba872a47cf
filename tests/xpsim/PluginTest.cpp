/*
 * Exercises xpsim::Host, the simulated X-Plane that runs plugins in this process: scripted plugins
 * are added, and their entry points append lines to the shared events vector, which each test
 * compares with the order the host must call them in. Other tests call XPLM functions directly
 * while a Host lives, to check paths, the dataref browser, navaid lookup, local coordinates, the
 * clock, duplicate registrations and plugin reloads. Plugin ids follow the order of addition,
 * starting at 1. Only one Host may live at a time, and destroying it disables and stops its
 * plugins.
 */
#include "ScriptedPlugin.h"

#include "XPLMDataAccess.h"
#include "XPLMDisplay.h"
#include "XPLMGraphics.h"
#include "XPLMMenus.h"
#include "XPLMNavigation.h"
#include "XPLMPlanes.h"
#include "XPLMProcessing.h"
#include "XPLMUtilities.h"
#include "xpsim/Host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// Host clock in milliseconds: simulated while a Host lives, and a steady clock when none does, as
// HostClock checks.
extern "C" int64_t tovenalHostElapsedMilliSeconds();

namespace {

// Filled by every recordingScript callback; only the Plugins fixture clears it, so the other tests
// must not rely on its contents.
std::vector<std::string> events;

// The start and message callbacks also record XPLMGetMyID, which shows that the host sets the
// calling plugin's id around each entry point. The signature "xpsim.test." + name is what
// XPLMFindPluginBySignature finds.
PluginScript recordingScript(const std::string& name) {
    PluginScript script;
    script.name = name;
    script.signature = "xpsim.test." + name;
    script.start = [name] { events.push_back(name + " start as " + std::to_string(XPLMGetMyID())); };
    script.enable = [name] { events.push_back(name + " enable"); };
    script.disable = [name] { events.push_back(name + " disable"); };
    script.stop = [name] { events.push_back(name + " stop"); };
    script.message = [name](XPLMPluginID from, int message, void* param) {
        // The parameter is printed as an integer, so a pointer passed as 7 reads back as "param
        // 7".
        events.push_back(name + " message " + std::to_string(message) + " from " + std::to_string(from) +
                         " param " + std::to_string(reinterpret_cast<intptr_t>(param)) + " as " +
                         std::to_string(XPLMGetMyID()));
    };
    return script;
}

class Plugins : public testing::Test {
  protected:
    // Starts each test with no recorded events.
    void SetUp() override { events.clear(); }
};

TEST_F(Plugins, EntryPointsRunInXPlanesOrderOnBehalfOfThePlugin) {
    {
        xpsim::Host host;
        const auto a =
            host.addPlugin(scriptedPlugin<0>(recordingScript("a")), "Resources/plugins/a/64/a.xpl");
        const auto b =
            host.addPlugin(scriptedPlugin<1>(recordingScript("b")), "Resources/plugins/b/64/b.xpl");
        EXPECT_EQ(a, 1);
        EXPECT_EQ(b, 2);
        EXPECT_EQ(host.findPlugin("xpsim.test.b"), b);
        EXPECT_EQ(XPLMFindPluginBySignature("xpsim.test.a"), a);
        EXPECT_EQ(XPLMFindPluginBySignature("nobody"), XPLM_NO_PLUGIN_ID);
        // With no callback running, XPLMGetMyID answers with plugin 1.
        EXPECT_EQ(XPLMGetMyID(), a) << "outside callbacks the first plugin stands in";
        // Sends message 102 from id 0 to each enabled plugin in id order.
        host.planeLoaded();
        host.sendMessage(b, 12345, reinterpret_cast<void*>(7));
    }
    // Destruction disables all plugins in reverse order of addition, then stops them in reverse
    // order.
    EXPECT_EQ(events, (std::vector<std::string>{"a start as 1", "a enable", "b start as 2", "b enable",
                                                "a message 102 from 0 param 0 as 1",
                                                "b message 102 from 0 param 0 as 2",
                                                "b message 12345 from 0 param 7 as 2", "b disable",
                                                "a disable", "b stop", "a stop"}));
}

TEST_F(Plugins, RefusalsAndDisabledPlugins) {
    xpsim::Host host;
    PluginScript refusesStart = recordingScript("r");
    refusesStart.refuseStart = true;
    // The refused start is still recorded as "r start as 1" and uses id 1, so the next plugin gets
    // id 2; the throw means it is not kept.
    EXPECT_THROW(host.addPlugin(scriptedPlugin<0>(refusesStart), "Resources/plugins/r/r.xpl"),
                 std::runtime_error);
    PluginScript refusesEnable = recordingScript("e");
    refusesEnable.refuseEnable = true;
    const auto id = host.addPlugin(scriptedPlugin<1>(refusesEnable), "Resources/plugins/e/e.xpl");
    // A refused enable leaves the plugin listed but disabled: it gets no plane-loaded message.
    EXPECT_FALSE(host.isPluginEnabled(id));
    host.planeLoaded();
    EXPECT_EQ(events, (std::vector<std::string>{"r start as 1", "e start as 2", "e enable"}))
        << "a disabled plugin gets no messages";
    EXPECT_EQ(host.pluginIds(), std::vector<XPLMPluginID>{id});
}

TEST_F(Plugins, PluginsMessageEachOtherAndVrSwitchesTheDataref) {
    xpsim::Host host;
    PluginScript sender = recordingScript("s");
    // Replacing enable means no "s enable" is recorded. t was added and enabled first, so it
    // receives message 77 from sender id 2.
    sender.enable = [] { XPLMSendMessageToPlugin(XPLMFindPluginBySignature("xpsim.test.t"), 77, nullptr); };
    host.addPlugin(scriptedPlugin<0>(recordingScript("t")), "Resources/plugins/t/t.xpl");
    host.addPlugin(scriptedPlugin<1>(sender), "Resources/plugins/s/s.xpl");
    // Entering and leaving VR set the dataref to 1 and 0, and send messages 109 and 110 to each
    // plugin in id order.
    host.enterVr();
    EXPECT_EQ(host.getDataRef("sim/graphics/VR/enabled"), 1.0);
    host.exitVr();
    EXPECT_EQ(host.getDataRef("sim/graphics/VR/enabled"), 0.0);
    const std::vector<std::string> expected{"t start as 1",
                                            "t enable",
                                            "s start as 2",
                                            "t message 77 from 2 param 0 as 1",
                                            "t message 109 from 0 param 0 as 1",
                                            "s message 109 from 0 param 0 as 2",
                                            "t message 110 from 0 param 0 as 1",
                                            "s message 110 from 0 param 0 as 2"};
    EXPECT_EQ(events, expected);
}

// The request record a plugin fills to ask a dataref browser for its lists.
struct ListRequest {
    uint32_t size;
    int32_t kind;
    void* reference;
    void (*callback)(void*, const char*);
    const char* filter;
    int32_t count;
};

// reference is the vector the request carries; each name the browser reports is appended to it.
void collect(void* reference, const char* name) {
    static_cast<std::vector<std::string>*>(reference)->push_back(name);
}

// The browser is a plugin found by its signature. The answer writes the number of names into
// count, and a request that is not answered leaves count at -1.
TEST_F(Plugins, FakeDataRefBrowserAnswersListRequests) {
    xpsim::Host host;
    const auto browser = host.addDataRefBrowser();
    EXPECT_EQ(XPLMFindPluginBySignature("com.leecbaker.datareftool"), browser);
    XPLMCreateCommand("test/made/by/plugin", "");

    std::vector<std::string> names;
    // Kind 2 with the filter "LIGHTS" returns names containing "lights", so the filter ignores
    // case.
    ListRequest request{40, 2, &names, collect, "LIGHTS", -1};
    XPLMSendMessageToPlugin(browser, 0x44525453, &request);
    EXPECT_EQ(request.count, static_cast<int32_t>(names.size()));
    EXPECT_GE(names.size(), 5U);
    for (const auto& name : names) {
        EXPECT_NE(name.find("lights"), std::string::npos) << name;
    }

    names.clear();
    // Kind 1 with no filter lists every dataref the host knows.
    request = ListRequest{40, 1, &names, collect, nullptr, -1};
    XPLMSendMessageToPlugin(browser, 0x44525453, &request);
    EXPECT_EQ(request.count, static_cast<int32_t>(host.dataRefNames().size()));

    request = ListRequest{36, 1, &names, collect, nullptr, -1};
    XPLMSendMessageToPlugin(browser, 0x44525453, &request);
    EXPECT_EQ(request.count, -1) << "a record of the wrong size is not answered";

    // With its own lists on, the browser answers from its commands vector instead of the host's;
    // the empty filter keeps every entry.
    host.dataRefBrowser(browser)->useOwnLists = true;
    host.dataRefBrowser(browser)->commands = {"a/b", "c/d"};
    names.clear();
    request = ListRequest{40, 2, &names, collect, "", -1};
    XPLMSendMessageToPlugin(browser, 0x44525453, &request);
    EXPECT_EQ(names, (std::vector<std::string>{"a/b", "c/d"}));

    char announced[] = "test/announced";
    // A message of this number carrying a name is recorded in announcements.
    XPLMSendMessageToPlugin(browser, 0x1000000, announced);
    EXPECT_EQ(host.dataRefBrowser(browser)->announcements, std::vector<std::string>{"test/announced"});
}

// The root ends in '/', and plugin and aircraft paths are the root plus their relative paths.
// Aircraft 0 is Demo.acf by default.
TEST_F(Plugins, PathsNameTheFolderThePluginAndTheAircraft) {
    xpsim::Host host;
    EXPECT_TRUE(std::filesystem::is_regular_file(host.root() + "Resources/plugins/DataRefs.txt"));
    const auto id =
        host.addPlugin(scriptedPlugin<0>(recordingScript("p")), "Resources/plugins/P/lin_x64/P.xpl");
    char path[512];
    XPLMGetSystemPath(path);
    EXPECT_EQ(std::string(path), host.root());
    EXPECT_EQ(host.root().back(), '/');
    XPLMGetPluginInfo(id, nullptr, path, nullptr, nullptr);
    EXPECT_EQ(std::string(path), host.root() + "Resources/plugins/P/lin_x64/P.xpl");
    char name[256];
    XPLMGetNthAircraftModel(0, name, path);
    EXPECT_STREQ(name, "Demo.acf");
    EXPECT_EQ(std::string(path), host.root() + "Aircraft/Demo/Demo.acf");
    // Cuts path at its last separator and returns a pointer to the file name after it; when there
    // is no separator it returns the buffer itself.
    char* file = XPLMExtractFileAndPath(path);
    EXPECT_STREQ(file, "Demo.acf");
    EXPECT_EQ(std::string(path), host.root() + "Aircraft/Demo");
    char noFolder[] = "plain.acf";
    EXPECT_EQ(XPLMExtractFileAndPath(noFolder), noFolder);
    XPLMGetPrefsPath(path);
    EXPECT_EQ(std::string(path), host.root() + "Output/preferences/Set X-Plane.prf");
    EXPECT_STREQ(XPLMGetDirectorySeparator(), "/");
    int xplane = 0;
    int xplm = 0;
    // The null argument is accepted; only the X-Plane version is checked here.
    XPLMGetVersions(&xplane, &xplm, nullptr);
    EXPECT_GE(xplane, 12000);
}

TEST_F(Plugins, FeaturesLogAndSpeechAreRecorded) {
    xpsim::Host host;
    PluginScript script = recordingScript("f");
    // These calls run inside start, so the feature is recorded against this plugin. Debug text is
    // split into lines across calls: "second " and "line\n" make one line.
    script.start = [] {
        XPLMEnableFeature("XPLM_USE_NATIVE_PATHS", 1);
        XPLMDebugString("first line\nsecond ");
        XPLMDebugString("line\n");
        XPLMSpeakString("hello");
    };
    const auto id = host.addPlugin(scriptedPlugin<0>(script), "Resources/plugins/f/f.xpl");
    EXPECT_TRUE(host.featureEnabled("XPLM_USE_NATIVE_PATHS", id));
    EXPECT_EQ(host.logLines(), (std::vector<std::string>{"first line", "second line"}));
    EXPECT_EQ(host.spokenTexts(), std::vector<std::string>{"hello"});
}

// Callbacks that do nothing, giving each registration a real function; -1 asks for the loop to run
// again on the next frame.
float idleLoop(float, float, int, void*) {
    return -1.0f;
}
int passCommand(XPLMCommandRef, XPLMCommandPhase, void*) {
    return 1;
}
int readNothing(void*) {
    return 0;
}
void pickNothing(void*, void*) {}

// A flight loop, a command handler, a dataref, an item in X-Plane's Plugins menu with a menu of
// its own and a window, all named after the text.
void registerOneOfEach(const std::string& name) {
    XPLMRegisterFlightLoopCallback(idleLoop, -1.0f, nullptr);
    XPLMRegisterCommandHandler(XPLMCreateCommand(("xpsimtest/" + name).c_str(), ""), passCommand, 1, nullptr);
    XPLMRegisterDataAccessor(("xpsimtest/" + name).c_str(), xplmType_Int, 0, readNothing, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr);
    const int item = XPLMAppendMenuItem(XPLMFindPluginsMenu(), name.c_str(), nullptr, 1);
    XPLMCreateMenu(name.c_str(), XPLMFindPluginsMenu(), item, pickNothing, nullptr);
}

// Calling registerOneOfEach twice logs each kind of registration once as a duplicate. A handler
// registered on the same command with the other before flag, and the same handler on a different
// command, are not duplicates. Each logged line starts with "[xpsim] ".
TEST_F(Plugins, ASecondRegistrationOfTheSameThingIsLoggedAndKept) {
    xpsim::Host host;
    PluginScript script = recordingScript("t");
    script.start = [] {
        registerOneOfEach("twice");
        registerOneOfEach("twice");
        // Not the same: the handler after the command, the same handler on another command.
        XPLMRegisterCommandHandler(XPLMFindCommand("xpsimtest/twice"), passCommand, 0, nullptr);
        XPLMRegisterCommandHandler(XPLMCreateCommand("xpsimtest/other", ""), passCommand, 1, nullptr);
    };
    host.addPlugin(scriptedPlugin<0>(script), "Resources/plugins/t/t.xpl");
    const std::vector<std::string> expected = {
        "t registered a flight loop a second time",
        "t registered a handler of the command xpsimtest/twice a second time",
        "t registered the dataref xpsimtest/twice a second time",
        "t registered the menu item Plugins/twice a second time",
        "t registered the menu twice a second time",
    };
    EXPECT_EQ(host.duplicateRegistrations(), expected);
    std::vector<std::string> logged;
    for (const std::string& line : host.logLines()) {
        logged.push_back(line.substr(std::string("[xpsim] ").size()));
    }
    EXPECT_EQ(logged, expected);
}

// Plugin a registers things in start and never removes them. Clearing events after the two
// additions leaves only the reload's calls to compare.
TEST_F(Plugins, ReloadPluginsStopsAndStartsEveryPluginAndListsWhatItLeft) {
    xpsim::Host host;
    PluginScript leaves = recordingScript("a");
    leaves.start = [] {
        events.push_back("a start as " + std::to_string(XPLMGetMyID()));
        registerOneOfEach("left");
        XPLMCreateWindow_t window{};
        window.structSize = sizeof window;
        window.right = window.top = 100;
        XPLMSetWindowTitle(XPLMCreateWindowEx(&window), "Left");
    };
    const auto a = host.addPlugin(scriptedPlugin<0>(leaves), "Resources/plugins/a/64/a.xpl");
    const auto b = host.addPlugin(scriptedPlugin<1>(recordingScript("b")), "Resources/plugins/b/64/b.xpl");
    events.clear();

    const std::vector<xpsim::PluginReload> reloads = host.reloadPlugins();
    // Disables and stops run in reverse order, then each plugin starts and enables in id order,
    // and then each gets the plane-loaded message.
    EXPECT_EQ(events, (std::vector<std::string>{"b disable", "a disable", "b stop", "a stop", "a start as 1",
                                                "a enable", "b start as 2", "b enable",
                                                "a message 102 from 0 param 0 as 1",
                                                "b message 102 from 0 param 0 as 2"}));
    ASSERT_EQ(reloads.size(), 2u);
    EXPECT_EQ(reloads[0].name, "a");
    // What a left registered, listed by kind in this order, before it was stopped.
    EXPECT_EQ(reloads[0].leftovers,
              (std::vector<std::string>{"flight loop", "command handler xpsimtest/left", "dataref xpsimtest/left",
                                        "window Left", "menu item Plugins/left", "menu left"}));
    EXPECT_TRUE(reloads[0].mapped) << "linked into the test";
    EXPECT_EQ(reloads[1].name, "b");
    EXPECT_TRUE(reloads[1].leftovers.empty());
    EXPECT_TRUE(host.duplicateRegistrations().empty()) << "what a left was forgotten before its new start";
    // Plugins keep their ids and are enabled again after the reload.
    EXPECT_EQ(host.pluginIds(), (std::vector<XPLMPluginID>{a, b}));
    EXPECT_TRUE(host.isPluginEnabled(a) && host.isPluginEnabled(b));
}

TEST(Navigation, FindsNearestByTypeAndIdentifier) {
    xpsim::Host host;
    float lat = 47.5f;
    float lon = -122.3f;
    // The nearest airport to this position, with no identifier given.
    const XPLMNavRef nearest = XPLMFindNavAid(nullptr, nullptr, &lat, &lon, nullptr, xplm_Nav_Airport);
    ASSERT_NE(nearest, XPLM_NAV_NOT_FOUND);
    char id[32];
    XPLMNavType type = xplm_Nav_Unknown;
    XPLMGetNavAidInfo(nearest, &type, nullptr, nullptr, nullptr, nullptr, nullptr, id, nullptr, nullptr);
    EXPECT_STREQ(id, "KBFI");
    EXPECT_EQ(type, xplm_Nav_Airport);

    // The type is a bit mask; the result is the VOR, and an unknown identifier finds nothing.
    const XPLMNavRef vor = XPLMFindNavAid(nullptr, "SEA", &lat, &lon, nullptr, xplm_Nav_VOR | xplm_Nav_NDB);
    XPLMGetNavAidInfo(vor, &type, nullptr, nullptr, nullptr, nullptr, nullptr, id, nullptr, nullptr);
    EXPECT_STREQ(id, "SEA");
    EXPECT_EQ(type, xplm_Nav_VOR);
    EXPECT_EQ(XPLMFindNavAid(nullptr, "ZZZZ", &lat, &lon, nullptr, xplm_Nav_Airport), XPLM_NAV_NOT_FOUND);

    // Two navaids with one identifier: the nearer one wins.
    host.navaids().add({xplm_Nav_NDB, 10.0f, 10.0f, 0.0f, 300, 0.0f, "XX", "Near", true});
    host.navaids().add({xplm_Nav_NDB, 50.0f, 10.0f, 0.0f, 310, 0.0f, "XX", "Far", true});
    // From latitude 11, Near at latitude 10 is 1 degree away and Far at latitude 50 is 39 degrees
    // away, so the identifier lookup returns Near.
    float nearLat = 11.0f;
    float nearLon = 10.0f;
    char name[256];
    XPLMGetNavAidInfo(XPLMFindNavAid(nullptr, "XX", &nearLat, &nearLon, nullptr, xplm_Nav_NDB), nullptr,
                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, name, nullptr);
    EXPECT_STREQ(name, "Near");
}

TEST(LocalFrame, WorldToLocalIsDeterministicAndReversible) {
    xpsim::Host host;
    double x = 0;
    double y = 0;
    double z = 0;
    // The reference point maps to x = z = 0 and y equal to the altitude.
    XPLMWorldToLocal(47.4490, -122.3093, 100.0, &x, &y, &z);
    EXPECT_NEAR(x, 0.0, 1e-6);
    EXPECT_NEAR(y, 100.0, 1e-9);
    EXPECT_NEAR(z, 0.0, 1e-6);
    // A point 0.1 degree north and east of the reference point gives positive x and negative z,
    // and converting back reproduces it to within 1e-9.
    XPLMWorldToLocal(47.5490, -122.2093, 0.0, &x, &y, &z);
    EXPECT_GT(x, 0.0) << "east is +x";
    EXPECT_LT(z, 0.0) << "north is -z";
    double lat = 0;
    double lon = 0;
    double alt = 0;
    XPLMLocalToWorld(x, y, z, &lat, &lon, &alt);
    EXPECT_NEAR(lat, 47.5490, 1e-9);
    EXPECT_NEAR(lon, -122.2093, 1e-9);
}

TEST(HostClock, SimulatedUnlessRealTimeOrNoHost) {
    {
        xpsim::Host host;
        // Simulated time starts at 0 and stays there until frames run, whatever the wall clock
        // does.
        EXPECT_EQ(tovenalHostElapsedMilliSeconds(), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(tovenalHostElapsedMilliSeconds(), 0) << "simulated time stands still between frames";
        // Real-time mode follows the wall clock, and advanceClock adds its 5000 milliseconds on
        // top.
        host.setRealTimeClock(true);
        const int64_t before = tovenalHostElapsedMilliSeconds();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_GE(tovenalHostElapsedMilliSeconds() - before, 20);
        host.advanceClock(5000);
        EXPECT_GE(tovenalHostElapsedMilliSeconds() - before, 5020);
    }
    // With no host, a steady clock moves with real time.
    const int64_t before = tovenalHostElapsedMilliSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(tovenalHostElapsedMilliSeconds() - before, 20) << "no host: a steady clock";
}

TEST(HostLifetime, ANewHostStartsClean) {
    std::string firstRoot;
    {
        xpsim::Host host;
        firstRoot = host.root();
        XPLMCreateCommand("test/left/over", "");
        XPLMDebugString("old\n");
        host.runFrames(5);
        // A second Host while one lives throws.
        EXPECT_THROW(xpsim::Host second, std::logic_error);
    }
    // The new host has none of the old one's commands, log lines or frames, and a fresh root
    // folder.
    EXPECT_FALSE(std::filesystem::exists(firstRoot)) << "the temporary folder is removed";
    xpsim::Host host;
    EXPECT_EQ(XPLMFindCommand("test/left/over"), nullptr);
    EXPECT_TRUE(host.logLines().empty());
    EXPECT_EQ(host.frameCount(), 0);
    EXPECT_NE(host.root(), firstRoot);
}

} // namespace
