/*
 * Bridges the Stream Deck application and the X-Plane plugin. The application's events become link
 * messages handed to the XPlaneManager when one exists. The X-Plane plugin's requests become
 * titles, images and layouts set on Action objects. devices mirrors each device and context the
 * application has shown, so resendAll can announce them all again in one group when a link starts.
 * Public methods take mutex_ once; findAction and the helpers named Locked expect it held and
 * never take it.
 */
#include "SD-Tovenal/Tovenal.h"

#include "SD-Tovenal/CompanionFiles.h"
#include "SD-Tovenal/Logger.h"
#include "SD-Tovenal/XPlaneManager.h"

#include "common/Base64.h"
#include "common/DialLayout.h"
#include "common/LinkMessage.h"
#include "common/LinkProtocol.h"
#include "common/RegularFile.h"

#include <atomic>
#include <vector>

using nlohmann::json;

namespace {
// Set by getInstance on its first call; deleteInstance swaps in nullptr, so a later getInstance
// builds a fresh plugin.
std::atomic<Tovenal*> instance{nullptr};
// The layout shipped beside the program, for a dial the plugin gives none.
const char* const kDefaultLayout = "Tovenal-Layout.json";

// The common shape of each per-context message: its kind and the context it concerns.
json contextMessage(const char* kind, const std::string& context) {
    return json{{LinkMember::Message, kind}, {LinkMember::Context, context}};
}

// kind is copied into a string so that == compares characters, not addresses; any kind other than
// KeyDown or KeyUp counts as a dial.
LinkState::Control controlOf(const char* kind) {
    const std::string name = kind;
    return name == LinkKind::KeyDown || name == LinkKind::KeyUp ? LinkState::Control::Key
                                                                : LinkState::Control::Dial;
}

json addDeviceMessage(const std::string& deviceID) {
    return json{{LinkMember::Message, LinkKind::AddDevice}, {LinkMember::DeviceId, deviceID}};
}

// Carries the position read by readPosition and the key name, so the X-Plane side can place and
// name the context.
json addContextMessage(const std::string& deviceID, const SDContext& context) {
    return json{{LinkMember::Message, LinkKind::AddContext},
                {LinkMember::DeviceId, deviceID},
                {LinkMember::Controller, context.controller},
                {LinkMember::Context, context.context},
                {LinkMember::KeyName, context.keyName},
                {LinkMember::Column, context.column},
                {LinkMember::Row, context.row}};
}

// Column and row of a willAppear payload; both 0 inside a multi action or when absent.
void readPosition(const json& payload, SDContext& context) {
    // Coordinates are read only when the flag is present and false; with no flag, column and row
    // keep their defaults and isInMultiAction is false.
    const auto inMultiAction = linkBool(payload, "isInMultiAction");
    context.isInMultiAction = inMultiAction.value_or(false);
    if (!inMultiAction || *inMultiAction) {
        return;
    }
    const auto coordinates = payload.find("coordinates");
    // Missing coordinates leave column and row as they were; a missing or non-integer member of
    // them gives 0.
    if (coordinates != payload.end()) {
        context.column = linkInt32(*coordinates, "column").value_or(0);
        context.row = linkInt32(*coordinates, "row").value_or(0);
    }
}

// Empty when settings is missing or empty or holds no KeyName string; WillAppearForAction then
// resets the key.
std::string keyNameOf(const json& payload) {
    const auto settings = payload.find("settings");
    if (settings == payload.end() || settings->empty()) {
        return {};
    }
    return linkString(*settings, "KeyName").value_or("");
}

// A key name is compared with the plugin's definition names on every update: a longer one than
// any user types is refused whole, with its event.
bool keyNameTooLong(const std::string& keyName, const char* event) {
    // A name of exactly kLinkMaxKeyNameBytes bytes is still taken.
    if (keyName.size() <= kLinkMaxKeyNameBytes) {
        return false;
    }
    Logger::sLogMsg("[WARNING] Ignored a %s event from the Stream Deck application: its key name is %zu "
                    "bytes long, at most %zu are taken",
                    event, keyName.size(), kLinkMaxKeyNameBytes);
    return true;
}
} // namespace

