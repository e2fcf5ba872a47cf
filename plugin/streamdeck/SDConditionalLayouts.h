#pragma once
#include "plugin/model/ConditionsBase.h"
#include "plugin/model/ExpressiveDataref.h"
#include "plugin/model/LogicTest.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

// One touch-strip layout of a dial: the layout's JSON text, its UUID (the MD5 of the text, empty
// for an empty text) and the test that chooses it.
struct SDLayoutItem {
    // Shorter layout texts are not worth keeping: they are neither read nor written.
    static constexpr std::size_t kShortestLayoutText = 3;

    // Call after every change of layoutText.
    void updateUuid();

    // "BASE64" and "Logic Test". A "BASE64" that does not decode is reported.
    std::string fromJson(const nlohmann::json& value);
    nlohmann::json toJson();

    std::string layoutText;
    std::string uuid;
    LogicTest logicTest;
};

// The layouts of a dial chosen by logic, and the default used when none is chosen.
class SDConditionalLayouts : public ConditionalSet<SDLayoutItem> {
  public:
    std::string getAddLabel() const override { return "Add Layout"; }
    // A new item, selected: Always True in an empty set, else Equal "1".
    void addPendingItem() override;
    // Items gone, default item emptied, selection 0, no pending add.
    void clear();

    // Clears the set and appends one item per member; only listed items are stored (null when
    // there are none).
    std::string fromJson(const nlohmann::json& value);
    nlohmann::json toJson();

    // The first item chosen by its test (every item when the logic dataref is not valid), else
    // the default item.
    SDLayoutItem& getActiveLayout(ExpressiveDataref& logic);

    SDLayoutItem defaultItem;
};
