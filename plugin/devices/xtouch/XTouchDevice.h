#pragma once
#include "platform/midi/Midi.h"
#include "plugin/base/FileGate.h"
#include "plugin/config/PilotFileWrite.h"
#include "plugin/devices/xtouch/XTouchConfiguration.h"
#include "plugin/devices/xtouch/XTouchInputQueue.h"
#include "plugin/model/UnreadMark.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// One X-Touch Mini: its MIDI ports, input queue, LED and ring states, layer, device id and
// configuration. The main thread stores states and sets changed flags; the LED thread clears a
// flag, then reads the state and sends it; the MIDI backend's thread fills the input queue and
// the device id. Sends take the device's send lock.
class XTouchDevice {
  public:
    static constexpr int kLeds = 48;
    static constexpr int kRings = 16;
    static constexpr const char* kPortNamePart = "X-TOUCH MINI";

    explicit XTouchDevice(int deviceIndex);
    ~XTouchDevice();
    XTouchDevice(const XTouchDevice&) = delete;
    XTouchDevice& operator=(const XTouchDevice&) = delete;

    // Opens the portIndex-th X-TOUCH MINI input and output, switches the device to MC mode and
    // gives it a default configuration.
    void openPorts(int portIndex);
    bool isAttached() const { return inputReady && outputReady && !gone_; }
    // Any thread. Its input port is no longer listed: the device was unplugged. Once found, that
    // stays, and nothing is sent to it from then on. False when the port never opened or the list
    // cannot be read now.
    bool checkGone();
    // A check, or a send that failed, has found it gone.
    bool isKnownGone() const { return gone_; }

    void setLed(int index, int state);
    // Stores the ring value as the byte the ring can show (xtouchRingByte).
    void setRing(int encoder, double value);
    void sendLeds(bool all);
    void allLedsOff();
    void sendLed(int index);
    void sendMcLed(int index);
    void sendRing(int encoder, uint8_t value);
    void sendNote(int note, int state);
    void sendDeviceId();

    // The MIDI backend's thread: one received message.
    void receiveMidi(const uint8_t* bytes, size_t length);

    // Configuration file operations (main thread).
    std::string getConfigurationPath(const char* extension, bool asDefault) const;
    bool loadForAircraft();
    // imported, when given: the file's configuration was read whole.
    bool load(const std::string& path, bool* imported = nullptr);
    // True when its file was written: what it holds from here on counts as saved (a write to the
    // default file leaves what counts as saved as it was: it is not the aircraft's). A write over
    // its file that the pilot did not ask for (the editor's close), refused by the gate (see
    // FileGate.h) or failed, keeps the changes in an AutoSave copy instead, whatever the Auto Save
    // setting; the pilot's own that failed shows the box "Error Saving Configuration".
    bool writeConfiguration(bool asDefault, WriteAsker asker = WriteAsker::Pilot);
    // True when a dated copy was written; what counts as saved stays as it was.
    bool writeAutoSaveCopy();
    // Asks first when it would replace a file that did not load in this run.
    void save(bool asDefault, WriteAsker asker = WriteAsker::Pilot);
    bool wouldOverwriteUnreadFile(bool asDefault) const;
    bool reloadConfiguration();
    // One that fails changes nothing.
    bool importConfiguration(const std::string& path);
    void undoImport();
    void autoSaveOnUnload();
    // A dated copy of edits that no copy holds yet (typed in the editor while the plugin was
    // disabled); edits the disable's copy already holds are not copied twice.
    void copyEditsNoCopyHolds();
    // Its configuration differs from what was last read or saved.
    bool hasUnsavedChanges();
    // Until the first load its configuration stands in for the aircraft's file (see
    // UnreadMark.h); edits made to it then are dropped with a line.
    void awaitFirstLoad();
    void dropEditsIfUnread();
    // What its AutoSave copies are named after.
    std::string copyName() const;

    std::unique_ptr<XTouchConfiguration> configuration;
    std::unique_ptr<XTouchConfiguration> undoCopy;
    XTouchInputQueue inputQueue;
    int index;
    std::atomic<int> deviceId{0};
    bool inputReady = false;
    bool outputReady = false;
    std::array<std::atomic<int32_t>, kLeds> ledStates{};
    std::array<std::atomic<bool>, kLeds> ledChanged{};
    std::array<std::atomic<uint8_t>, kRings> ringValues{};
    std::array<std::atomic<bool>, kRings> ringChanged{};
    // Main thread: the rings whose value a Ring LED Expression set last.
    std::array<bool, kRings> ringLitByExpression{};
    std::atomic<int> layer{0};
    std::atomic<bool> mcMode{false};
    // Set by the main thread once it let go of what the device, found gone, held.
    std::atomic<bool> unplugged{false};
    std::string lastSavedText;
    std::string copiedText; // what its last AutoSave copy holds
    std::string currentFilePath;
    UnreadMark unread;
    std::atomic<int> writeErrorCount{0};
    // The LED thread's time of this device's last full resend.
    int64_t lastFullRefresh = 0;

  private:
    void openInput(int portIndex);
    void openOutput(int portIndex);
    // Counted sends: failures are logged (up to 100 in a row), a success resets the count. A send
    // that fails because the device is gone logs nothing: the manager says it once.
    void sendCounted(const midi::Message& message);
    void countFailure();
    // Throws midi::Error.
    void sendOrThrow(const midi::Message& message);
    void closePorts();
    // The configuration's writes (PilotFileWrite.h): a dated copy, the write of a path, its text,
    // and what follows a write of its file that failed.
    FileWriteResult writeCopy(std::string* copy);
    PilotFileWrite writeOf(const std::string& path, const std::string& named) const;
    std::string fileText();
    void reportFault(const FileWriteResult& result, const std::string& path, WriteAsker asker);

    std::unique_ptr<midi::Input> input_;
    std::unique_ptr<midi::Output> output_;
    std::mutex sendMutex_;
    // The input client's port list is asked by one thread at a time.
    std::mutex presenceMutex_;
    std::atomic<bool> gone_{false};
    std::atomic<bool> warnedAboutInput_{false};
};

// The MIDI input callback: runs on the backend's thread.
void onXTouchMidiInput(double timeStamp, const midi::Message* message, void* device);
