// The Stream Deck update pass over 128 key and 16 dial contexts. Every key and every dial's touch
// key has two title lines: a word chosen by a logic test on a switch dataref ("ON" or "OFF") and a
// Numeric Data segment of a value dataref; its background image is chosen by the same switch.
// Beside it: reading the same datarefs alone (the pass with nothing changed), and building and
// dumping the same messages with nlohmann alone (the pass with every title and image changed).
#include "XPLMDataAccess.h"
#include "XPLMPlugin.h"
#include "common/LinkProtocol.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "plugin/streamdeck/StreamDeckManager.h"
#include "tests/TovenalEntryPoints.h"
#include "xpsim/Host.h"
#include "xpsim/Simulator.h"
#include "xpsim/SimulatorFiles.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

constexpr int kKeyContexts = 128;
constexpr int kDialContexts = 16;
constexpr int kSwitches = 8;
const char* const kImageOn = "bench-image-on";
const char* const kImageOff = "bench-image-off";

std::string switchName(int i) {
    return "sdbench/switch_" + std::to_string(i % kSwitches);
}

std::string valueName(int i) {
    return "sdbench/value_" + std::to_string(i % kSwitches);
}

void defineDatarefs() {
    for (int i = 0; i < kSwitches; ++i) {
        for (const auto& [name, type] :
             {std::pair<std::string, XPLMDataTypeID>{switchName(i), xplmType_Int},
              std::pair<std::string, XPLMDataTypeID>{valueName(i), xplmType_Float}}) {
            xpsim::DataRefDefinition definition;
            definition.name = name;
            definition.types = type;
            definition.writable = true;
            xpsim::sim().datarefs.defineSimulators(definition);
        }
    }
}

ImageReference storedImage(const char* uuid, int number) {
    ImageReference image;
    image.UUID = uuid;
    image.Base64 = std::string(4000, 'A'); // a small PNG's worth
    image.textureId = number;
    KeyPadConfigurationManager::getInstance()->cachedImages[uuid] = image;
    return image;
}

LabelSegment textSegment(const std::string& text) {
    LabelSegment segment;
    segment.Text = text;
    return segment;
}

// "ON" when the switch is 1, "OFF" otherwise, then the value; the background follows the switch.
void fillKey(SDKeyDefinition& key, const std::string& name, int i) {
    key.name = name;
    key.logicDataref.bindByName(switchName(i));
    for (const char* word : {"ON", "OFF"}) {
        ConditionalLinesItem item;
        item.test = word == std::string("ON") ? LogicTest(LogicTest::kEqual, "1")
                                              : LogicTest(LogicTest::kAlwaysTrue, "");
        LabelLine first;
        first.segments.push_back(textSegment(word));
        LabelLine second;
        LabelSegment value;
        value.type = LabelSegment::kNumericData;
        value.Format = "%6.1";
        value.dataref.bindByName(valueName(i));
        second.segments.push_back(value);
        item.lines = {first, second};
        key.conditionalLines.items.push_back(item);
    }
    for (const char* uuid : {kImageOn, kImageOff}) {
        ColorItem background;
        background.test = uuid == std::string(kImageOn) ? LogicTest(LogicTest::kEqual, "1")
                                                        : LogicTest(LogicTest::kAlwaysTrue, "");
        background.backgroundImageMode = ColorItem::kOneImage;
        background.imageReference = storedImage(uuid, uuid == std::string(kImageOn) ? 11 : 12);
        key.backgrounds.addItem(background);
    }
}

void fillDial(SDMultiEncoder& dial, int i) {
    dial.name = "dial " + std::to_string(i);
    SDEncoder& encoder = dial.encoders.front();
    fillKey(encoder.touchTapKey, dial.name, i);
    encoder.layouts.addPending = true;
    encoder.layouts.addPendingItem();
    encoder.layouts.items[0].layoutText = "{\"id\":\"bench\",\"items\":[]}";
    encoder.layouts.items[0].updateUuid();
}

std::string addContext(const std::string& context, const char* controller, const std::string& keyName) {
    return json{{"Message", "Add Context"},
                {"Device ID", "D1"},
                {"Controller", controller},
                {"Context", context},
                {"KeyName", keyName},
                {"Row", 0},
                {"Column", 0}}
        .dump();
}

struct Bench {
    std::unique_ptr<xpsim::Host> host;
    StreamDeckManager* manager = nullptr;
    std::vector<XPLMDataRef> switches;
    std::vector<XPLMDataRef> values;
    int flips = 0;
};

// Kept to the end of the process: the simulator's own statics go before a static Bench would.
Bench& bench() {
    static Bench* b = new Bench;
    return *b;
}

void drainLink() {
    StreamDeckManager& manager = *bench().manager;
    manager.flushOutgoing();
    std::string frame;
    while (manager.getLink().framedSends.tryPop(frame)) {
    }
}

// Flips every switch and moves every value, so every title and image changes.
void changeEverything() {
    Bench& b = bench();
    ++b.flips;
    for (int i = 0; i < kSwitches; ++i) {
        XPLMSetDatai(b.switches[static_cast<size_t>(i)], b.flips % 2);
        XPLMSetDataf(b.values[static_cast<size_t>(i)], static_cast<float>(b.flips * 10 + i));
    }
}

