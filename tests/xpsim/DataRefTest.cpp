/*
 * Exercises the dataref side of the simulated XPLM API. The free XPLM functions act on a live
 * xpsim::Host, so each test builds one first. Coverage includes lookup by name, typed scalar and
 * array access with clamping, and the read-only rules that bind plugins but not the host. It also
 * covers the host's text access, and accessors one plugin registers and another uses. Handles stay
 * stable across unregistering and registering again, and stray pointers are rejected.
 */
#include "ScriptedPlugin.h"

#include "XPLMDataAccess.h"
#include "XPLMProcessing.h"
#include "xpsim/Host.h"
#include "xpsim/TemporaryRoot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Each test gets a fresh Host with default options, so values written in one test never reach
// another.
class SimulatorDataRefs : public testing::Test {
  protected:
    xpsim::Host host;
};

TEST_F(SimulatorDataRefs, SameHandleForSameNameAndNullForUnknown) {
    XPLMDataRef latitude = XPLMFindDataRef("sim/flightmodel/position/latitude");
    ASSERT_NE(latitude, nullptr);
    EXPECT_EQ(latitude, XPLMFindDataRef("sim/flightmodel/position/latitude"));
    EXPECT_EQ(XPLMFindDataRef("sim/no/such/dataref"), nullptr);
    // A null name is answered with a null handle rather than a crash.
    EXPECT_EQ(XPLMFindDataRef(nullptr), nullptr);
    EXPECT_TRUE(XPLMIsDataRefGood(latitude));
    EXPECT_EQ(XPLMGetDataRefTypes(latitude), xplmType_Float | xplmType_Double);
}

// Handles are told apart by address alone: every dataref's handle works, across the blocks its
// objects sit in, and no other pointer is taken for one.
TEST(DataRefHandles, EveryHandleIsKnownAndNothingElseIs) {
    // A temporary copy of the sample root, whose dataref list is overwritten below.
    const std::string root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
    {
        std::ofstream list(root + "/Resources/plugins/DataRefs.txt");
        // Every third index (0, 3, ..., 2499) is int[4], which gives 834 arrays and 1666 floats;
        // this many entries spread the handles over more than one block.
        for (int i = 0; i < 2500; ++i) {
            list << "sim/test/handles/value_" << i << (i % 3 == 0 ? "\tint[4]\ty\n" : "\tfloat\ty\n");
        }
    }
    xpsim::HostOptions options;
    options.root = root;
    {
        xpsim::Host host(options);
        const std::vector<std::string> names = host.dataRefNames();
        // Exactly 2500 names shows that the written list replaces the samples' datarefs rather
        // than adding to them.
        ASSERT_EQ(names.size(), 2500U);
        for (const std::string& name : names) {
            const XPLMDataRef handle = XPLMFindDataRef(name.c_str());
            ASSERT_TRUE(XPLMIsDataRefGood(handle)) << name;
            ASSERT_NE(XPLMGetDataRefTypes(handle), xplmType_Unknown) << name;
        }

        // 2498 % 3 == 2, so this one is a float and the float write below takes effect.
        XPLMDataRef last = XPLMFindDataRef("sim/test/handles/value_2498");
        XPLMSetDataf(last, 1.0f);
        int notADataref = 1;
        // Byte views of a real handle: one past, one before and eight past it must be refused, as
        // must the address of a plain local.
        const auto* inside = static_cast<const char*>(static_cast<const void*>(last));
        const std::vector<const void*> strangers = {&notADataref, inside + 1, inside - 1, inside + 8};
        for (const void* stranger : strangers) {
            auto* handle = const_cast<void*>(stranger);
            EXPECT_FALSE(XPLMIsDataRefGood(handle));
            EXPECT_EQ(XPLMGetDataRefTypes(handle), xplmType_Unknown);
            EXPECT_EQ(XPLMGetDataf(handle), 0.0f);
        }
        // The stray reads left the real dataref untouched.
        EXPECT_EQ(XPLMGetDataf(last), 1.0f);
    }
    // Called after the Host's scope closes, so the host is gone before its folder is removed.
    xpsim::removeFolder(root);
}

