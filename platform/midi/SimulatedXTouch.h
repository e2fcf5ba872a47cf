#pragma once
#include "platform/midi/Midi.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace midi {

// What the messages sent to one simulated X-Touch Mini have left on it.
struct SimulatedXTouchState {
    std::string name;
    bool mcMode = false;
    int id = 0;
    int layer = 0;                      // the device's own layer: 0 A, 1 B
    int mcLayerLed = -1;                // MC mode: 0 when note 84 is lit, 1 for note 85, -1 for neither
    std::array<int, 24> mcLeds{};       // by MC note-table position: 0 off, 1 on, 2 blink
    std::array<int, 48> standardLeds{}; // by button index: 0 off, 1 on
    std::array<int, 8> rings{};
    bool inputOpen = false;
    bool outputOpen = false;
    bool unplugged = false;
    int refusedSends = 0; // sends tried after it was unplugged
};

// X-Touch Minis that exist only in this process: a test or the xpsim program plugs them in,
// works their controls (the messages reach the input callback on this backend's own thread) and
// reads what the messages sent to them did. Each device has one input and one output port named
// as given; it answers the id request, obeys the mode and id messages and records what it gets.
class SimulatedXTouchMinis {
  public:
    static constexpr int kKnobs = 8;
    static constexpr int kButtons = 24;
    static constexpr std::array<uint8_t, 24> kMcNotes = {32, 33, 34, 35, 36, 37, 38, 39, 89, 90, 40, 41,
                                                         42, 43, 44, 45, 87, 88, 91, 92, 86, 93, 94, 95};

    static SimulatedXTouchMinis& instance();
    ~SimulatedXTouchMinis();

    // Plugs a device in; its number (0, 1, ... in plug order). The plugin finds devices when it starts.
    int add(const std::string& name);
    int count() const;
    // Unplugs every device and forgets undelivered messages.
    void reset();

    // The controls, as the device's current mode sends them; false for an unknown device or a
    // value out of range (knob 0-7, delta -63..63 not 0, button 0-23, fader 0-127, layer 0-1).
    bool turn(int device, int knob, int delta);
    bool press(int device, int button);
    bool release(int device, int button);
    bool slide(int device, int value);
    bool switchLayer(int device, int layer);
    // Any message, delivered as given.
    bool sendRaw(int device, const Message& message);
    // Pulls its cable: the messages already on their way arrive, then it sends nothing, every send
    // to it fails, its ports are no longer listed (the plugin's open port reports itself gone) and
    // it takes no more controls. False for an unknown device or one already unplugged.
    bool unplug(int device);
    // The message a control would send now (empty when there is none or it is out of range).
    Message turnMessage(int device, int knob, int delta) const;
    Message buttonMessage(int device, int button, bool pressed) const;
    Message faderMessage(int device, int value) const;
    Message layerMessage(int device, int layer) const;

    // Returns once every message queued so far has reached its callback (or found none).
    void waitUntilDelivered();

    // Opening the device's input or output port fails while refused.
    void refusePorts(int device, bool input, bool output);
    // Every send to the device fails while set.
    void failSends(int device, bool fail);

    SimulatedXTouchState state(int device) const;
    // Every message the device received (the latest 100000), oldest first.
    std::vector<Message> received(int device) const;
    void clearReceived(int device);
    // Input callbacks run so far, for every device.
    int deliveredCount() const;

    // The backend's clients.
    std::unique_ptr<Input> createInput(const std::string& clientName, unsigned queueLimit);
    std::unique_ptr<Output> createOutput(const std::string& clientName);

  private:
    class SimInput;
    class SimOutput;
    friend class SimInput;
    friend class SimOutput;

    struct Device {
        SimulatedXTouchState state;
        SimInput* input = nullptr; // the client whose port is open on this device
        bool refuseInput = false;
        bool refuseOutput = false;
        bool failSends = false;
        std::deque<Message> received;
    };
    struct Delivery {
        int device = 0;
        Message message;
    };

    SimulatedXTouchMinis() = default;
    Device* device(int number);
    const Device* device(int number) const;
    // Ports are the devices still plugged in, in plug order: the device of a port, or -1.
    int deviceOfPort(unsigned port) const;
    unsigned portCount() const;
    std::string portName(unsigned port) const;
    bool queueControl(int number, const Message& message, int newLayer);
    void queue(int number, Message message);
    void deliverMessages();
    void receive(int number, const Message& message);
    void applyNote(Device& device, uint8_t note, uint8_t velocity);
    void applySystemExclusive(int number, Device& device, const Message& message);
    void openInput(SimInput& input, unsigned port);
    void closeInput(SimInput& input);
    // The device opened.
    int openOutput(unsigned port);
    void closeOutput(int device);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Device> devices_;
    std::deque<Delivery> deliveries_;
    bool delivering_ = false;
    bool stopping_ = false;
    int delivered_ = 0;
    std::thread deliveryThread_;
    // Held while a callback runs, so that closing a port can wait for it.
    std::mutex callbackMutex_;
};

// From now on the host offers no simulated devices: a plugin that has not chosen its MIDI backend
// yet reaches MIDI as it does in X-Plane, through RtMidi.
void withdrawSimulatedXTouchMinis();

} // namespace midi
