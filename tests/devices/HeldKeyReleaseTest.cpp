// A keypad key's release ends what its own press began, found by the device that made the press,
// whatever changed while it was held: the unit the keypad maps to (hardware IDs).
#include "KeypadPluginFixture.h"

#include "plugin/base/PluginSettings.h"
#include "plugin/devices/XKeysDevice.h"
#include "xpsim/Simulator.h"

namespace {
// Beside the other tests of one unity build.
namespace heldkeys {

using Kinds = std::vector<std::string>;

const char* const kStarters = "sim/engines/engage_starters";
const char* const kOtherUnitsHold = "sim/flight_controls/brakes_toggle_max";

struct UnitChange {
    const char* name;
    int storedId; // the hardware unit id the keypad's own memory holds
    bool idModeAtPress;
    int unitAtPress;
    int unitAtRelease; // -1: none, the keypad's id is not one the plugin takes
    void (*change)();
};

// One XK-80.
class HardwareIdChangeTest : public KeypadPluginFixture, public ::testing::WithParamInterface<UnitChange> {
  protected:
    void plugKeypads() override { keypads().add("XK-80", GetParam().storedId); }
};

// The release reaches the unit the keypad maps to now; it ends the press its keypad made, and
// leaves alone the key of that other unit.
TEST_P(HardwareIdChangeTest, TheKeysReleaseEndsItsPress) {
    GlobalSettings().useHardwareUnitId = GetParam().idModeAtPress;
    addCommand(key(GetParam().unitAtPress, 0, 1), kStarters, kModeContinuous);
    if (GetParam().unitAtRelease >= 0) {
        addCommand(key(GetParam().unitAtRelease, 0, 1), kOtherUnitsHold, kModeContinuous);
    }
    press(0, 1);
    ASSERT_EQ(journalOf(kStarters), (Kinds{"begin"}));
    GetParam().change();
    ASSERT_EQ(getXKeysUnitNumber(0), GetParam().unitAtRelease);
    release(0, 1);
    EXPECT_EQ(journalOf(kStarters), (Kinds{"begin", "end"}));
    EXPECT_EQ(xpsim::sim().commands.find(kStarters)->held, 0);
    EXPECT_EQ(journalOf(kOtherUnitsHold), Kinds{});
}

INSTANTIATE_TEST_SUITE_P(Changes, HardwareIdChangeTest,
                         ::testing::Values(UnitChange{"HardwareIdModeTicked", 3, false, 0, 3,
                                                      [] { GlobalSettings().useHardwareUnitId = true; }},
                                           UnitChange{"HardwareIdModeUnticked", 3, true, 3, 0,
                                                      [] { GlobalSettings().useHardwareUnitId = false; }},
                                           UnitChange{"AnotherIdStored", 3, true, 3, 5,
                                                      [] { setXKeysHardwareUnitId(0, 5); }},
                                           UnitChange{"TickedWithAnIdOutOfRange", 9, false, 0, -1,
                                                      [] { GlobalSettings().useHardwareUnitId = true; }}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace heldkeys
} // namespace