TEST_F(SimulatorDataRefs, TypedAccessFollowsTheTypesOffered) {
    // Offers int and float: a float write reads back through both, while double reads give 0 and
    // double writes are dropped.
    XPLMDataRef beacon = XPLMFindDataRef("sim/cockpit2/switches/beacon_on"); // int|float
    XPLMSetDataf(beacon, 1.0f);
    EXPECT_EQ(XPLMGetDatai(beacon), 1);
    EXPECT_FLOAT_EQ(XPLMGetDataf(beacon), 1.0f);
    EXPECT_EQ(XPLMGetDatad(beacon), 0.0) << "double is not offered";
    XPLMSetDatad(beacon, 5.0);
    EXPECT_EQ(XPLMGetDatai(beacon), 1) << "a write of a type not offered is ignored";

    // Float only: the int write of 3000 is ignored and the int read gives 0.
    XPLMDataRef altitude = XPLMFindDataRef("sim/cockpit/autopilot/altitude"); // float only
    XPLMSetDatai(altitude, 3000);
    XPLMSetDataf(altitude, 4500.5f);
    EXPECT_EQ(XPLMGetDatai(altitude), 0);
    EXPECT_FLOAT_EQ(XPLMGetDataf(altitude), 4500.5f);
}

TEST_F(SimulatorDataRefs, ReadOnlyRefusesPluginsButNotTheHost) {
    // Plugin writes are refused here, while host.setDataRef writes anyway.
    XPLMDataRef vr = XPLMFindDataRef("sim/graphics/VR/enabled");
    EXPECT_FALSE(XPLMCanWriteDataRef(vr));
    XPLMSetDatai(vr, 1);
    EXPECT_EQ(XPLMGetDatai(vr), 0);
    EXPECT_TRUE(host.setDataRef("sim/graphics/VR/enabled", 1));
    EXPECT_EQ(XPLMGetDatai(vr), 1);
    EXPECT_TRUE(XPLMCanWriteDataRef(XPLMFindDataRef("sim/cockpit/electrical/battery_on")));
}

TEST_F(SimulatorDataRefs, ArraysClampOffsetsAndCounts) {
    // A null buffer returns the size (8). Offset 6 with max 5 copies min(5, 8-6) = 2 values, and
    // offsets 8 and -1 copy none.
    XPLMDataRef batteries = XPLMFindDataRef("sim/cockpit2/electrical/battery_on"); // int[8]
    EXPECT_EQ(XPLMGetDatavi(batteries, nullptr, 0, 0), 8);
    int values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    XPLMSetDatavi(batteries, values, 0, 8);
    int tail[5] = {0, 0, 0, 0, 0};
    EXPECT_EQ(XPLMGetDatavi(batteries, tail, 6, 5), 2);
    EXPECT_EQ(tail[0], 7);
    EXPECT_EQ(tail[1], 8);
    EXPECT_EQ(tail[2], 0) << "nothing written past what fits";
    EXPECT_EQ(XPLMGetDatavi(batteries, tail, 8, 1), 0);
    EXPECT_EQ(XPLMGetDatavi(batteries, tail, -1, 1), 0);
    int more[3] = {70, 80, 90};
    // Offset 6 with count 3 stores 70 and 80, and 90 is dropped because the array has only 8
    // slots.
    XPLMSetDatavi(batteries, more, 6, 3); // only two fit
    EXPECT_EQ(host.getDataRefText("sim/cockpit2/electrical/battery_on"), "[1, 2, 3, 4, 5, 6, 70, 80]");
    EXPECT_EQ(XPLMGetDatavf(batteries, nullptr, 0, 0), 0) << "not a float array";
}

