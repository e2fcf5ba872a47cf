#include "UiFixture.h"

#include "plugin/ui/MonitorLayout.h"
#include "plugin/ui/QntImWindow.h"
#include "plugin/ui/ScreenPlacement.h"
#include "tests/model/DecimalCommaLocale.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace {

// A window with nothing in it, of a given size and decoration, placed the way openers place one.
class PlainWindow : public QntImWindow {
  public:
    PlainWindow(int width, int height, XPLMWindowDecoration decoration)
        : QntImWindow(rect(width, height).left, rect(width, height).top, rect(width, height).right,
                      rect(width, height).bottom, decoration) {
        InitContext();
        CenterOnMainMonitor();
    }

  protected:
    void ConfigureContext() override {}
    void BuildContents() override {}

  private:
    static xpsim::Rect rect(int width, int height) {
        xpsim::Rect r;
        QntImWindow::NewWindowRect(width, height, r.left, r.top, r.right, r.bottom);
        return r;
    }
};

std::vector<int> edges(const xpsim::Rect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

const char* const kTwoMonitorsLookingAhead = "monitors/0/m_monitor 0\n"
                                             "monitors/0/m_usage wmgr_usage_normal_visuals\n"
                                             "monitors/0/proj/off_lat_deg 45.000000\n"
                                             "monitors/1/m_monitor 1\n"
                                             "monitors/1/m_usage wmgr_usage_normal_visuals\n"
                                             "monitors/1/proj/off_lat_deg 0.000000\n";

class Placement : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        host->setScreenBounds(xpsim::Rect{0, 1080, 3840, 0});
        host->setMonitors(
            {xpsim::Monitor{0, xpsim::Rect{0, 1080, 1920, 0}, xpsim::Rect{0, 1080, 1920, 0}},
             xpsim::Monitor{1, xpsim::Rect{1920, 1080, 3840, 0}, xpsim::Rect{1920, 1080, 3840, 0}}});
    }

    std::string prefsPath() const { return host->root() + "Output/preferences/X-Plane Window Positions.prf"; }

    void writePrefs(const std::string& text, time_t seconds) const {
        std::ofstream(prefsPath()) << text;
        const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        utimensat(AT_FDCWD, prefsPath().c_str(), times, 0);
    }

    xpsim::Rect placed(int width, int height, XPLMWindowDecoration decoration = 1) {
        auto* window = new PlainWindow(width, height, decoration);
        return geometryOf(window->WindowId());
    }
};

TEST(NormalVisualsMonitor, TheMonitorLookingMostNearlyAheadWins) {
    struct Case {
        const char* text;
        int monitor;
    };
    const Case cases[] = {
        {kTwoMonitorsLookingAhead, 1},
        // Equal offsets: the key that sorts first.
        {"b/m_monitor 0\nb/m_usage wmgr_usage_normal_visuals\nb/proj/off_lat_deg -10\n"
         "a/m_monitor 1\na/m_usage wmgr_usage_normal_visuals\na/proj/off_lat_deg 10\n",
         1},
        // A usage line before any monitor line counts for nothing.
        {"a/m_usage wmgr_usage_normal_visuals\na/proj/off_lat_deg 0\n", -1},
        // Two usage lines after one monitor line: only the first counts.
        {"x/m_monitor 2\nx/m_usage wmgr_usage_normal_visuals\ny/m_usage wmgr_usage_normal_visuals\n"
         "y/proj/off_lat_deg 0\nx/proj/off_lat_deg 30\n",
         2},
        // A number that does not read counts as 0; other lines are skipped; line ends are cut.
        {"junk line\r\nm/m_monitor many\r\nm/m_usage wmgr_usage_normal_visuals\r\nm/proj/off_lat_deg x\r\n",
         0},
        // An offset for a key that is not a normal-visuals monitor changes nothing.
        {"z/proj/off_lat_deg 0\n", -1},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        EXPECT_EQ(findNormalVisualsMonitor(in).monitor, c.monitor) << c.text;
    }
}

TEST(NormalVisualsMonitor, FractionalOffsetsReadTheSameUnderADecimalCommaLocale) {
    DecimalCommaLocale comma;
    if (!comma.isActive())
        GTEST_SKIP() << "no locale with a decimal comma could be had";
    std::istringstream in("a/m_monitor 0\na/m_usage wmgr_usage_normal_visuals\na/proj/off_lat_deg 0.5\n"
                          "b/m_monitor 1\nb/m_usage wmgr_usage_normal_visuals\nb/proj/off_lat_deg -0.25\n");
    EXPECT_EQ(findNormalVisualsMonitor(in).monitor, 1);
}

