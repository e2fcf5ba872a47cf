#pragma once
#include <cstddef>
#include <iterator>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The bookkeeping of a bounded cache: the keys kept, each with its cost, in the order they were
// used, and which key each context shows. Those used least lately go first when the cost passes
// the bound, but never one a context shows, nor the last one used. The owner keeps what the keys
// stand for (texts, files) and drops it as told.
template <typename Key> class LeastRecentlyUsed {
  public:
    // Keeps the key at that cost (a key kept already takes the new cost), as used now.
    void keep(const Key& key, size_t cost) {
        forget(key);
        entries[key] = Entry{cost, uses.insert(uses.end(), key)};
        total += cost;
    }

    // Marks the key as used now; false when it is not kept.
    bool use(const Key& key) {
        const auto found = entries.find(key);
        if (found == entries.end()) {
            return false;
        }
        uses.erase(found->second.use);
        found->second.use = uses.insert(uses.end(), key);
        return true;
    }

    bool contains(const Key& key) const { return entries.count(key) != 0; }

    void forget(const Key& key) {
        const auto found = entries.find(key);
        if (found == entries.end()) {
            return;
        }
        total -= found->second.cost;
        uses.erase(found->second.use);
        entries.erase(found);
    }

    // The keys to forget, least used lately first, to bring the cost down to maxCost as far as the
    // shown and the last used allow.
    std::vector<Key> beyond(size_t maxCost) const {
        std::vector<Key> dropped;
        size_t left = total;
        for (auto next = uses.begin(); left > maxCost && next != uses.end() && std::next(next) != uses.end();
             ++next) {
            if (!isShown(*next)) {
                dropped.push_back(*next);
                left -= entries.at(*next).cost;
            }
        }
        return dropped;
    }

    std::vector<Key> keys() const { return std::vector<Key>(uses.begin(), uses.end()); }
    size_t cost() const { return total; }

    // The context shows that key now; returns the key it showed before, when another.
    std::optional<Key> show(const std::string& context, const Key& key) {
        const auto found = shown.find(context);
        if (found != shown.end() && found->second == key) {
            return std::nullopt;
        }
        std::optional<Key> before = hide(context);
        shown[context] = key;
        return before;
    }

    // The context shows none of these keys now; returns the key it showed, if any.
    std::optional<Key> hide(const std::string& context) {
        const auto found = shown.find(context);
        if (found == shown.end()) {
            return std::nullopt;
        }
        const Key key = found->second;
        shown.erase(found);
        return key;
    }

    bool isShown(const Key& key) const {
        for (const auto& [context, shownKey] : shown) {
            if (shownKey == key) {
                return true;
            }
        }
        return false;
    }

  private:
    struct Entry {
        size_t cost = 0;
        typename std::list<Key>::iterator use;
    };

    std::map<Key, Entry> entries;
    std::list<Key> uses; // the least used lately first
    size_t total = 0;
    std::map<std::string, Key> shown; // context -> key
};
