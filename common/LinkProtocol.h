#pragma once
#include <cstddef>
#include <cstdint>

// The TCP link between the plugin (client) and SD-Tovenal (server): fixed texts, message kinds,
// member names and the periods both ends keep. Texts are the wire bytes, exactly.

constexpr uint16_t kLinkPort = 36330;
constexpr int kLinkApiVersion = 3;

constexpr int32_t kLinkKeepAliveMs = 5000; // lone BEL from each network thread
constexpr int64_t kLinkHeartbeatMs = 2500; // "{Heartbeat}" while connected
constexpr int64_t kLinkSilenceMs = 10000;  // link counts as lost after this without a text

constexpr size_t kLinkReceiveChunk = 100000;             // bytes per receive call
constexpr size_t kLinkMaxFrameBytes = 64u * 1024 * 1024; // longer frames are dropped
constexpr int kLinkMaxJsonDepth = 32;                    // nesting of one received JSON text
constexpr int kLinkMaxGroupDepth = 4;                    // "Group Message" inside "Group Message"
// Before its handshake a client has only short texts to say: the companion holds no more of each.
constexpr size_t kLinkMaxHandshakeFrameBytes = 4096;

// Longest texts a received message may carry; a message with a longer one is dropped. The Stream
// Deck application's context and device ids are 32 hexadecimal digits, a key name is a word or
// two typed into the action's settings, and a key shows a few short lines: wide margins all, yet
// small enough that no copy, map look-up or message built from them costs noticeable time.
constexpr size_t kLinkMaxIdBytes = 256;       // "Context", "Device ID"
constexpr size_t kLinkMaxKeyNameBytes = 1024; // "KeyName"
constexpr size_t kLinkMaxTitleBytes = 4096;   // "Title"
// The plugin drops a text with a longer string before it parses it: no member the companion
// sends may be longer, even written with every byte escaped.
constexpr size_t kLinkMaxCompanionStringBytes = kLinkMaxKeyNameBytes * 6;

namespace LinkText {
constexpr char Hello[] = "{Hello}";
constexpr char Welcome[] = "{Welcome}";
constexpr char Heartbeat[] = "{Heartbeat}";
} // namespace LinkText

// Values of the "Message" member.
namespace LinkKind {
// companion -> plugin
constexpr char ApiVersion[] = "API Version";
constexpr char AddDevice[] = "Add Device";
constexpr char AddContext[] = "Add Context";
constexpr char HideContext[] = "Hide Context";
constexpr char UpdateKeyName[] = "Update Key Name";
constexpr char KeyDown[] = "Key Down";
constexpr char KeyUp[] = "Key Up";
constexpr char DialDown[] = "Dial Down";
constexpr char DialUp[] = "Dial Up";
constexpr char EncoderRotate[] = "Encoder Rotate";
constexpr char TouchTap[] = "Touch Tap";
constexpr char ForceRefresh[] = "Force Refresh";
// plugin -> companion
constexpr char SetTitle[] = "Set Title";
constexpr char UpdateFullImageId[] = "Update Full Image ID";
constexpr char UpdateImageId[] = "Update Image ID";
constexpr char SetLayoutCache[] = "Set Layout Cache";
constexpr char SetLayout[] = "Set Layout";
constexpr char ResetContext[] = "Reset Context";
constexpr char IdentContext[] = "Ident Context";
constexpr char AlertContext[] = "Alert Context";
// both
constexpr char GroupMessage[] = "Group Message";
} // namespace LinkKind

namespace LinkMember {
constexpr char Message[] = "Message";
constexpr char Messages[] = "Messages";
constexpr char Version[] = "Version";
constexpr char DeviceId[] = "Device ID";
constexpr char Controller[] = "Controller";
constexpr char Context[] = "Context";
constexpr char KeyName[] = "KeyName";
constexpr char Column[] = "Column";
constexpr char Row[] = "Row";
constexpr char Ticks[] = "Ticks";
constexpr char Pressed[] = "Pressed";
constexpr char Hold[] = "Hold";
constexpr char Title[] = "Title";
constexpr char ImageId[] = "Image ID";
constexpr char State[] = "State";
constexpr char Base64[] = "Base64";
constexpr char Uuid[] = "UUID";
constexpr char LayoutBase64[] = "BASE64";
} // namespace LinkMember

namespace LinkController {
constexpr char Keypad[] = "Keypad";
constexpr char Encoder[] = "Encoder";
} // namespace LinkController