TEST_F(Placement, WithoutAPreferencesFileAWindowIsCentredOnTheScreen) {
    host->setScreenBounds(xpsim::Rect{0, 1080, 1920, 0});
    EXPECT_EQ(edges(placed(600, 500)), (std::vector<int>{660, 790, 1260, 290}));
    EXPECT_EQ(edges(placed(400, 1000)), (std::vector<int>{760, 1015, 1160, 15}));
    EXPECT_EQ(edges(placed(400, 1000, xplm_WindowDecorationSelfDecorated)),
              (std::vector<int>{760, 1040, 1160, 40}));
    EXPECT_EQ(edges(placed(400, 1100, xplm_WindowDecorationSelfDecorated)),
              (std::vector<int>{760, 1050, 1160, -50}));
}

TEST_F(Placement, AWindowOpensOnTheMonitorOfTheNormalVisuals) {
    writePrefs(kTwoMonitorsLookingAhead, 1000000);
    EXPECT_EQ(edges(placed(600, 500)), (std::vector<int>{2580, 980, 3180, 480}));
    EXPECT_TRUE(ReadMonitorLayout().valid);
    EXPECT_EQ(ReadMonitorLayout().offset, 0.0f);
}

TEST_F(Placement, AnUnchangedFileIsNotReadAgain) {
    writePrefs(kTwoMonitorsLookingAhead, 1000000);
    EXPECT_EQ(ReadMonitorLayout().left, 1920);
    // Other contents with the same write time: the cached layout stands.
    writePrefs("monitors/0/m_monitor 0\nmonitors/0/m_usage wmgr_usage_normal_visuals\n", 1000000);
    EXPECT_EQ(ReadMonitorLayout().left, 1920);
    writePrefs("monitors/0/m_monitor 0\nmonitors/0/m_usage wmgr_usage_normal_visuals\n", 1000001);
    EXPECT_EQ(ReadMonitorLayout().left, 0);
}

TEST_F(Placement, AMonitorXPlaneDoesNotHaveLeavesTheLayoutInvalid) {
    writePrefs("m/m_monitor 7\nm/m_usage wmgr_usage_normal_visuals\n", 1000000);
    EXPECT_FALSE(ReadMonitorLayout().valid);
    EXPECT_EQ(edges(placed(600, 500)), (std::vector<int>{1620, 790, 2220, 290}));
    std::filesystem::remove(prefsPath());
    EXPECT_FALSE(ReadMonitorLayout().valid);
}

// A window the pilot must be able to reach, with a monitor of 1920 x 1080 and a taller one to its
// right; 30 pixels above a window are kept for its title bar.
TEST(ScreenPlacement, AWindowGoesOntoTheMonitorItCoversMostOrKeepsItsPlace) {
    const std::vector<ScreenRect> monitors = {{0, 1080, 1920, 0}, {1920, 1200, 3840, 0}};
    const struct {
        const char* what;
        ScreenRect window;
        std::vector<int> placed;
    } cases[] = {
        {"wholly on the second monitor", {2000, 1100, 2800, 500}, {2000, 1100, 2800, 500}},
        {"past the second monitor's right edge", {3500, 900, 4300, 300}, {3040, 900, 3840, 300}},
        {"more on the first than the second", {1500, 900, 2100, 300}, {1320, 900, 1920, 300}},
        {"under the first one's top margin", {100, 1070, 700, 600}, {100, 1050, 700, 580}},
        {"on no monitor: the first", {5000, -2000, 5600, -2500}, {1320, 500, 1920, 0}},
        {"larger than both: its top-left on the one it covers most",
         {-100, 2000, 5000, -3000},
         {1920, 1170, 7020, -3830}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenRect placed = placedOnMonitors(c.window, monitors, 30);
        EXPECT_EQ((std::vector<int>{placed.left, placed.top, placed.right, placed.bottom}), c.placed);
    }
    const ScreenRect alone = placedOnMonitors({5000, 100, 5600, 0}, {}, 30);
    EXPECT_EQ(alone.left, 5000) << "without monitors the window stays";
}

} // namespace
