#include "plugin/editor/streamdeck/SDNameRules.h"

PrefixRule keepFunctionNamePrefix(std::string& name, std::string& prefix) {
    if (prefix.empty()) {
        return PrefixRule::kUnchanged;
    }
    if (name == prefix) {
        name.clear();
        prefix.clear();
        return PrefixRule::kBothEmptied;
    }
    if (name.compare(0, prefix.size(), prefix) != 0) {
        prefix.clear();
        return PrefixRule::kPrefixDropped;
    }
    return PrefixRule::kUnchanged;
}

bool offersAddPrefix(const std::string& name, const std::string& prefix, const std::string& documentPrefix) {
    return !documentPrefix.empty() && prefix.empty() && !name.empty();
}

void addDocumentPrefix(std::string& name, std::string& prefix, const std::string& documentPrefix) {
    name = documentPrefix + name;
    prefix = documentPrefix;
}

std::string pastedName(const std::string& copiedName) {
    return copiedName + " Copy";
}