Tovenal* Tovenal::getInstance() {
    Tovenal* current = instance.load();
    if (current == nullptr) {
        current = new Tovenal();
        instance.store(current);
    }
    return current;
}

void Tovenal::deleteInstance() {
    delete instance.exchange(nullptr);
}

Tovenal::Tovenal() = default;
Tovenal::~Tovenal() = default;

// When no manager exists, the message is dropped, not held for later.
void Tovenal::queue(const json& message) {
    if (XPlaneManager* manager = XPlaneManager::existingInstance()) {
        manager->queueMessage(message);
    }
}

// Settings are not read; key names reach the plugin through willAppear and sendToPlugin instead.
void Tovenal::DidReceiveGlobalSettings(const json&) {}

void Tovenal::DidReceiveSettings(const std::string&, const std::string&, const json&, const std::string&) {}

void Tovenal::sendInput(const json& message) {
    if (XPlaneManager* manager = XPlaneManager::existingInstance()) {
        manager->sendInput(message);
    }
}

void Tovenal::sendPress(const std::string& context, const char* kind) {
    if (XPlaneManager* manager = XPlaneManager::existingInstance()) {
        manager->sendPress(context, controlOf(kind), contextMessage(kind, context));
    }
}

void Tovenal::sendRelease(const std::string& context, const char* kind) {
    if (XPlaneManager* manager = XPlaneManager::existingInstance()) {
        manager->sendRelease(context, controlOf(kind), contextMessage(kind, context));
    }
}

void Tovenal::KeyDownForAction(const std::string&, const std::string& context, const json&,
                               const std::string&) {
    sendPress(context, LinkKind::KeyDown);
}

void Tovenal::KeyUpForAction(const std::string&, const std::string& context, const json&,
                             const std::string&) {
    sendRelease(context, LinkKind::KeyUp);
}

void Tovenal::DialPressForAction(const std::string&, const std::string& context, const json& payload,
                                 const std::string&) {
    // Without a boolean pressed nothing is sent; true is a press, false a release.
    if (const auto pressed = linkBool(payload, "pressed")) {
        if (*pressed) {
            sendPress(context, LinkKind::DialDown);
        } else {
            sendRelease(context, LinkKind::DialUp);
        }
    }
}

void Tovenal::DialDownForAction(const std::string&, const std::string& context, const json&,
                                const std::string&) {
    sendPress(context, LinkKind::DialDown);
}

void Tovenal::DialUpForAction(const std::string&, const std::string& context, const json&,
                              const std::string&) {
    sendRelease(context, LinkKind::DialUp);
}

void Tovenal::DialRotateForAction(const std::string&, const std::string& context, const json& payload,
                                  const std::string&) {
    // ticks must fit an int32; e.g. ticks -2 with pressed true sends EncoderRotate with Ticks -2
    // and Pressed true, and a missing pressed sends false.
    const auto ticks = linkInt32(payload, "ticks");
    if (!ticks) {
        Logger::sLogMsg("[WARNING] Ignoring a dial rotation without a whole number of ticks");
        return;
    }
    json message = contextMessage(LinkKind::EncoderRotate, context);
    message[LinkMember::Ticks] = *ticks;
    message[LinkMember::Pressed] = linkBool(payload, "pressed").value_or(false);
    sendInput(message);
}

void Tovenal::TouchTabForAction(const std::string&, const std::string& context, const json& payload,
                                const std::string&) {
    // A missing or non-boolean hold is sent as false.
    json message = contextMessage(LinkKind::TouchTap, context);
    message[LinkMember::Hold] = linkBool(payload, "hold").value_or(false);
    sendInput(message);
}

