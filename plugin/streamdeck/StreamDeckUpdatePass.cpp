// What every announced key and dial shows: layout, image and title worked out from the bound
// definition, sent only when they differ from what the context was last sent. Main thread.
#include "plugin/streamdeck/StreamDeckManager.h"

#include "plugin/model/KeyPadConfigurationManager.h"

#include "common/Base64.h"
#include "common/Clock.h"
#include "common/LinkMessage.h"
#include "common/LinkProtocol.h"

namespace {
constexpr int64_t kIdentShowMs = 3000;
constexpr char kTickImageName[] = "QNT-SD-CHECKMARK.PNG";

using nlohmann::json;

const ImageReference* findCachedImage(const std::string& uuid) {
    KeyPadConfigurationManager* store = KeyPadConfigurationManager::getInstance();
    return uuid.empty() || store == nullptr ? nullptr : store->findImage(uuid);
}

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

json fullImageMessage(const std::string& context, uint32_t number, int state, const std::string& base64) {
    return {{LinkMember::Message, LinkKind::UpdateFullImageId},
            {LinkMember::Context, context},
            {LinkMember::ImageId, number},
            {LinkMember::State, state},
            {LinkMember::Base64, base64}};
}
} // namespace

void StreamDeckManager::updateContexts(bool full) {
    std::vector<json> messages;
    for (auto& [id, device] : devices) {
        for (auto& [name, context] : device.contexts) {
            updateContext(context, full, messages);
        }
    }
    if (messages.size() == 1) {
        sendMessage(messages.front());
    } else if (messages.size() > 1) {
        sendMessage(makeLinkGroupMessage(messages));
    }
}

void StreamDeckManager::updateContext(StreamDeckContext& context, bool full, std::vector<json>& messages) {
    SDKeyDefinition* key = nullptr;
    const SDLayoutItem* layout = nullptr;
    if (context.kind == StreamDeckContext::kKey) {
        key = configuration.keyNamed(context.keyName);
    } else if (SDMultiEncoder* dial = configuration.multiEncoderNamed(context.keyName)) {
        SDEncoder* shown = nullptr;
        if (dial->currentEncoder < dial->encoders.size()) {
            shown = &dial->encoders[dial->usePrimaryEncoderLogic ? 0 : dial->currentEncoder];
        }
        static SDLayoutItem noLayout;
        layout = shown != nullptr ? &shown->layouts.getActiveLayout(shown->encoderLogicDataref) : &noLayout;
        key = shown != nullptr ? &shown->touchTapKey : nullptr;
        if (shown == nullptr) {
            context.bound = 1;
            updateLayout(context, layout, full, messages);
            updateImage(context, defaultImage, 0, full, messages);
            if (context.lastTitle != " ") {
                context.lastTitle = " ";
                messages.push_back({{LinkMember::Message, LinkKind::SetTitle},
                                    {LinkMember::Context, context.context},
                                    {LinkMember::Title, " "}});
            }
            return;
        }
    }
    if (key == nullptr) {
        if (context.bound) {
            context.bound = 0;
            resetContext(context);
        }
        return;
    }
    context.bound = 1;
    updateLayout(context, layout, full, messages);
    const ImageReference* image = key->backgrounds.findBackgroundImage(&key->logicDataref, false);
    const bool hasImage = image != nullptr && !image->UUID.empty();
    updateImage(context, hasImage ? *image : defaultImage,
                context.kind == StreamDeckContext::kKey ? key->imageState : 0, full, messages);
    std::string title = key->buildTitle();
    if (title.empty()) {
        title = " ";
    }
    if (title != context.lastTitle) {
        messages.push_back({{LinkMember::Message, LinkKind::SetTitle},
                            {LinkMember::Context, context.context},
                            {LinkMember::Title, title}});
        context.lastTitle = title;
    }
}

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
    if (const ImageReference* cached = findCachedImage(image.UUID)) {
        messages.push_back(fullImageMessage(context.context, number, state, cached->Base64));
        sentImages[number] = image.UUID;
    } else if (number == 0) {
        messages.push_back(fullImageMessage(context.context, number, state, image.Base64));
        sentImages[number] = image.UUID;
    }
}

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
        break;
    }
    sendMessage({{LinkMember::Message, LinkKind::IdentContext}, {LinkMember::Context, context}});
}
