/*
 * Keeps a record, by context id, of what each key or dial of a plugin's action shows, built from
 * the requests a companion sends. appear adds a context, or reuses an existing entry and updates
 * its device and kind; for a dial it lays out the encoder layout given at construction. apply
 * routes each request by its event to a title, image, feedback or layout change, and disappear
 * drops the entry. A layout is read from a fixed table of built-in ids or from a file in the
 * companion folder checked by dialLayoutRefusal. Images are kept only as tags ("none", "default",
 * "invalid", "missing " plus a name, or "md5:" plus a hash of the bytes), so they can be compared
 * without keeping the bytes.
 */
#include "platform/sdapp/ShownContexts.h"

#include "common/Base64.h"
#include "common/DialLayout.h"
#include "common/Md5.h"
#include "common/RegularFile.h"

#include <algorithm>
#include <set>

using nlohmann::json;

namespace {
// An icon with exactly this name counts as the action's own icon: it is reported as "default" and
// never read.
const char* const kDefaultIcon = "SDPlusIcon.png";

// Gives an empty string when the member is absent or is not a string, so callers treat both cases
// alike; for example {"title": 5} gives "".
std::string textOf(const json& object, const char* name) {
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The error text that readRegularFile fills in is dropped, because callers only test for success.
bool readBytes(const std::string& path, std::string& bytes) {
    std::string ignored;
    return readRegularFile(path, bytes, ignored);
}

// What a text item shows of its value.
std::string textOfValue(const json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    // A number shows as its JSON text, so 42 gives "42" and 1.5 gives "1.5"; booleans, null,
    // arrays and objects show nothing.
    return value.is_number() ? value.dump() : std::string();
}

// The host's own layouts, by id: their items' keys and types.
std::vector<ShownItem> builtInLayout(const std::string& id) {
    // These items start with a null value, so a freshly shown layout displays nothing until
    // feedback sets it.
    const ShownItem title{"title", "text", json()};
    const ShownItem icon{"icon", "pixmap", json()};
    const ShownItem value{"value", "text", json()};
    // The table is built once, on the first call; an unknown id gives no items.
    static const std::map<std::string, std::vector<ShownItem>> layouts = {
        {"$X1", {title, icon}},
        {"$A0", {{"full-canvas", "pixmap", json()}, title, {"canvas", "pixmap", json()}}},
        {"$A1", {title, icon, value}},
        {"$B1", {title, icon, value, {"indicator", "bar", json()}}},
        {"$B2", {title, icon, value, {"indicator", "gbar", json()}}},
        {"$C1",
         {title,
          {"icon1", "pixmap", json()},
          {"icon2", "pixmap", json()},
          {"indicator1", "bar", json()},
          {"indicator2", "bar", json()}}},
    };
    const auto found = layouts.find(id);
    return found == layouts.end() ? std::vector<ShownItem>() : found->second;
}

// The items of a custom layout's JSON that a host draws: each with a key of its own and a type
// it knows.
std::vector<ShownItem> itemsOfLayout(const json& layout) {
    // Items of any other type are skipped.
    static const std::set<std::string> kTypes = {"text", "pixmap", "bar", "gbar"};
    std::vector<ShownItem> items;
    const auto list = layout.is_object() ? layout.find("items") : layout.end();
    // A failed json::parse (exceptions off) gives a discarded value, which is not an object, so
    // bad text also ends here with no items.
    if (!layout.is_object() || list == layout.end() || !list->is_array()) {
        return items;
    }
    for (const json& item : *list) {
        if (!item.is_object()) {
            continue;
        }
        const std::string key = textOf(item, "key");
        const std::string type = textOf(item, "type");
        // When keys repeat, the first item with that key wins; later items with the same key and
        // items with an empty key are dropped.
        const bool known = std::any_of(items.begin(), items.end(),
                                       [&key](const ShownItem& each) { return each.key == key; });
        if (!key.empty() && !known && kTypes.count(type) != 0) {
            // An item without a "value" member starts as null.
            items.push_back({key, type, item.value("value", json())});
        }
    }
    return items;
}
} // namespace

std::string ShownContext::shownText() const {
    // A key's shown text is its title, so titles set on a dial are never shown.
    if (!isDial) {
        return title;
    }
    std::vector<std::string> lines;
    for (const ShownItem& item : items) {
        if (item.type == "text") {
            lines.push_back(textOfValue(item.value));
        }
    }
    // Only trailing empty lines are trimmed; empty lines in the middle stay, so "A", "", "B", ""
    // gives "A\n\nB".
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        text += (i == 0 ? "" : "\n") + lines[i];
    }
    return text;
}

ShownChange ShownContexts::appear(const std::string& context, const std::string& device, bool isDial) {
    // operator[] reuses an existing entry, keeping its title, image and layout from before.
    ShownContext& shown = contexts_[context];
    shown.device = device;
    shown.isDial = isDial;
    // A key gets no layout, so its items stay empty and its change is zero.
    return isDial ? showLayout(shown, encoderLayout_) : ShownChange();
}

void ShownContexts::disappear(const std::string& context) {
    // Erasing a context that is not present does nothing.
    contexts_.erase(context);
}