std::shared_ptr<ESDAction> Tovenal::GetOrCreateAction(const std::string& action, const std::string& context) {
    std::lock_guard<std::mutex> lock(mutex_);
    return getOrCreateActionLocked(action, context);
}

// An action already stored for the context is returned whatever its action id; only
// kActionIdentifier creates one, other ids give null. The caller holds mutex_.
std::shared_ptr<Action> Tovenal::getOrCreateActionLocked(const std::string& action,
                                                         const std::string& context) {
    const auto found = actions.find(context);
    if (found != actions.end()) {
        return found->second;
    }
    if (action != kActionIdentifier) {
        return nullptr;
    }
    auto created = std::make_shared<Action>(GetConnectionManager(), action, context);
    actions[context] = created;
    return created;
}

// operator[] creates the device when absent; an existing one keeps its contexts.
SDDevice& Tovenal::addDeviceLocked(const std::string& deviceID) {
    SDDevice& device = devices[deviceID];
    device.deviceID = deviceID;
    return device;
}

void Tovenal::WillAppearForAction(const std::string& action, const std::string& context, const json& payload,
                                  const std::string& deviceID) {
    // The length check runs before the lock, so a refused event changes nothing.
    const std::string keyName = keyNameOf(payload);
    if (keyNameTooLong(keyName, "willAppear")) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string controller = linkString(payload, "controller").value_or("");
    const std::shared_ptr<Action> target = getOrCreateActionLocked(action, context);
    if (target) {
        // Set on each willAppear, even for a context already known.
        target->isEncoder = controller == LinkController::Encoder;
    }
    // The application can show a context before announcing its device; AddDevice is queued first
    // so that it precedes the AddContext below.
    if (devices.count(deviceID) == 0) {
        queue(addDeviceMessage(deviceID));
        addDeviceLocked(deviceID);
        Logger::sLogMsg("Got context before device, adding the device...");
    }
    SDDevice& device = devices[deviceID];
    SDContext entry;
    readPosition(payload, entry);
    // A context already known keeps its stored entry: no second AddContext and no reset.
    if (device.contexts.count(context) != 0) {
        return;
    }
    entry.context = context;
    entry.controller = controller;
    entry.keyName = keyName;
    device.contexts[context] = entry;
    // A key with no name, or one that appears while X-Plane is not connected, is blanked to no
    // image, no title and the default layout; contexts of other actions have no target and are not
    // reset.
    if (target && (entry.keyName.empty() || !XPlaneManager::isConnected())) {
        resetActionLocked(*target);
    }
    queue(addContextMessage(deviceID, entry));
}

// HideContext is queued for any context of a known device, but the action and its image and layout
// marks are dropped only when the device held that context.
void Tovenal::WillDisappearForAction(const std::string&, const std::string& context, const json&,
                                     const std::string& deviceID) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto device = devices.find(deviceID);
    if (device == devices.end()) {
        return;
    }
    queue(json{{LinkMember::Message, LinkKind::HideContext},
               {LinkMember::DeviceId, device->second.deviceID},
               {LinkMember::Context, context}});
    if (device->second.contexts.erase(context) != 0) {
        actions.erase(context);
        imageCache.hide(context);
        layoutFiles.hide(context);
    }
}

// A device already known, for example one added early by WillAppearForAction, gets no second
// AddDevice.
void Tovenal::DeviceDidConnect(const std::string& deviceID, const json&) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (devices.count(deviceID) != 0) {
        return;
    }
    queue(addDeviceMessage(deviceID));
    addDeviceLocked(deviceID);
}

// Devices and their contexts stay; contexts leave only through willDisappear.
void Tovenal::DeviceDidDisconnect(const std::string&) {}

void Tovenal::SystemDidWakeUp() {
    Logger::sLogMsg("System woke up");
}

void Tovenal::ConnectionProblem(const std::string& text) {
    Logger::sLogMsg("%s", text.c_str());
}