TEST_F(SimulatorDataRefs, ByteArraysHoldText) {
    // sizeof text is 7 and includes the terminator. A read asking for 100 bytes is clamped to 40,
    // and back has 41 bytes, so the string always ends in a zero.
    XPLMDataRef tail = XPLMFindDataRef("sim/aircraft/view/acf_tailnum"); // byte[40]
    EXPECT_EQ(XPLMGetDatab(tail, nullptr, 0, 0), 40);
    char text[] = "D-EXPS";
    XPLMSetDatab(tail, text, 0, sizeof text);
    char back[41] = {};
    EXPECT_EQ(XPLMGetDatab(tail, back, 0, 100), 40);
    EXPECT_STREQ(back, "D-EXPS");
    EXPECT_EQ(host.getDataRefText("sim/aircraft/view/acf_tailnum"), "D-EXPS");
    EXPECT_TRUE(host.setDataRefText("sim/aircraft/view/acf_tailnum", "N42"));
    // Index 1 now holds '4' from "N42", printed as its ASCII code 52; offset 39 leaves room for
    // one byte.
    EXPECT_EQ(host.getDataRefText("sim/aircraft/view/acf_tailnum", 1), "52") << "'4' by index";
    EXPECT_EQ(XPLMGetDatab(tail, back, 39, 10), 1);
}

TEST_F(SimulatorDataRefs, ATextFillsTheWholeByteArrayAndNoMore) {
    // Exactly 40 characters fit with no terminator. A 41st character makes the whole set fail with
    // a message and leaves the old value in place.
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
    ASSERT_TRUE(host.setDataRefText("sim/aircraft/view/acf_tailnum", forty));
    EXPECT_EQ(host.getDataRefText("sim/aircraft/view/acf_tailnum"), forty) << "no byte kept for a zero";

    EXPECT_FALSE(host.setDataRefText("sim/aircraft/view/acf_tailnum", forty + "e"));
    EXPECT_EQ(host.lastError(),
              "'" + forty + "e' is longer than the 40 bytes of sim/aircraft/view/acf_tailnum");
    EXPECT_EQ(host.getDataRefText("sim/aircraft/view/acf_tailnum"), forty)
        << "a refused text changes nothing";

    // A shorter text clears the other 38 bytes left over from the 40-character value.
    ASSERT_TRUE(host.setDataRefText("sim/aircraft/view/acf_tailnum", "N1"));
    char bytes[40];
    ASSERT_EQ(XPLMGetDatab(XPLMFindDataRef("sim/aircraft/view/acf_tailnum"), bytes, 0, 40), 40);
    EXPECT_EQ(std::string(bytes, 40), std::string("N1") + std::string(38, '\0')) << "the rest zero-filled";
}

TEST_F(SimulatorDataRefs, HostTextAccessPrintsShortestValues) {
    // Values print in their shortest round-trip form, so the float 0.1 reads as "0.1". Index 16 is
    // past the end of the mixture array, a non-numeric text is refused, and an unknown name sets
    // nothing and reads NaN.
    EXPECT_TRUE(host.setDataRefText("sim/flightmodel/position/latitude", "47.45"));
    EXPECT_EQ(host.getDataRefText("sim/flightmodel/position/latitude"), "47.45");
    EXPECT_TRUE(host.setDataRef("sim/cockpit/autopilot/altitude", 0.1));
    EXPECT_EQ(host.getDataRefText("sim/cockpit/autopilot/altitude"), "0.1");
    EXPECT_TRUE(host.setDataRefText("sim/cockpit2/engine/actuators/mixture_ratio", "0.75", 2));
    EXPECT_EQ(host.getDataRefText("sim/cockpit2/engine/actuators/mixture_ratio", 2), "0.75");
    EXPECT_FALSE(host.setDataRefText("sim/cockpit2/engine/actuators/mixture_ratio", "1", 16));
    EXPECT_NE(host.lastError().find("beyond the end"), std::string::npos);
    EXPECT_FALSE(host.setDataRefText("sim/cockpit/autopilot/altitude", "high"));
    EXPECT_FALSE(host.setDataRef("sim/no/such", 1));
    EXPECT_TRUE(std::isnan(host.getDataRef("sim/no/such")));
}

