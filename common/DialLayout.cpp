/*
 * Decides whether a dial touch-strip layout would be refused, returning the first reason found as
 * readable text, or an empty string when it would be drawn. The text form is parsed without
 * exceptions. The object is then checked for an "items" array and a text "id". Each item is
 * checked in turn by itemRefusal, which tests in order that it is an object, then its key, its
 * type, a numeric value for bars, and its rect. Member values quoted in a reason are cut to 60
 * characters by shortText.
 */
#include "common/DialLayout.h"

#include <cstdint>
#include <set>

using nlohmann::json;

namespace {
bool isItemType(const json& type) {
    static const std::set<std::string> kTypes = {"text", "pixmap", "bar", "gbar"};
    return type.is_string() && kTypes.count(type.get<std::string>()) != 0;
}

bool isBar(const std::string& type) {
    return type == "bar" || type == "gbar";
}

// A whole number from 0 to the limit.
bool isCoordinate(const json& value, int64_t limit) {
    // Non-negative numbers parsed from text are held as unsigned, so they are compared as
    // uint64_t. Fractional numbers fail is_number_integer and are refused.
    if (value.is_number_unsigned()) {
        return value.get<uint64_t>() <= static_cast<uint64_t>(limit);
    }
    return value.is_number_integer() && value.get<int64_t>() >= 0 && value.get<int64_t>() <= limit;
}

// [x, y, width, height], all whole numbers, the rectangle inside the strip.
bool isRectInStrip(const json& rect) {
    if (!rect.is_array() || rect.size() != 4) {
        return false;
    }
    for (size_t i = 0; i < 4; ++i) {
        if (!isCoordinate(rect[i], i % 2 == 0 ? kDialStripWidth : kDialStripHeight)) {
            return false;
        }
    }
    // Each field already lies within its own bound, so these sums cannot overflow. [150, 0, 60,
    // 100] fails because 150 + 60 = 210 passes the 200-pixel width.
    return rect[0].get<int64_t>() + rect[2].get<int64_t>() <= kDialStripWidth &&
           rect[1].get<int64_t>() + rect[3].get<int64_t>() <= kDialStripHeight;
}

// A member as written, cut short: a log line names it, whatever its size.
std::string shortText(const json& value) {
    constexpr size_t kLongest = 60;
    // The replace handler keeps dump from throwing when a string holds invalid UTF-8.
    const std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    return text.size() <= kLongest ? text : text.substr(0, kLongest) + "...";
}

std::string itemName(size_t index, const json& item) {
    const auto key = item.find("key");
    std::string name = "item " + std::to_string(index);
    if (key != item.end() && key->is_string()) {
        name += " (" + shortText(*key) + ")";
    }
    return name;
}

std::string itemRefusal(size_t index, const json& item) {
    if (!item.is_object()) {
        return "item " + std::to_string(index) + " is not an object";
    }
    const auto key = item.find("key");
    if (key == item.end() || !key->is_string()) {
        return "item " + std::to_string(index) + " has the key " +
               (key == item.end() ? "none" : shortText(*key)) + ", not a text naming it";
    }
    const auto type = item.find("type");
    if (type == item.end() || !isItemType(*type)) {
        return itemName(index, item) + " has the type " + (type == item.end() ? "none" : shortText(*type)) +
               ", not text, pixmap, bar or gbar";
    }
    const auto value = item.find("value");
    // Only bars need a value; a text or pixmap item without one passes.
    if (isBar(type->get<std::string>()) && (value == item.end() || !value->is_number())) {
        return itemName(index, item) + " is a " + type->get<std::string>() + " without a numeric \"value\"";
    }
    const auto rect = item.find("rect");
    if (rect == item.end() || !isRectInStrip(*rect)) {
        return itemName(index, item) + " has the rect " + (rect == item.end() ? "none" : shortText(*rect)) +
               ", not four whole numbers [x, y, width, height] inside the " + std::to_string(kDialStripWidth) +
               " x " + std::to_string(kDialStripHeight) + " strip";
    }
    return {};
}
} // namespace

std::string dialLayoutRefusal(const json& layout) {
    // find is called only on objects. Anything else takes end() and fails the check below on its
    // first clause.
    const auto items = layout.is_object() ? layout.find("items") : layout.end();
    if (!layout.is_object() || items == layout.end() || !items->is_array()) {
        return "it is no JSON object with a list of \"items\"";
    }
    const auto id = layout.find("id");
    if (id == layout.end() || !id->is_string()) {
        return "it has the id " + (id == layout.end() ? std::string("none") : shortText(*id)) +
               ", not a text naming the layout";
    }
    for (size_t i = 0; i < items->size(); ++i) {
        // The first faulty item ends the check, since one faulty item refuses the whole layout.
        if (std::string refusal = itemRefusal(i, (*items)[i]); !refusal.empty()) {
            return refusal;
        }
    }
    return {};
}

std::string dialLayoutRefusal(const std::string& text) {
    // With exceptions off, a parse error yields a discarded value instead of throwing.
    const json layout = json::parse(text, nullptr, false);
    return layout.is_discarded() ? "it is not JSON" : dialLayoutRefusal(layout);
}