// Needs a KeyName string in the payload; the first device holding the context gets the new name
// and one UpdateKeyName is queued, and a context on no device changes nothing.
void Tovenal::SendToPlugin(const std::string&, const std::string& context, const json& payload,
                           const std::string&) {
    const auto keyName = linkString(payload, LinkMember::KeyName);
    if (payload.empty() || !keyName || keyNameTooLong(*keyName, "sendToPlugin")) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [id, device] : devices) {
        const auto found = device.contexts.find(context);
        if (found == device.contexts.end()) {
            continue;
        }
        found->second.keyName = *keyName;
        queue(json{{LinkMember::Message, LinkKind::UpdateKeyName},
                   {LinkMember::DeviceId, device.deviceID},
                   {LinkMember::Context, context},
                   {LinkMember::KeyName, *keyName}});
        return;
    }
}

// Each caller in this file holds mutex_; an unknown context gives null.
std::shared_ptr<Action> Tovenal::findAction(const std::string& context) const {
    const auto found = actions.find(context);
    return found == actions.end() ? nullptr : found->second;
}

void Tovenal::setTitle(const std::string& context, const std::string& title) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (const auto action = findAction(context)) {
        action->SetTitle(title);
    }
}

void Tovenal::identKey(const std::string& context) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (const auto action = findAction(context)) {
        action->ShowOK();
    }
}

void Tovenal::alertKey(const std::string& context) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (const auto action = findAction(context)) {
        action->ShowAlert();
    }
}

// A dial shows the picture by its file: the context is marked as showing it before the picture
// is kept, so making room never takes the file it shows.
void Tovenal::updateImage(const std::string& context, uint32_t imageNumber, const std::string& base64) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto action = findAction(context);
    if (!action) {
        return;
    }
    // E.g. image 7 sent once with data and later with an empty base64 is drawn again from the
    // cache.
    if (base64.empty()) {
        const std::string* cached = imageCache.find(imageNumber);
        if (cached == nullptr) {
            Logger::sLogMsg("Image is mising base64");
            return;
        }
        imageCache.show(context, imageNumber);
        action->SetImage(*cached, imageNumber);
        return;
    }
    std::string png;
    const std::string error = base64Decode(base64, png);
    if (!error.empty()) {
        Logger::sLogMsg("[ERROR] Image %u is not valid Base64 (%s); keeping the previous image", imageNumber,
                        error.c_str());
        return;
    }
    const std::string* cached = imageCache.find(imageNumber);
    // Logged only when the number was kept with different data.
    if (cached != nullptr && *cached != base64) {
        Logger::sLogMsg("Updated Image Data");
    }
    imageCache.show(context, imageNumber);
    // Both the Base64 text and the decoded bytes are kept; the action is given the Base64 text.
    imageCache.keep(imageNumber, base64, png);
    action->SetImage(base64, imageNumber);
}

void Tovenal::setLayout(const std::string& context, const std::string& uuid, const std::string& base64) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (const auto action = findAction(context)) {
        applyLayoutLocked(*action, uuid, base64);
    }
}

// A host refuses a faulty layout whole and leaves the dial blank, without a word to the plugin.
void Tovenal::checkLayout(const std::string& path, const std::string& text) {
    // Only a warning: the caller still sets the layout.
    const std::string refusal = dialLayoutRefusal(text);
    if (!refusal.empty()) {
        Logger::sLogMsg(
            "[WARNING] The Stream Deck will refuse the dial layout %s and leave its dials blank: %s",
            path.c_str(), refusal.c_str());
    }
}

void Tovenal::applyDefaultLayoutLocked(Action& action) {
    // The context stops marking any sent layout as shown.
    layoutFiles.hide(action.GetContext());
    if (!defaultLayoutChecked) {
        // Set before the read, so an unreadable default file is not tried again.
        defaultLayoutChecked = true;
        std::string text;
        std::string error;
        if (readRegularFile(kDefaultLayout, text, error)) {
            checkLayout(kDefaultLayout, text);
        }
    }
    action.SetFeedbackLayout(kDefaultLayout);
}

