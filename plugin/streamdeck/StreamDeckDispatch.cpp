// The companion's messages, one handler per kind. A missing member or one of the wrong type ends
// the handling of its message silently; what the handler did before that stays.
#include "plugin/streamdeck/StreamDeckManager.h"

#include "plugin/base/Logging.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/base/PluginSettings.h"

#include "common/LinkMessage.h"
#include "common/LinkProtocol.h"
#include "common/Text.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <optional>

using nlohmann::json;

namespace {
// Thrown by required and caught silently in dispatchJson, which ends the message's handling.
struct InvalidLinkMessage {};

// A missing or mistyped member gives an empty optional, which throws here.
template <typename T> T required(std::optional<T> value) {
    if (!value) {
        throw InvalidLinkMessage{};
    }
    return *value;
}

// Two %d take the companion's version and the expected one.
constexpr char kApiMismatch[] =
    "Stream Deck plugin API versions do not match!\n\nThe Steam Deck plugin is a API version "
    "%d but Tovenal is expecting API version %d\n\nReinstall the Stream Deck plugin.";
// What a pilot does on a device, as opposed to what the companion announces.
bool isInputKind(const std::string& kind) {
    // Only these kinds are dropped while dropsInput is set. Announcements still go through.
    return kind == LinkKind::KeyDown || kind == LinkKind::KeyUp || kind == LinkKind::DialDown ||
           kind == LinkKind::DialUp || kind == LinkKind::EncoderRotate || kind == LinkKind::TouchTap;
}
} // namespace

void StreamDeckManager::dispatchMessage(const std::string& text) {
    // A scan costs a small part of a parse: megabytes are refused before they hold up the frame.
    const size_t longest = linkJsonLongestString(text);
    if (longest > kLinkMaxCompanionStringBytes) {
        // oversizedConnection is shared with dropOversized, so both checks warn once per
        // connection together.
        if (firstOnConnection(oversizedConnection)) {
            logMessage(
                "[WARNING] Ignored a message from the Stream Deck companion: it holds a text of %zu bytes, "
                "at most %zu are taken; more such messages on this connection are ignored without a "
                "warning",
                longest, kLinkMaxCompanionStringBytes);
        }
        return;
    }
    // Text that does not parse is dropped without a log line.
    const std::optional<json> message = parseLinkText(text);
    if (message) {
        // A top-level message starts at group depth 0.
        dispatchJson(*message, 0);
    }
}

void StreamDeckManager::dispatchJson(const json& message, int groupDepth) {
    try {
        const std::optional<std::string> kind = linkString(message, LinkMember::Message);
        // A message with no kind is ignored. So is one with any member over its bound, or an input
        // while input is dropped.
        if (!kind || dropOversized(message, *kind) || (dropsInput && isInputKind(*kind))) {
            return;
        }
        if (*kind == LinkKind::AddDevice) {
            onAddDevice(message);
        } else if (*kind == LinkKind::ApiVersion) {
            onApiVersion(message);
        } else if (*kind == LinkKind::AddContext) {
            // A missing controller throws. An unknown one adds no context.
            const std::string controller = required(linkString(message, LinkMember::Controller));
            if (controller == LinkController::Keypad) {
                onAddContext(message, StreamDeckContext::kKey);
            } else if (controller == LinkController::Encoder) {
                onAddContext(message, StreamDeckContext::kDial);
            }
        } else if (*kind == LinkKind::KeyDown || *kind == LinkKind::KeyUp) {
            onKeyMessage(message, *kind == LinkKind::KeyDown);
        } else if (*kind == LinkKind::DialDown || *kind == LinkKind::DialUp ||
                   *kind == LinkKind::EncoderRotate) {
            onDialMessage(message, *kind);
        } else if (*kind == LinkKind::TouchTap) {
            onTouchTap(message);
        } else if (*kind == LinkKind::HideContext) {
            onHideContext(message);
        } else if (*kind == LinkKind::UpdateKeyName) {
            onUpdateKeyName(message);
        } else if (*kind == LinkKind::ForceRefresh) {
            onForceRefresh();
        } else if (*kind == LinkKind::GroupMessage) {
            // The depth is passed so nested groups stop at kLinkMaxGroupDepth.
            onGroupMessage(message, groupDepth);
        }
    } catch (const InvalidLinkMessage&) {
    } catch (const json::exception&) {
    }
}

