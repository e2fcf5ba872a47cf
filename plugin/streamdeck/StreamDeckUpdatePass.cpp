// What every announced key and dial shows: layout, image and title worked out from the bound
// definition, sent only when they differ from what the context was last sent. Main thread.
#include "plugin/streamdeck/StreamDeckManager.h"

#include "plugin/base/Logging.h"
#include "plugin/model/DatarefReadScope.h"
#include "plugin/model/KeyModelRevision.h"
#include "plugin/model/KeyModelServices.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include "common/Base64.h"
#include "common/Clock.h"
#include "common/LinkMessage.h"
#include "common/LinkProtocol.h"
#include "common/Text.h"

namespace {
// How long a dial shows the tick image from identContext; after this, the next pass that reaches
// updateImage sends the context's own image again, even though its number has not changed.
constexpr int64_t kIdentShowMs = 3000;
// Compared with ImageReference::upperName, so the name is written in upper case.
constexpr char kTickImageName[] = "QNT-SD-CHECKMARK.PNG";

using nlohmann::json;

// An empty UUID, or no configuration manager, gives nullptr without a lookup.
const ImageReference* findCachedImage(const std::string& uuid) {
    KeyPadConfigurationManager* store = KeyPadConfigurationManager::getInstance();
    return uuid.empty() || store == nullptr ? nullptr : store->findImage(uuid);
}

// Walks every image folder in map order and returns the first image whose upper-case name is the
// tick's; the pointer points into the manager's own lists.
const ImageReference* findTickImage() {
    for (const auto& [folder, images] : KeyPadConfigurationManager::getInstance()->imageFilesByFolder) {
        for (const ImageReference& image : images) {
            if (image.upperName == kTickImageName) {
                return &image;
            }
        }
    }
    return nullptr;
}

// Carries the image's whole Base64 along with its number; updateImage records in sentImages each
// number sent this way, so later shows of the same image send only the number.
json fullImageMessage(const std::string& context, uint32_t number, int state, const std::string& base64) {
    return {{LinkMember::Message, LinkKind::UpdateFullImageId},
            {LinkMember::Context, context},
            {LinkMember::ImageId, number},
            {LinkMember::State, state},
            {LinkMember::Base64, base64}};
}
} // namespace

// Works out every context of every device in map order and collects the messages, so a pass sends
// at most one message. No changes send nothing, one change is sent bare, and several are wrapped
// in one group message.
void StreamDeckManager::updateContexts(bool full) {
    // Held for the whole pass, across every context's reads.
    const DatarefReadScope readsOnce;
    const bool editorOpen = editorWantsDescriptions();
    UpdatePass pass;
    pass.full = full;
    // Editors set fields directly, so while one is open every context is worked out; what it set
    // in the frame it closed is seen by the pass after.
    pass.workOutEveryContext = editorOpen || editorOpenAtLastPass;
    editorOpenAtLastPass = editorOpen;
    // Stored in each worked-out context's shownInputs; a later pass at the same revisions, with
    // the same recorded reads, can skip that context.
    pass.modelRevision = keyModelRevision();
    pass.configurationRevision = configuration.getRevision();
    std::vector<json> messages;
    for (auto& [id, device] : devices) {
        for (auto& [name, context] : device.contexts) {
            updateContext(context, pass, messages);
        }
    }
    if (messages.size() == 1) {
        sendMessage(messages.front());
    } else if (messages.size() > 1) {
        sendMessage(makeLinkGroupMessage(messages));
    }
}

// The same reads giving the same values at the same revisions, bound to the same definition: the
// same layout, image and title, already sent. A context waiting for a new title or image, or
// showing the ident image for a while, is worked out.
bool StreamDeckManager::showsTheSame(const StreamDeckContext& context, const ContextBinding& binding,
                                     const UpdatePass& pass) {
    // An empty lastTitle or a lastImageId of -1 is what updateLayout leaves after sending a new
    // layout, so a context in that state never counts as showing the same.
    const StreamDeckShownInputs& inputs = context.shownInputs;
    return inputs.modelRevision == pass.modelRevision &&
           inputs.configurationRevision == pass.configurationRevision && inputs.shown == binding.shown &&
           inputs.imageState == binding.imageState && context.identTime == 0 && !context.lastTitle.empty() &&
           context.lastImageId != -1 && recordedReadsUnchanged(inputs.reads, inputs.count);
}

// Caches the definition index per context and looks the name up again only when the
// configuration's revision differs from the one the index was found at. bindingOf treats a
// negative or out-of-range index as no binding.
int StreamDeckManager::definitionIndexOf(StreamDeckContext& context) {
    if (context.namesRevision != configuration.getRevision()) {
        context.definitionIndex = context.kind == StreamDeckContext::kKey
                                      ? configuration.findKey(context.keyName)
                                      : configuration.findMultiEncoder(context.keyName);
        context.namesRevision = configuration.getRevision();
    }
    return context.definitionIndex;
}