void setUp() {
    Bench& b = bench();
    if (b.host) {
        return;
    }
    b.host = std::make_unique<xpsim::Host>();
    defineDatarefs();
    b.host->addPlugin(tovenalEntryPoints(), "Resources/plugins/Tovenal/lin_x64/Tovenal.xpl");
    b.host->runFrames(3);
    b.manager = StreamDeckManager::getInstance();
    b.manager->getLink().stop();
    SDConfiguration& configuration = b.manager->getConfiguration();
    for (int i = 0; i < kKeyContexts; ++i) {
        fillKey(configuration.keys[static_cast<size_t>(i)], "key " + std::to_string(i), i);
    }
    for (int i = 0; i < kDialContexts; ++i) {
        fillDial(configuration.multiEncoders[static_cast<size_t>(i)], i);
    }
    configuration.rebuildNameMaps();
    for (int i = 0; i < kSwitches; ++i) {
        b.switches.push_back(XPLMFindDataRef(switchName(i).c_str()));
        b.values.push_back(XPLMFindDataRef(valueName(i).c_str()));
        if (b.switches.back() == nullptr || b.values.back() == nullptr) {
            throw std::runtime_error("the benchmark's datarefs are missing");
        }
    }
    StreamDeckLink& link = b.manager->getLink();
    const auto received = [&link](std::string text) {
        link.receivedTexts.push({std::move(text), link.connectionCount});
    };
    received(LinkText::Hello);
    received(json{{"Message", "Add Device"}, {"Device ID", "D1"}}.dump());
    for (int i = 0; i < kKeyContexts; ++i) {
        received(addContext("k" + std::to_string(i), "Keypad", "key " + std::to_string(i)));
    }
    for (int i = 0; i < kDialContexts; ++i) {
        received(addContext("d" + std::to_string(i), "Encoder", "dial " + std::to_string(i)));
    }
    b.host->runFrames(2);
    b.manager->updateContexts(true);
    changeEverything();
    b.manager->updateContexts(false); // both images and every layout have gone out in full
    drainLink();
}

void BM_UpdatePassUnchanged(benchmark::State& state) {
    setUp();
    for (auto _ : state) {
        bench().manager->updateContexts(false);
    }
    if (!bench().manager->getOutgoingTexts().empty()) {
        state.SkipWithError("an unchanged pass sent something");
    }
    state.counters["contexts"] = kKeyContexts + kDialContexts;
}
BENCHMARK(BM_UpdatePassUnchanged)->Unit(benchmark::kMicrosecond);

// What the unchanged pass cannot avoid: per context, the switch for the label and for the
// background, and the value.
void BM_ReadingTheSameDatarefsAlone(benchmark::State& state) {
    setUp();
    const Bench& b = bench();
    for (auto _ : state) {
        for (int i = 0; i < kKeyContexts + kDialContexts; ++i) {
            const size_t n = static_cast<size_t>(i % kSwitches);
            benchmark::DoNotOptimize(XPLMGetDatai(b.switches[n]));
            benchmark::DoNotOptimize(XPLMGetDatai(b.switches[n]));
            benchmark::DoNotOptimize(XPLMGetDataf(b.values[n]));
        }
    }
}
BENCHMARK(BM_ReadingTheSameDatarefsAlone)->Unit(benchmark::kMicrosecond);

// Every context gets a new title and another image number, in one group.
void BM_UpdatePassAllChanged(benchmark::State& state) {
    setUp();
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        changeEverything();
        drainLink();
        state.ResumeTiming();
        bench().manager->updateContexts(false);
    }
    for (const std::string& text : bench().manager->getOutgoingTexts()) {
        bytes += text.size();
    }
    drainLink();
    state.counters["group_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_UpdatePassAllChanged)->Unit(benchmark::kMicrosecond);

// The same messages built as JSON objects, grouped and dumped, with nothing else.
void BM_BuildingAndDumpingTheSameMessagesAlone(benchmark::State& state) {
    int flip = 0;
    for (auto _ : state) {
        ++flip;
        json messages = json::object();
        size_t index = 0;
        for (int i = 0; i < kKeyContexts + kDialContexts; ++i) {
            const std::string context = (i < kKeyContexts ? "k" : "d") + std::to_string(i);
            messages[std::to_string(index++)] = json{{"Message", "Update Image ID"},
                                                     {"Context", context},
                                                     {"Image ID", flip % 2 == 0 ? 11 : 12},
                                                     {"State", i < kKeyContexts ? 5 : 0}};
            char value[32];
            std::snprintf(value, sizeof value, "%6.1f", static_cast<float>(flip * 10 + i % kSwitches));
            messages[std::to_string(index++)] =
                json{{"Message", "Set Title"},
                     {"Context", context},
                     {"Title", std::string(flip % 2 == 0 ? "OFF" : "ON") + "\n" + value}};
        }
        const json group{{"Message", "Group Message"}, {"Messages", std::move(messages)}};
        benchmark::DoNotOptimize(group.dump());
    }
}
BENCHMARK(BM_BuildingAndDumpingTheSameMessagesAlone)->Unit(benchmark::kMicrosecond);

} // namespace