// The context is marked as showing the layout before it is kept, so making room never takes the
// file its dial is about to read.
void Tovenal::applyLayoutLocked(Action& action, const std::string& uuid, const std::string& base64) {
    // An empty UUID means the default layout.
    if (uuid.empty()) {
        applyDefaultLayoutLocked(action);
        return;
    }
    // The UUID becomes part of a file path below, so only a valid one is used; an invalid one
    // leaves the dial's layout unchanged.
    if (!isLayoutUuid(uuid)) {
        Logger::sLogMsg("[WARNING] Ignoring a layout with the invalid UUID \"%s\"", loggedText(uuid).c_str());
        return;
    }
    const std::string path = "layouts/" + uuid + ".json";
    if (!base64.empty()) {
        std::string layout;
        const std::string error = base64Decode(base64, layout);
        if (error.empty()) {
            // The text ends at its first NUL byte: "abc\0xyz" keeps "abc", and text without NUL is
            // kept whole.
            const std::string text = layout.substr(0, layout.find('\0'));
            layoutFiles.show(action.GetContext(), uuid);
            // A keep that returns Again skips the check, so a layout sent once more is not checked
            // twice.
            if (layoutFiles.keep(uuid, text) != LayoutFiles::Kept::Again) {
                checkLayout(path, text);
            }
            action.SetFeedbackLayout(path);
            return;
        }
        // Bad data falls through to the layout already kept under this UUID, if any.
        Logger::sLogMsg("[ERROR] Layout %s is not valid Base64 (%s); keeping the previous layout",
                        uuid.c_str(), error.c_str());
    }
    // Reached with no data or bad data: only a layout kept earlier can be shown, else the default.
    if (!layoutFiles.use(uuid)) {
        Logger::sLogMsg("[WARNING] Layout %s is not kept (never sent, or removed as unused); the dial shows "
                        "the default layout",
                        uuid.c_str());
        applyDefaultLayoutLocked(action);
        return;
    }
    layoutFiles.show(action.GetContext(), uuid);
    action.SetFeedbackLayout(path);
}

// Unmarks the context's image, blanks image (number 0) and title, and gives the default layout.
void Tovenal::resetActionLocked(Action& action) {
    imageCache.hide(action.GetContext());
    action.SetImage("", 0);
    action.SetTitle("");
    applyLayoutLocked(action, "", "");
}

void Tovenal::resetContext(const std::string& context) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (const auto action = findAction(context)) {
        resetActionLocked(*action);
    }
}

// Covers every action, including one whose key has no name.
void Tovenal::resetAllContexts() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& entry : actions) {
        resetActionLocked(*entry.second);
    }
}

// On a new link the image cache and layout files start over, and one group goes out: ApiVersion,
// then each device followed by its contexts in map order, then ForceRefresh. Two devices with
// three and one contexts make 1 + 2 + 4 + 1 = 8 messages and log "Sent 4 contexts for 2 devices".
void Tovenal::resendAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    Logger::sLogMsg("Connecting to X-Plane");
    std::vector<json> messages{
        json{{LinkMember::Message, LinkKind::ApiVersion}, {LinkMember::Version, kLinkApiVersion}}};
    imageCache.clear();
    layoutFiles.newLink();
    size_t contextCount = 0;
    for (const auto& [id, device] : devices) {
        messages.push_back(addDeviceMessage(id));
        for (const auto& entry : device.contexts) {
            messages.push_back(addContextMessage(id, entry.second));
            ++contextCount;
        }
    }
    messages.push_back(json{{LinkMember::Message, LinkKind::ForceRefresh}});
    queue(makeLinkGroupMessage(messages));
    Logger::sLogMsg("Sent %zu contexts for %zu devices", contextCount, devices.size());
}