TEST_F(SimulatorDataRefs, StartsWithTheAircraftAtTheLocalOrigin) {
    // The default state: latitude 47.449, local origin 0, a 1920x1080 viewport, and after one
    // frame a frame period of 1/60 s.
    EXPECT_NEAR(host.getDataRef("sim/flightmodel/position/latitude"), 47.449, 1e-9);
    EXPECT_NEAR(host.getDataRef("sim/flightmodel/position/local_x"), 0.0, 1e-6);
    EXPECT_EQ(host.getDataRefText("sim/graphics/view/viewport"), "[0, 0, 1920, 1080]");
    host.runFrame();
    EXPECT_NEAR(host.getDataRef("sim/operation/misc/frame_rate_period"), 1.0 / 60.0, 1e-6);
}

// Plugin "provider" publishes an int array of 8 through its accessors (which clamp, as every
// accessor must); plugin "consumer" reads and writes it from its flight loop.
struct ProviderState {
    // Index i starts at 10 + i, so the values read back show which slot they came from.
    int values[8] = {10, 11, 12, 13, 14, 15, 16, 17};
    XPLMDataRef ref = nullptr;
    // The plugin ID that was current during each accessor call.
    std::vector<XPLMPluginID> callers;
};

// A null buffer gives the size of 8; a bad offset or a max of 0 or less gives 0. Otherwise it
// copies min(max, 8 - offset) values, so offset 5 with max 4 copies 15, 16 and 17 and returns 3.
int readValues(void* refcon, int* out, int offset, int max) {
    auto* state = static_cast<ProviderState*>(refcon);
    state->callers.push_back(XPLMGetMyID());
    if (out == nullptr) {
        return 8;
    }
    if (offset < 0 || offset >= 8 || max <= 0) {
        return 0;
    }
    const int n = std::min(max, 8 - offset);
    std::memcpy(out, state->values + offset, sizeof(int) * static_cast<size_t>(n));
    return n;
}

void writeValues(void* refcon, int* in, int offset, int count) {
    auto* state = static_cast<ProviderState*>(refcon);
    state->callers.push_back(XPLMGetMyID());
    // Stops at count, at slot 8, or at once when the offset is negative; offset 6 with count 3
    // writes slots 6 and 7 only.
    for (int i = 0; i < count && offset + i < 8 && offset >= 0; ++i) {
        state->values[offset + i] = in[i];
    }
}

// The -1 values and done == false show that the flight loop never ran.
struct ConsumerState {
    int size = -1;
    int got = -1;
    int tail[4] = {};
    bool done = false;
};

// Reads the size, reads up to 4 values from offset 5, then writes three values from offset 6.
// Returning 0 asks XPLM not to call it again.
float consume(float, float, int, void* refcon) {
    auto* state = static_cast<ConsumerState*>(refcon);
    XPLMDataRef ref = XPLMFindDataRef("test/provider/values");
    state->size = XPLMGetDatavi(ref, nullptr, 0, 0);
    state->got = XPLMGetDatavi(ref, state->tail, 5, 4);
    int written[3] = {-1, -2, -3};
    XPLMSetDatavi(ref, written, 6, 3);
    state->done = true;
    return 0.0f;
}

