#pragma once
#include "platform/piehid/PieHid.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct XKeysModel;

namespace piehid {

using OutputReport = std::array<uint8_t, kOutputReportSize>;

// How a keypad is plugged in.
struct KeypadOptions {
    int unitId = 0;
    // One of the model's product ids (its modes); 0: the first. In a mode the model table gives
    // as sending no key reports, the keypad sends no input reports: no keys, no descriptor reply.
    int32_t productId = 0;
    bool openDenied = false; // opening it fails as without the udev rule: "Permission denied"
};

// What the output reports have left on one simulated keypad.
struct SimulatedKeypadState {
    std::string model;
    int32_t productId = 0;
    int keyCount = 0;
    int unitId = 0;
    bool open = false;
    bool programSwitch = false;
    bool sendsKeyReports = true;
    int shuttle = 0;       // an XK-68 Jog's shuttle: 0 at rest, 1 to 7 clockwise, -1 to -7 counter-clockwise
    std::vector<int> blue; // per key: 0 off, 1 on, 2 blink
    std::vector<int> red;  // all 0 on a keypad with one bank
    int intensity[2] = {0, 0};
    int blinkRate = 0;
    int shiftIndicator = -1; // -1 never sent, 0 off, 1 on
    bool unplugged = false;
};

// Keypads that exist only in this process: a test or the xpsim program plugs them in, presses
// their keys (the data reports reach the callbacks on this backend's own thread) and reads what
// the output reports did to their LEDs and backlights. Each keypad shows two interfaces, as a
// real one does: its keyboard (usage page 1) and its data interface (usage page 12). Reports and
// LED indexes are laid out as the maker documents them: byte 2 of a key report carries the
// program switch in bit 0, and bit 1 in the report a keypad sends when asked for its key states
// (output report 0xB1); the Sticks (XK-16, XK-8, XK-4) spread their keys over four bytes, and
// their one backlight bank skips indexes 6, 7, 14 and 15; the XK-68 Jog's jog clicks and its
// shuttle's rest are bit 7 of key bytes 3, 4 and 5. The models, their modes and the Sticks'
// numbering are the plugin's model table's rows (plugin/devices/XKeysDeviceModel.h); a keypad's
// keys are numbered as the maker numbers them (a Stick's as the Sticks do).
class SimulatedKeypads {
  public:
    static constexpr int32_t kReadLength = 33;
    static constexpr int32_t kWriteLength = 36;
    static constexpr int kFirmwareVersion = 12;
    static constexpr size_t kKeptReports = 100000;

    static SimulatedKeypads& instance();
    ~SimulatedKeypads();

    // The model names add() knows, e.g. "XK-80", and a model's product ids in its modes' order.
    static std::vector<std::string> modelNames();
    static std::vector<int32_t> productIds(const std::string& model);

    // Plugs a keypad in; its number (0, 1, ... in plug order), or -1 for an unknown model or a unit
    // id outside 0-255. The plugin finds keypads when it starts.
    int add(const std::string& model, int unitId = 0);
    // -1 also for a product id that is not the model's.
    int add(const std::string& model, const KeypadOptions& options);
    int addProduct(int32_t productId, int keyCount, int unitId = 0);
    int count() const;
    // Unplugs every keypad and forgets undelivered reports.
    void reset();

    // A key change as a data report; false for an unknown or unplugged keypad or a key it lacks.
    bool press(int keypad, int key);
    bool release(int keypad, int key);
    // Sets or clears the program switch; the keypad reports the change with its key states.
    bool setProgramSwitch(int keypad, bool on);
    // An XK-68 Jog's jog clicked once (its bit set in one report, cleared in the next) and its
    // shuttle turned to a position (-7 to 7; its at-rest bit is set at 0); false for a keypad
    // without them, an unplugged one or a position out of range.
    bool clickJog(int keypad, bool clockwise);
    bool turnShuttle(int keypad, int position);
    // Any report, delivered as given (byte 0 is the report id).
    bool sendReport(int keypad, const std::vector<uint8_t>& report);
    // Pulls the keypad's cable: the reports already on their way arrive, then its callback hears
    // once that the reads fail; from then on it takes no key changes or writes, and enumerate no
    // longer finds it. False for an unknown keypad or one already unplugged.
    bool unplug(int keypad);
    // Returns once every report queued so far has reached its callback (or found none); not
    // while reports are held.
    void waitUntilDelivered();
    // While held, reports queue up (in order) and none reaches its callback: reports a keypad sent
    // before the plugin's callback was set arrive after it, as on a busy machine.
    void holdReports(bool hold);

    // The next `writes` writes to the keypad answer busy.
    void answerBusy(int keypad, int writes);
    // Every write call, busy answers included.
    int writeCalls(int keypad) const;

    SimulatedKeypadState state(int keypad) const;
    // The output reports written to the keypad (the latest kKeptReports), oldest first.
    std::vector<OutputReport> outputReports(int keypad) const;
    void clearOutputReports(int keypad);

    // The backend's calls.
    int32_t enumerate(int32_t vendorId, XKeysDeviceInfo* records, int32_t* count);
    int32_t open(int32_t handle, std::string& cause);
    void setDataCallback(int32_t handle, DataCallback callback);
    int32_t writeReport(int32_t handle, const uint8_t* report);
    void shutdown(int32_t handle);

  private:
    struct Keypad {
        SimulatedKeypadState state;
        const XKeysModel* model = nullptr; // none for a product of no known model
        bool openDenied = false;
        int32_t handle = 0;
        DataCallback callback = nullptr;
        std::vector<uint8_t> keyBits;
        std::deque<OutputReport> reports;
        int busyWrites = 0;
        int writeCalls = 0;
    };
    struct Delivery {
        int32_t handle = 0;
        std::vector<uint8_t> report;
        bool readFailed = false;
    };

    SimulatedKeypads() = default;
    Keypad* keypad(int number);
    const Keypad* keypad(int number) const;
    Keypad* keypadByHandle(int32_t handle);
    int plug(const XKeysModel* model, int32_t productId, int keyCount, int unitId);
    bool changeKey(int number, int key, bool down);
    // The keypad's key states and program switch; onRequest marks a report asked for (0xB1).
    void queueKeyReport(Keypad& keypad, bool onRequest = false);
    void setKeyBit(Keypad& keypad, size_t byte, int bit, bool on);
    void setLed(Keypad& keypad, int index, int value);
    Keypad* pluggedKeypad(int number);
    void queue(int32_t handle, std::vector<uint8_t> report, bool readFailed = false);
    void applyReport(Keypad& keypad, const OutputReport& report);
    void deliverReports();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Keypad> keypads_;
    std::deque<Delivery> deliveries_;
    bool delivering_ = false;
    bool stopping_ = false;
    bool holding_ = false;
    std::thread deliveryThread_;
    // Held while a callback runs, so that shutdown can wait for it.
    std::mutex callbackMutex_;
};

// From now on the host offers no simulated keypads: a plugin that has not chosen its backend yet
// reaches real keypads through hidapi (xpsim --real-xkeys).
void withdrawSimulatedKeypads();

} // namespace piehid
