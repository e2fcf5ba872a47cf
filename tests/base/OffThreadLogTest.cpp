// Only X-Plane's main thread calls X-Plane: a line logged on a device or network thread waits
// for the next frame.
#include "tests/core/PluginFixture.h"

#include "plugin/base/Logging.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

class OffThreadLog : public PluginFixture {
  protected:
    void SetUp() override {
        PluginFixture::SetUp();
        host->runFrames(3);
        host->setLogListener([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex);
            if (line.find("device line") != std::string::npos ||
                line.find("main line") != std::string::npos) {
                written.push_back(line);
                writers.push_back(std::this_thread::get_id());
            }
        });
    }

    static void logOnAnotherThread(const std::vector<std::string>& texts) {
        std::thread device([&texts] {
            for (const std::string& text : texts) {
                logText(text);
            }
        });
        device.join();
    }

    std::vector<std::string> writtenLines() {
        std::lock_guard<std::mutex> lock(mutex);
        return written;
    }

    // Every line was written on the test's thread, which plays X-Plane's main thread.
    bool allWrittenOnTheMainThread() {
        std::lock_guard<std::mutex> lock(mutex);
        for (const std::thread::id& writer : writers) {
            if (writer != std::this_thread::get_id()) {
                return false;
            }
        }
        return true;
    }

    std::mutex mutex;
    std::vector<std::string> written;
    std::vector<std::thread::id> writers;
};

TEST_F(OffThreadLog, LinesWaitForTheNextFrameAndComeInOrderOnTheMainThread) {
    logOnAnotherThread({"device line 1", "device line 2"});
    EXPECT_TRUE(writtenLines().empty()) << "no frame has run since";
    host->runFrame();
    EXPECT_EQ(writtenLines(), (std::vector<std::string>{"Tovenal: device line 1", "Tovenal: device line 2"}));
    EXPECT_TRUE(allWrittenOnTheMainThread());

    logOnAnotherThread({"device line 3"});
    logText("main line 4");
    EXPECT_EQ(writtenLines().size(), 4u) << "a main-thread line first writes the ones queued before it";
    EXPECT_EQ(writtenLines().back(), "Tovenal: main line 4");
    EXPECT_TRUE(allWrittenOnTheMainThread());
}

// A device thread that logs while the plugin stops (as one does while it is ended): its line is
// still written, by the stop itself; after the stop nothing reaches the log.
TEST_F(OffThreadLog, LinesQueuedDuringTheStopAreWrittenThenNothingMore) {
    host->setLogListener([this](const std::string& line) {
        if (line == "Tovenal: Tovenal is stopping") {
            logOnAnotherThread({"device line during the stop"});
        }
        std::lock_guard<std::mutex> lock(mutex);
        if (line.find("device line") != std::string::npos || line.find("main line") != std::string::npos) {
            written.push_back(line);
            writers.push_back(std::this_thread::get_id());
        }
    });
    host->unloadPlugin(pluginId);
    EXPECT_EQ(writtenLines(), std::vector<std::string>{"Tovenal: device line during the stop"});
    EXPECT_TRUE(allWrittenOnTheMainThread());

    logOnAnotherThread({"device line after the stop"});
    logText("main line after the stop");
    host->runFrame();
    EXPECT_EQ(writtenLines().size(), 1u);
}

} // namespace