// For a key, it binds the key definition and its imageState. For a dial, shown is the dial itself
// until its currentEncoder is in range; then it binds the encoder and that encoder's touchTapKey.
// For example, with currentEncoder 2 of 3 and usePrimaryEncoderLogic set, encoders[0] is shown.
// The imageState of a dial stays 0.
StreamDeckManager::ContextBinding StreamDeckManager::bindingOf(StreamDeckContext& context) {
    ContextBinding binding;
    const int index = definitionIndexOf(context);
    if (context.kind == StreamDeckContext::kKey) {
        if (index >= 0 && static_cast<size_t>(index) < configuration.keys.size()) {
            binding.key = &configuration.keys[static_cast<size_t>(index)];
            binding.shown = binding.key;
            binding.imageState = binding.key->imageState;
        }
        return binding;
    }
    if (index < 0 || static_cast<size_t>(index) >= configuration.multiEncoders.size()) {
        return binding;
    }
    SDMultiEncoder& dial = configuration.multiEncoders[static_cast<size_t>(index)];
    binding.shown = &dial;
    if (dial.currentEncoder < dial.encoders.size()) {
        binding.encoder = &dial.encoders[dial.usePrimaryEncoderLogic ? 0 : dial.currentEncoder];
        binding.key = &binding.encoder->touchTapKey;
        binding.shown = binding.encoder;
    }
    return binding;
}

// An unbound context is reset once, when it loses its binding. A bound one is skipped when nothing
// it depends on changed, unless the pass is full or an editor is open. Otherwise it is shown again
// while the dataref reads are recorded, and those inputs become its new shownInputs.
void StreamDeckManager::updateContext(StreamDeckContext& context, const UpdatePass& pass,
                                      std::vector<json>& messages) {
    const ContextBinding binding = bindingOf(context);
    if (binding.shown == nullptr) {
        if (context.bound) {
            // Cleared before the reset, so later passes that still find no binding send nothing
            // more.
            context.bound = 0;
            resetContext(context);
        }
        return;
    }
    if (!pass.full && !pass.workOutEveryContext && showsTheSame(context, binding, pass)) {
        return;
    }
    StreamDeckShownInputs inputs;
    inputs.modelRevision = pass.modelRevision;
    inputs.configurationRevision = pass.configurationRevision;
    inputs.shown = binding.shown;
    inputs.imageState = binding.imageState;
    {
        DatarefReadRecording recording(inputs.reads, StreamDeckShownInputs::kMaxReads);
        showContext(context, binding, pass.full, messages);
        inputs.count = recording.count();
        // Some reads did not fit in kMaxReads, so the recorded reads cannot show that nothing
        // changed; zeroing the model revision keeps the context from being taken as unchanged at
        // this revision.
        if (!recording.complete()) {
            inputs.modelRevision = 0;
        }
    }
    context.shownInputs = inputs;
}

// The layout is handled first because updateLayout clears lastTitle and lastImageId, which makes
// the image and title below go out again on the new layout.
void StreamDeckManager::showContext(StreamDeckContext& context, const ContextBinding& binding, bool full,
                                    std::vector<json>& messages) {
    context.bound = 1;
    if (context.kind == StreamDeckContext::kDial) {
        // Default-constructed, so it stands for a dial with no encoder to take a layout from.
        static const SDLayoutItem noLayout;
        SDEncoder* encoder = binding.encoder;
        updateLayout(context,
                     encoder != nullptr ? &encoder->layouts.getActiveLayout(encoder->encoderLogicDataref)
                                        : &noLayout,
                     full, messages);
        if (encoder == nullptr) {
            updateImage(context, defaultImage, 0, full, messages);
            // A single blank rather than an empty title: an empty lastTitle means "not yet sent"
            // to showsTheSame, so the context would be worked out on every pass.
            updateTitle(context, " ", messages);
            return;
        }
    } else {
        updateLayout(context, nullptr, full, messages);
    }
    SDKeyDefinition& key = *binding.key;
    const ImageReference* image = key.backgrounds.findBackgroundImage(&key.logicDataref, false);
    // A background whose UUID is empty counts as no image, so the default image is shown instead.
    const bool hasImage = image != nullptr && !image->UUID.empty();
    updateImage(context, hasImage ? *image : defaultImage, binding.imageState, full, messages);
    const std::string title = key.buildTitle();
    updateTitle(context, title.empty() ? std::string(" ") : title, messages);
}

// Only a title that differs from the last one sent is queued. An oversized title is cut once and
// passed through again; the cut text fits, so the second call goes straight to the comparison.
void StreamDeckManager::updateTitle(StreamDeckContext& context, const std::string& title,
                                    std::vector<json>& messages) {
    // Segments of dataref texts and any number of lines can make a title longer than the companion
    // takes: the key shows its start rather than nothing.
    if (title.size() > kLinkMaxTitleBytes) {
        updateTitle(context, cutOversizedTitle(context, title), messages);
        return;
    }
    if (title == context.lastTitle) {
        return;
    }
    messages.push_back({{LinkMember::Message, LinkKind::SetTitle},
                        {LinkMember::Context, context.context},
                        {LinkMember::Title, title}});
    context.lastTitle = title;
}