TEST(PluginDataRefs, AccessorOfOnePluginIsUsedByAnother) {
    xpsim::Host host;
    ProviderState provider;
    ConsumerState consumer;
    PluginScript providerScript;
    providerScript.signature = "xpsim.test.provider";
    providerScript.start = [&] {
        // Registers an int-array accessor marked writable that has only the array reader and
        // writer, with the provider's state as refcon for both.
        provider.ref = XPLMRegisterDataAccessor(
            "test/provider/values", xplmType_IntArray, 1, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, readValues, writeValues, nullptr, nullptr, nullptr, nullptr, &provider, &provider);
    };
    providerScript.stop = [&] { XPLMUnregisterDataAccessor(provider.ref); };
    PluginScript consumerScript;
    consumerScript.signature = "xpsim.test.consumer";
    // An interval of -1 asks for a call on the next flight loop.
    consumerScript.enable = [&] { XPLMRegisterFlightLoopCallback(consume, -1.0f, &consumer); };
    const XPLMPluginID providerId =
        host.addPlugin(scriptedPlugin<0>(providerScript), "Resources/plugins/P/P.xpl");
    const XPLMPluginID consumerId =
        host.addPlugin(scriptedPlugin<1>(consumerScript), "Resources/plugins/C/C.xpl");

    // One frame runs the consumer's loop, which reaches the provider's accessors through the
    // dataref.
    host.runFrame();
    ASSERT_TRUE(consumer.done);
    EXPECT_EQ(consumer.size, 8);
    EXPECT_EQ(consumer.got, 3);
    EXPECT_EQ(consumer.tail[0], 15);
    EXPECT_EQ(consumer.tail[2], 17);
    EXPECT_EQ(provider.values[5], 15);
    EXPECT_EQ(provider.values[6], -1);
    EXPECT_EQ(provider.values[7], -2);
    EXPECT_TRUE(XPLMCanWriteDataRef(provider.ref));
    // Each accessor call ran with the provider's ID current, though the consumer made it.
    for (XPLMPluginID caller : provider.callers) {
        EXPECT_EQ(caller, providerId) << "accessors run on behalf of their plugin";
    }
    EXPECT_NE(providerId, consumerId);

    // A test reads it the same way, and the handle outlives the accessor.
    EXPECT_EQ(host.getDataRefText("test/provider/values", 7), "-2");
    // Unloading runs the stop script, which unregisters the accessor. The name still finds the
    // same handle, but it is no longer good and reports a size of 0.
    host.unloadPlugin(providerId);
    XPLMDataRef stale = XPLMFindDataRef("test/provider/values");
    EXPECT_EQ(stale, provider.ref);
    EXPECT_FALSE(XPLMIsDataRefGood(stale));
    EXPECT_EQ(XPLMGetDatavi(stale, nullptr, 0, 0), 0);
}

TEST(PluginDataRefs, NameTakenByTheSimulatorOrAnotherPluginIsRefused) {
    xpsim::Host host;
    // A reader with no writer makes a read-only dataref; a name the simulator owns is refused.
    auto readInt = [](void*) { return 7; };
    EXPECT_EQ(XPLMRegisterDataAccessor("sim/cockpit/electrical/battery_on", xplmType_Int, 0, readInt, nullptr,
                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr),
              nullptr);
    XPLMDataRef mine = XPLMRegisterDataAccessor("test/mine", xplmType_Int, 0, readInt, nullptr, nullptr,
                                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(XPLMGetDatai(mine), 7);
    EXPECT_FALSE(XPLMCanWriteDataRef(mine));
    EXPECT_FALSE(host.setDataRef("test/mine", 3)) << "a plugin's read-only dataref stays read-only";
    // A second registration of a live name is refused; after unregistering, the name can be
    // registered again and gets its old handle back.
    EXPECT_EQ(XPLMRegisterDataAccessor("test/mine", xplmType_Int, 0, readInt, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr),
              nullptr);
    XPLMUnregisterDataAccessor(mine);
    EXPECT_EQ(XPLMRegisterDataAccessor("test/mine", xplmType_Int, 0, readInt, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr),
              mine)
        << "registering again revives the same handle";
}

} // namespace