bool StreamDeckManager::dropOversized(const json& message, const std::string& kind) {
    // Looks for any member whose size passes its bound.
    const std::optional<OversizedLinkMember> oversized = findOversizedLinkMember(message);
    if (!oversized) {
        return false;
    }
    if (firstOnConnection(oversizedConnection)) {
        logMessage("[WARNING] Ignored a \"%.40s\" message from the Stream Deck companion: its %s is %zu "
                   "bytes long, at most %zu are taken; more such messages on this connection are ignored "
                   "without a warning",
                   kind.c_str(), oversized->name, oversized->size, oversized->bound);
    }
    return true;
}

// One line per connection: a companion that keeps sending them must not flood the log.
bool StreamDeckManager::firstOnConnection(uint32_t& loggedConnection) {
    // connectionCount identifies the current connection. A new connection differs from the stored
    // one, so its first call returns true and stores it.
    const uint32_t connection = link.connectionCount;
    if (connection == loggedConnection) {
        return false;
    }
    loggedConnection = connection;
    return true;
}

bool StreamDeckManager::hasRoom(const char* what, size_t held, size_t bound) {
    // held counts what is already kept, so the bound itself is the first value refused.
    if (held < bound) {
        return true;
    }
    if (firstOnConnection(beyondBoundConnection)) {
        // One counter serves both devices and contexts, so after one warning neither warns again
        // on this connection.
        logMessage("[WARNING] Ignored a Stream Deck %s announced by the companion: Tovenal keeps at most %zu "
                   "devices and %zu contexts; more beyond them on this connection are ignored without a "
                   "warning",
                   what, kMaxDevices, kMaxContexts);
    }
    return false;
}

size_t StreamDeckManager::countContexts() const {
    // The context limit is over all devices together, not per device.
    size_t count = 0;
    for (const auto& [id, device] : devices) {
        count += device.contexts.size();
    }
    return count;
}

void StreamDeckManager::onAddDevice(const json& message) {
    const std::string id = required(linkString(message, LinkMember::DeviceId));
    // A repeated announcement keeps the existing device and its contexts. Only a new id counts
    // toward the limit.
    if (devices.find(id) == devices.end() && hasRoom("device", devices.size(), kMaxDevices)) {
        devices[id].deviceId = id;
    }
}

void StreamDeckManager::onApiVersion(const json& message) {
    const int32_t version = required(linkInt32(message, LinkMember::Version));
    // One box per connection: a companion that repeats the mismatch must not flood X-Plane.
    const uint32_t connection = link.connectionCount;
    // A matching version never shows a box. A mismatch shows at most one per connection.
    if (version != kLinkApiVersion && connection != apiMismatchConnection) {
        apiMismatchConnection = connection;
        // 32 spare bytes hold the two numbers in place of the %d.
        char text[sizeof(kApiMismatch) + 32];
        std::snprintf(text, sizeof(text), kApiMismatch, version, kLinkApiVersion);
        queueMessageBox("Error", text);
    }
}

void StreamDeckManager::onAddContext(const json& message, int32_t kind) {
    const auto device = devices.find(required(linkString(message, LinkMember::DeviceId)));
    // Contexts of a device not announced are ignored.
    if (device == devices.end()) {
        return;
    }
    const std::string context = required(linkString(message, LinkMember::Context));
    const std::string keyName = required(linkString(message, LinkMember::KeyName));
    const int32_t row = required(linkInt32(message, LinkMember::Row));
    const int32_t column = required(linkInt32(message, LinkMember::Column));
    auto& contexts = device->second.contexts;
    const auto known = contexts.find(context);
    if (known != contexts.end()) {
        // Announced again (a handshake after a stall): its name may have changed meanwhile, with
        // the "Update Key Name" that said so lost on the way. Under the same name it keeps what it
        // shows, so the handshake's repeat of every context redraws no dial's layout.
        if (keyName != known->second.keyName) {
            // bindContext ends the old name's press before the new name takes effect.
            bindContext(known->second, keyName);
        }
        // Cleared so the next pass sends the title and image again.
        known->second.lastTitle.clear();
        known->second.lastImageId = -1;
        return;
    }
    // Only a new context counts toward the limit. Known ones returned above.
    if (!hasRoom("context", countContexts(), kMaxContexts)) {
        return;
    }
    StreamDeckContext& added = contexts[context];
    added.device = device->first;
    added.context = context;
    // rename also zeroes the revisions, so the definition is looked up and the context worked out
    // on the next pass.
    added.rename(keyName);
    added.kind = kind;
    added.row = row;
    added.column = column;
}