// One line per connection: a title that changes every frame must not flood the log.
std::string StreamDeckManager::cutOversizedTitle(const StreamDeckContext& context, const std::string& title) {
    // The cut can end short of the bound, so the log line gives both the bytes shown and the
    // bound.
    std::string cut = limitText(title, kLinkMaxTitleBytes);
    // Only the first cut title on each connection is logged.
    if (firstOnConnection(cutTitleConnection)) {
        logMessage("[WARNING] The title of the Stream Deck key \"%s\" is %zu bytes long: its first %zu bytes "
                   "are shown, at most %zu are sent; more such titles on this connection are cut without a "
                   "warning",
                   context.keyName.c_str(), title.size(), cut.size(), kLinkMaxTitleBytes);
    }
    return cut;
}

// A key passes no layout, which gives an empty UUID. A UUID not yet in layoutCache first queues
// SetLayoutCache, whose Base64 is empty when the text is shorter than kShortestLayoutText. That
// UUID is then recorded, so other contexts using the same layout send only SetLayout.
void StreamDeckManager::updateLayout(StreamDeckContext& context, const SDLayoutItem* layout, bool full,
                                     std::vector<json>& messages) {
    const std::string uuid = layout != nullptr ? layout->uuid : std::string();
    if (uuid == context.lastLayoutUuid && !full) {
        return;
    }
    if (!uuid.empty() && layoutCache.find(uuid) == layoutCache.end()) {
        const std::string& text = layout->layoutText;
        messages.push_back(
            {{LinkMember::Message, LinkKind::SetLayoutCache},
             {LinkMember::Context, context.context},
             {LinkMember::Uuid, uuid},
             {LinkMember::LayoutBase64,
              text.size() >= SDLayoutItem::kShortestLayoutText ? base64Encode(text) : std::string()}});
        layoutCache[uuid] = text;
    }
    messages.push_back({{LinkMember::Message, LinkKind::SetLayout},
                        {LinkMember::Context, context.context},
                        {LinkMember::Uuid, uuid}});
    context.lastTitle.clear();
    context.lastImageId = -1;
    context.lastLayoutUuid = uuid;
}

// The image is sent when its number changed, when the pass is full, or when an ident has run its
// time; any send clears identTime. For example, texture 7 with UUID "a", shown for the first time,
// goes out in full and sentImages[7] becomes "a"; a later context showing texture 7 with UUID "a"
// gets only UpdateImageId 7.
void StreamDeckManager::updateImage(StreamDeckContext& context, const ImageReference& image, int state,
                                    bool full, std::vector<json>& messages) {
    const uint32_t number = static_cast<uint32_t>(image.textureId);
    const bool identOver =
        context.identTime != 0 && getElapsedMilliSeconds() - context.identTime > kIdentShowMs;
    if (static_cast<int32_t>(number) == context.lastImageId && !full && !identOver) {
        return;
    }
    context.lastImageId = static_cast<int32_t>(number);
    context.identTime = 0;
    const auto sent = sentImages.find(number);
    if (sent != sentImages.end() && sent->second == image.UUID) {
        messages.push_back({{LinkMember::Message, LinkKind::UpdateImageId},
                            {LinkMember::Context, context.context},
                            {LinkMember::ImageId, number},
                            {LinkMember::State, state}});
        return;
    }
    // The store's cached Base64 is used first. Number 0 falls back to the image's own Base64, and
    // any other number whose UUID is not in the store queues nothing.
    if (const ImageReference* cached = findCachedImage(image.UUID)) {
        messages.push_back(fullImageMessage(context.context, number, state, cached->Base64));
        sentImages[number] = image.UUID;
    } else if (number == 0) {
        messages.push_back(fullImageMessage(context.context, number, state, image.Base64));
        sentImages[number] = image.UUID;
    }
}

// On a dial, the tick image is sent at once, outside the update pass, and identTime is set.
// Because lastImageId still holds the real image, updateImage skips that image until kIdentShowMs
// has passed, then sends it again. A context that is not a dial, is not found, or finds no tick
// image gets IdentContext instead.
void StreamDeckManager::identContext(const std::string& context) {
    for (auto& [id, device] : devices) {
        const auto found = device.contexts.find(context);
        if (found == device.contexts.end() || found->second.kind != StreamDeckContext::kDial) {
            continue;
        }
        if (const ImageReference* tick = findTickImage()) {
            sendMessage(fullImageMessage(context, static_cast<uint32_t>(tick->textureId), 0, tick->Base64));
            found->second.identTime = getElapsedMilliSeconds();
            return;
        }
        // The context was found as a dial, so no other device is searched.
        break;
    }
    sendMessage({{LinkMember::Message, LinkKind::IdentContext}, {LinkMember::Context, context}});
}
