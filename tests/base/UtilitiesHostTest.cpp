// The utilities that ask X-Plane, against the simulated X-Plane.
#include "plugin/base/Utilities.h"

#include "xpsim/Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Minimal entry points so the simulated host can register a plugin; start fills the three name
// buffers and reports success.
int startTestPlugin(char* name, char* signature, char* description) {
    std::strcpy(name, "Tovenal");
    std::strcpy(signature, "QNT.Tovenal");
    std::strcpy(description, "utilities test");
    return 1;
}
void stopTestPlugin() {}
int enableTestPlugin() {
    return 1;
}
void disableTestPlugin() {}
void receiveTestMessage(XPLMPluginID, int, void*) {}

// The five callbacks are given in the order of PluginEntryPoints' fields.
const xpsim::PluginEntryPoints kTestPlugin{startTestPlugin, stopTestPlugin, enableTestPlugin,
                                           disableTestPlugin, receiveTestMessage};

// True when any line of the host's log holds the text as a substring.
bool logHas(const xpsim::Host& host, const std::string& text) {
    const auto lines = host.logLines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// In each case the expected directory ends at the folder directly inside the last path component
// named exactly "plugins", with a trailing slash. A component that only contains the word, such as
// "xp-plugins", is passed over, and so is an earlier "plugins".
TEST(PluginDirectoryTest, IsTheFolderThatHoldsThePlatformFolder) {
    struct Case {
        std::string pluginPath;
        std::string directory;
    };
    const Case cases[] = {
        {"/xp/Resources/plugins/Tovenal/lin_x64/Tovenal.xpl", "/xp/Resources/plugins/Tovenal/"},
        {"/xp/Resources/plugins/Tovenal/Tovenal.xpl", "/xp/Resources/plugins/Tovenal/"},
        {"/X Plane 12/Resources/plugins/Tovenal/64/lin.xpl", "/X Plane 12/Resources/plugins/Tovenal/"},
        // X-Plane under folders whose names hold or are "plugins".
        {"/home/pilot/xp-plugins/X-Plane 12/Resources/plugins/Tovenal/lin_x64/Tovenal.xpl",
         "/home/pilot/xp-plugins/X-Plane 12/Resources/plugins/Tovenal/"},
        {"/a/plugins/first/b/plugins/second/lin_x64/x.xpl", "/a/plugins/first/b/plugins/second/"},
        {"/srv/plugins/X-Plane/Resources/plugins/Tovenal/64/lin.xpl", "/srv/plugins/X-Plane/Resources/plugins/Tovenal/"},
    };
    for (const Case& c : cases) {
        xpsim::Host host;
        host.addPlugin(kTestPlugin, c.pluginPath);
        // The buffer form fills a kPathBufferSize array and returns true; the string form must
        // give the same text.
        char buffer[kPathBufferSize];
        EXPECT_TRUE(getPluginDirectory(buffer)) << c.pluginPath;
        EXPECT_STREQ(buffer, c.directory.c_str());
        EXPECT_EQ(getPluginDirectory(), c.directory);
        EXPECT_FALSE(logHas(host, "Unable to determine the plugin directory"));
    }
}

// When no folder sits directly inside a "plugins" folder on the path, the buffer form returns
// false. Both forms then give the obtained path unchanged, and a message is logged.
TEST(PluginDirectoryTest, WithoutAPluginsFolderLogsAndGivesThePathAsObtained) {
    const std::string paths[] = {
        "/xp/Resources/Plugins/Tovenal/lin_x64/Tovenal.xpl", // the folder name is case-sensitive
        "/xp/Resources/plugins/Tovenal.xpl",                 // no folder of its own
        "/xp-plugins/X-Plane 12/Resources/Tovenal/lin_x64/Tovenal.xpl", // not in a plugins folder
    };
    for (const std::string& path : paths) {
        xpsim::Host host;
        host.addPlugin(kTestPlugin, path);
        char buffer[kPathBufferSize];
        EXPECT_FALSE(getPluginDirectory(buffer)) << path;
        EXPECT_EQ(std::string(buffer), path);
        EXPECT_TRUE(logHas(host, "Unable to determine the plugin directory")) << host.logText();
        EXPECT_EQ(getPluginDirectory(), path);
    }
}

TEST(PluginDirectoryTest, InstalledPluginInTheXPlaneFolder) {
    xpsim::Host host;
    host.addPlugin(kTestPlugin, "Resources/plugins/Tovenal/lin_x64/Tovenal.xpl");
    // The host is given a relative path, and the expected directory is that path prefixed with
    // host.root().
    EXPECT_EQ(getPluginDirectory(), host.root() + "Resources/plugins/Tovenal/");
}

// isVREnabled keeps the dataref handle of its first call, as X-Plane's handles live for the
// whole process; this is the only test of the program that calls it.
TEST(VrTest, FollowsTheSimulatorsVrDataref) {
    xpsim::Host host;
    host.addPlugin(kTestPlugin, "Resources/plugins/Tovenal/lin_x64/Tovenal.xpl");
    EXPECT_FALSE(isVREnabled());
    host.enterVr();
    EXPECT_TRUE(isVREnabled());
    // Setting the dataref to 2 directly, rather than through enterVr, must still read as enabled.
    host.setDataRef("sim/graphics/VR/enabled", 2);
    EXPECT_TRUE(isVREnabled());
    host.exitVr();
    EXPECT_FALSE(isVREnabled());
}

// Callback handed to the browser: reference is the names vector set in the request, and each name
// passed in is appended to it.
void collectName(void* reference, const char* name) {
    static_cast<std::vector<std::string>*>(reference)->push_back(name);
}

class DataRefToolTest : public ::testing::Test {
  protected:
    // Builds a request of the given kind that collects names into the fixture's vector, with the
    // filter "/".
    DataRefToolRequest request(int32_t kind) {
        DataRefToolRequest r;
        r.kind = kind;
        r.reference = &names;
        r.callback = collectName;
        r.filter = "/";
        return r;
    }

    // useOwnLists makes the browser answer from its commands and datarefs lists.
    // AnswersWithTheSimulatorsOwnNames shows that a browser left without it answers with the
    // simulator's names.
    xpsim::DataRefBrowser& addBrowser(const char* signature) {
        xpsim::DataRefBrowser* browser = host.dataRefBrowser(host.addDataRefBrowser(signature));
        browser->useOwnLists = true;
        return *browser;
    }

    xpsim::Host host;
    std::vector<std::string> names;
};

TEST_F(DataRefToolTest, NoBrowserLoaded) {
    DataRefToolRequest r = request(kDataRefToolCommands);
    // count is preset to 99 so the test shows it is reset to 0 when no browser answers and -1 is
    // returned.
    r.count = 99;
    EXPECT_EQ(queryDataRefTool(r), -1);
    EXPECT_EQ(r.count, 0);
    EXPECT_TRUE(names.empty());
}

TEST_F(DataRefToolTest, BrowserListsCommandsOrDatarefsThroughTheCallback) {
    xpsim::DataRefBrowser& browser = addBrowser(kDataRefToolSignature);
    // With the filter "/", "no_slash_here" is left out, so the count is 2 and only the names
    // holding a slash reach the callback.
    browser.commands = {"sim/lights/beacon_lights_toggle", "no_slash_here", "QNT/Tovenal/Command_1"};
    browser.datarefs = {"sim/graphics/VR/enabled"};

    DataRefToolRequest commands = request(kDataRefToolCommands);
    EXPECT_EQ(queryDataRefTool(commands), 0);
    EXPECT_EQ(commands.count, 2);
    EXPECT_EQ(names, (std::vector<std::string>{"sim/lights/beacon_lights_toggle", "QNT/Tovenal/Command_1"}));

    names.clear();
    DataRefToolRequest datarefs = request(kDataRefToolDataRefs);
    EXPECT_EQ(queryDataRefTool(datarefs), 0);
    EXPECT_EQ(datarefs.count, 1);
    EXPECT_EQ(names, std::vector<std::string>{"sim/graphics/VR/enabled"});
}

TEST_F(DataRefToolTest, AnswersWithTheSimulatorsOwnNames) {
    // useOwnLists stays unset here; count must equal the number of names delivered.
    host.addDataRefBrowser(kDataRefToolSignature);
    DataRefToolRequest r = request(kDataRefToolDataRefs);
    EXPECT_EQ(queryDataRefTool(r), 0);
    EXPECT_EQ(r.count, static_cast<int32_t>(names.size()));
    EXPECT_NE(std::find(names.begin(), names.end(), "sim/graphics/VR/enabled"), names.end());
}

TEST_F(DataRefToolTest, FallsBackToTheDataRefEditor) {
    // With only the browser under kDataRefEditorSignature loaded, the query falls back to it.
    addBrowser(kDataRefEditorSignature).commands = {"sim/operation/pause_toggle"};
    DataRefToolRequest r = request(kDataRefToolCommands);
    EXPECT_EQ(queryDataRefTool(r), 0);
    EXPECT_EQ(names, std::vector<std::string>{"sim/operation/pause_toggle"});
}

TEST_F(DataRefToolTest, AsksTheDataRefToolFirst) {
    // When both browsers are loaded, only the one under kDataRefToolSignature is asked, and the
    // editor's list never reaches the callback.
    addBrowser(kDataRefEditorSignature).commands = {"editor/command"};
    addBrowser(kDataRefToolSignature).commands = {"tool/command"};
    DataRefToolRequest r = request(kDataRefToolCommands);
    EXPECT_EQ(queryDataRefTool(r), 0);
    EXPECT_EQ(names, std::vector<std::string>{"tool/command"});
}

TEST_F(DataRefToolTest, ABrowserThatDoesNotAnswer) {
    // A browser that does not answer is treated like no browser: -1 is returned and count is 0.
    addBrowser(kDataRefToolSignature).answers = false;
    DataRefToolRequest r = request(kDataRefToolCommands);
    EXPECT_EQ(queryDataRefTool(r), -1);
    EXPECT_EQ(r.count, 0);
    EXPECT_TRUE(names.empty());
}

TEST_F(DataRefToolTest, AnEmptyListIsAnAnswer) {
    // A browser with empty lists still answers, so 0 is returned although no name arrives; this
    // keeps an empty answer apart from no answer.
    addBrowser(kDataRefToolSignature);
    DataRefToolRequest r = request(kDataRefToolCommands);
    EXPECT_EQ(queryDataRefTool(r), 0);
    EXPECT_EQ(r.count, 0);
    EXPECT_TRUE(names.empty());
}

} // namespace
