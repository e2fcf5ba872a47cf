// The companion's reading of the link: bytes from the plugin, cut into receive calls of varying
// size, go through the deframer and every text through the message dispatch, with a key and a
// dial on show so requests, image and layout files are really made.
#include "SD-Tovenal/CompanionFiles.h"
#include "SD-Tovenal/Tovenal.h"
#include "SD-Tovenal/XPlaneManager.h"

#include "common/LinkFraming.h"
#include "platform/esd/ESDConnectionManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
// Turns every request into its text and forgets it.
class DiscardingConnection : public ESDConnectionManager {
  public:
    DiscardingConnection() : ESDConnectionManager(0, "", "", "", nullptr) {}

  protected:
    void Send(const nlohmann::json& request) override { sink += request.dump().size(); }

  private:
    size_t sink = 0;
};

struct Companion {
    Companion() {
        char pattern[] = "/tmp/fuzz_link-XXXXXX";
        folder = mkdtemp(pattern);
        std::filesystem::create_directories(folder + "/images");
        std::filesystem::create_directories(folder + "/layouts");
        Tovenal* plugin = Tovenal::getInstance();
        plugin->SetConnectionManager(std::make_shared<DiscardingConnection>());
        LinkTimings timings;
        timings.port = 0;
        timings.startDelayMs = 24 * 3600 * 1000;
        manager = XPlaneManager::createInstance(timings);
        const nlohmann::json key{{"controller", "Keypad"}, {"settings", {{"KeyName", "K"}}}};
        const nlohmann::json dial{{"controller", "Encoder"}, {"settings", {{"KeyName", "D"}}}};
        plugin->WillAppearForAction(Tovenal::kActionIdentifier, "key", key, "dev");
        plugin->WillAppearForAction(Tovenal::kActionIdentifier, "dial", dial, "dev");
    }
    ~Companion() {
        XPlaneManager::deleteInstance();
        Tovenal::deleteInstance();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    XPlaneManager* manager = nullptr;
    size_t runs = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Companion companion;
    if (size == 0) {
        return 0;
    }
    // The companion writes into its working folder; libFuzzer's own paths are relative to ours.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(companion.folder);
    // The first byte sets the size of the receive calls the rest arrives in.
    const size_t chunk = 1 + data[0] % 64;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    LinkDeframer deframer(4096);
    std::vector<std::string> texts;
    for (size_t at = 0; at < length; at += chunk) {
        deframer.feed(bytes + at, std::min(chunk, length - at), texts);
    }
    for (const std::string& text : texts) {
        companion.manager->processMessage(text);
    }
    companion.manager->takeKeptMessages();
    if (++companion.runs % 1000 == 0) {
        std::string ignored;
        cleanImageFolder(ignored);
        cleanLayoutsFolder(ignored);
    }
    std::filesystem::current_path(previous);
    return 0;
}