const ShownContext* ShownContexts::find(const std::string& context) const {
    const auto found = contexts_.find(context);
    // The pointer stays valid until this context is erased; std::map does not move other elements
    // on insert or erase.
    return found == contexts_.end() ? nullptr : &found->second;
}

ShownChange ShownContexts::apply(const json& request) {
    if (!request.is_object()) {
        return {};
    }
    const auto found = contexts_.find(textOf(request, "context"));
    const auto payload = request.find("payload");
    // A request that is not an object, names an unknown context, or has no object payload changes
    // nothing.
    if (found == contexts_.end() || payload == request.end() || !payload->is_object()) {
        return {};
    }
    ShownContext& shown = found->second;
    const std::string event = textOf(request, "event");
    if (event == "setTitle") {
        shown.title = textOf(*payload, "title");
    } else if (event == "setImage") {
        shown.image = imageOfData(textOf(*payload, "image"));
    } else if (event == "setFeedback") {
        ShownChange change;
        change.droppedFeedback = applyFeedback(shown, *payload);
        return change;
    } else if (event == "setFeedbackLayout") {
        // The path is recorded for keys too, but only a dial redraws from it.
        shown.layout = textOf(*payload, "layout");
        if (shown.isDial) {
            return showLayout(shown, shown.layout);
        }
    }
    return {};
}

bool ShownContexts::readLayout(const std::string& layout, std::vector<ShownItem>& items) const {
    // The items are cleared first, so a refused layout leaves the dial with no items.
    items.clear();
    // A name starting with "$" is looked up among the built-in layouts and is never refused, even
    // if the id is unknown.
    if (layout.rfind('$', 0) == 0) {
        items = builtInLayout(layout);
        return true;
    }
    std::string text;
    // A file that cannot be read, or whose text dialLayoutRefusal answers with a non-empty reason,
    // refuses the layout.
    if (!readBytes(folder_ + "/" + layout, text) || !dialLayoutRefusal(text).empty()) {
        return false;
    }
    items = itemsOfLayout(json::parse(text, nullptr, false));
    return true;
}

// A new layout is drawn from its own values: what feedback set on the old one is gone.
ShownChange ShownContexts::showLayout(ShownContext& shown, const std::string& layout) const {
    // A refused layout counts 1 and leaves no items, so the image recomputes to "none".
    ShownChange change;
    change.refusedLayouts = readLayout(layout, shown.items) ? 0 : 1;
    shown.image = imageOfItems(shown.items);
    return change;
}

// Each member sets the item of its key: its value, or an object of properties with "value".
size_t ShownContexts::applyFeedback(ShownContext& shown, const json& payload) const {
    size_t dropped = 0;
    bool pictureChanged = false;
    // When the layout was refused, the items are empty and every member counts as dropped.
    for (const auto& [key, value] : payload.items()) {
        const auto item = std::find_if(shown.items.begin(), shown.items.end(),
                                       [&key = key](const ShownItem& each) { return each.key == key; });
        if (item == shown.items.end()) {
            ++dropped;
            continue;
        }
        if (!value.is_object()) {
            item->value = value;
        } else if (value.contains("value")) {
            item->value = value["value"];
        }
        pictureChanged = pictureChanged || item->type == "pixmap";
    }
    // Only a touched pixmap can change the image, so feedback that touches text items alone keeps
    // it.
    if (pictureChanged) {
        shown.image = imageOfItems(shown.items);
    }
    return dropped;
}

// An empty image puts the action's own icon back; otherwise a data URL with Base64 bytes.
std::string ShownContexts::imageOfData(const std::string& image) const {
    if (image.empty()) {
        return "default";
    }
    const size_t comma = image.find(',');
    std::string bytes;
    // Only the text after the first comma is decoded and the header is not checked; for example,
    // "x,abc" decodes "abc". A missing comma, or a non-empty error from base64Decode, gives
    // "invalid".
    if (comma == std::string::npos || !base64Decode(image.substr(comma + 1), bytes).empty()) {
        return "invalid";
    }
    return "md5:" + md5Hex(bytes);
}

std::string ShownContexts::imageOfIcon(const std::string& icon) const {
    if (icon == kDefaultIcon) {
        return "default";
    }
    if (icon.rfind("data:", 0) == 0) {
        return imageOfData(icon);
    }
    std::string bytes;
    // The file is read at the time of the call, so an absent file gives "missing " followed by the
    // icon name.
    return readBytes(folder_ + "/" + icon, bytes) ? "md5:" + md5Hex(bytes) : "missing " + icon;
}

std::string ShownContexts::imageOfItems(const std::vector<ShownItem>& items) const {
    const auto picture =
        std::find_if(items.begin(), items.end(), [](const ShownItem& item) { return item.type == "pixmap"; });
    // Only the first pixmap item counts: if it is empty, the image is "none" even when a later
    // pixmap holds a value.
    if (picture == items.end() || !picture->value.is_string() || picture->value.get<std::string>().empty()) {
        return "none";
    }
    return imageOfIcon(picture->value.get<std::string>());
}
