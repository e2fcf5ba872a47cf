#pragma once
#include "plugin/base/JsonTextWriter.h"
#include "plugin/model/NumberedList.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <utility>

// The list conventions of the keypad configuration parts.
//
// Error text: a reader appends a sub-reader's non-empty text followed by one "\n".
// Indexed list: an object with the members "0", "1", ...; read position by position, a gap
// giving an item in its default state; written from null, so an empty list stays null.
// Member list: the members present, in the numeric order of their names.
// Both readers ignore names that are not positions and report positions above the cap, naming
// the list by `listName`.

inline void appendPartError(std::string& error, const std::string& text) {
    if (!text.empty()) {
        error += text;
        error += '\n';
    }
}

// readItem(item, value) -> error text; a fresh Item is read for every position.
template <typename Item, typename List, typename ReadItem>
void readIndexedList(const nlohmann::json& value, const char* listName, List& items, std::string& error,
                     ReadItem readItem) {
    const NumberedList list(value, listName);
    items.reserve(items.size() + list.positionCount()); // one allocation, not one per growth
    for (std::size_t position = 0; position < list.positionCount(); ++position) {
        Item item;
        appendPartError(error, readItem(item, list.at(position)));
        items.push_back(std::move(item));
    }
    error += list.report();
}

template <typename Item, typename List, typename ReadItem>
void readMemberList(const nlohmann::json& value, const char* listName, List& items, std::string& error,
                    ReadItem readItem) {
    const NumberedList list(value, listName);
    items.reserve(items.size() + list.entries().size());
    for (const NumberedList::Entry& entry : list.entries()) {
        Item item;
        appendPartError(error, readItem(item, *entry.value));
        items.push_back(std::move(item));
    }
    error += list.report();
}

// Visits the members present in numeric order, readEntry(value); each run of positions missing
// before a member adds one "[WARNING] " line naming the list, and later members are still read.
template <typename ReadEntry>
void readListSkippingGaps(const nlohmann::json& value, const char* listName, std::string& error,
                          ReadEntry readEntry) {
    const NumberedList list(value, listName);
    std::size_t expected = 0;
    for (const NumberedList::Entry& entry : list.entries()) {
        if (entry.index == expected + 1)
            error += "[WARNING] Missing entry " + std::to_string(expected) + " of \"" + listName + "\"\n";
        else if (entry.index > expected)
            error += "[WARNING] Missing entries " + std::to_string(expected) + " to " +
                     std::to_string(entry.index - 1) + " of \"" + listName + "\"\n";
        expected = entry.index + 1;
        readEntry(*entry.value);
    }
    error += list.report();
}

// writeItem(item) -> JSON value; null for an empty list.
template <typename List, typename WriteItem>
nlohmann::json writeIndexedList(List& items, WriteItem writeItem) {
    nlohmann::json list;
    std::size_t position = 0;
    for (auto& item : items)
        list[std::to_string(position++)] = writeItem(item);
    return list;
}

// The same list straight as text, writeItem(writer, item) writing each item; null for an empty list.
template <typename List, typename WriteItem>
void writeIndexedListText(JsonTextWriter& writer, List& items, WriteItem writeItem) {
    if (items.empty()) {
        writer.null();
        return;
    }
    writer.beginObject();
    forEachPositionInNameOrder(items.size(), [&](std::size_t position) {
        writer.indexKey(position);
        writeItem(writer, items[position]);
    });
    writer.endObject();
}