void StreamDeckManager::onKeyMessage(const json& message, bool down) {
    const std::string context = required(linkString(message, LinkMember::Context));
    // A context id may sit on several devices, and each such place gets its own press.
    for (auto& [id, device] : devices) {
        const auto found = device.contexts.find(context);
        if (found == device.contexts.end()) {
            continue;
        }
        const SDPressPlace place{id, context};
        if (!down) {
            // The release uses only the place's record, so a key renamed or deleted since the
            // press still releases.
            configuration.presses.releaseKey(place); // whatever the context is bound to now
        } else if (SDKeyDefinition* key = configuration.keyNamed(found->second.keyName)) {
            configuration.presses.pressKey(place, *key);
            noteActivity(context);
        }
    }
}

void StreamDeckManager::onDialMessage(const json& message, const std::string& kind) {
    const std::string context = required(linkString(message, LinkMember::Context));
    for (auto& [id, device] : devices) {
        const auto found = device.contexts.find(context);
        if (found == device.contexts.end()) {
            continue;
        }
        // Activity is noted for every dial message, even on a name with no dial definition.
        noteActivity(context);
        const SDPressPlace place{id, context};
        if (kind == LinkKind::DialUp) {
            configuration.presses.releaseDial(place); // whatever the context is bound to now
            continue;
        }
        SDMultiEncoder* multiEncoder = configuration.multiEncoderNamed(found->second.keyName);
        if (multiEncoder == nullptr) {
            continue;
        }
        if (kind == LinkKind::DialDown) {
            configuration.presses.pressDial(place, *multiEncoder);
        } else {
            // Ticks are clamped before rotating, and a missing Ticks member throws.
            multiEncoder->rotate(clampLinkTicks(required(linkInt32(message, LinkMember::Ticks))));
        }
    }
}

void StreamDeckManager::onTouchTap(const json& message) {
    const std::string context = required(linkString(message, LinkMember::Context));
    // A missing Hold is a plain tap.
    const bool hold = linkBool(message, LinkMember::Hold).value_or(false);
    for (auto& [id, device] : devices) {
        const auto found = device.contexts.find(context);
        if (found == device.contexts.end()) {
            continue;
        }
        noteActivity(context);
        if (SDMultiEncoder* multiEncoder = configuration.multiEncoderNamed(found->second.keyName)) {
            configuration.presses.tapTouchStrip(SDPressPlace{id, context}, *multiEncoder, hold);
        }
    }
}

void StreamDeckManager::onHideContext(const json& message) {
    const auto device = devices.find(required(linkString(message, LinkMember::DeviceId)));
    if (device == devices.end()) {
        return;
    }
    const auto found = device->second.contexts.find(required(linkString(message, LinkMember::Context)));
    if (found != device->second.contexts.end()) {
        // Ends the context's press before the context is erased, so nothing begun there stays
        // held.
        letGoOfContextPress(found->second);
        device->second.contexts.erase(found);
    }
}

void StreamDeckManager::onUpdateKeyName(const json& message) {
    const auto device = devices.find(required(linkString(message, LinkMember::DeviceId)));
    if (device == devices.end()) {
        return;
    }
    const auto found = device->second.contexts.find(required(linkString(message, LinkMember::Context)));
    if (found == device->second.contexts.end()) {
        return;
    }
    // A missing KeyName throws, and the context keeps its old binding.
    bindContext(found->second, required(linkString(message, LinkMember::KeyName)));
}

// What a key or dial held under its old name ends before it runs another key's commands.
void StreamDeckManager::bindContext(StreamDeckContext& context, const std::string& keyName) {
    // Rebinding to the same name keeps the press running.
    if (keyName != context.keyName) {
        letGoOfContextPress(context);
    }
    context.rename(keyName);
}

void StreamDeckManager::onForceRefresh() {
    requestFullRefresh();
    DebugLog("Got Force Refresh");
}

void StreamDeckManager::onGroupMessage(const json& message, int groupDepth) {
    // A null JSON value, standing in for a missing member without a temporary.
    static const json none;
    const auto messages = message.find(LinkMember::Messages);
    const json& carried = messages != message.end() ? *messages : none;
    // An array is refused: members are looked up by decimal names in an object.
    if (groupDepth >= kLinkMaxGroupDepth || carried.is_array()) {
        return;
    }
    const size_t count = linkGroupCount(carried);
    for (size_t i = 0; i < count; ++i) {
        // Member names are "0", "1" and so on, capped at INT32_MAX.
        const std::string name = itoString(static_cast<int32_t>(std::min<size_t>(i, INT32_MAX)));
        const auto member = carried.is_object() ? carried.find(name) : carried.end();
        // A missing member dispatches the null value, which has no kind and so is ignored.
        dispatchJson(member != carried.end() ? *member : none, groupDepth + 1);
    }
}
