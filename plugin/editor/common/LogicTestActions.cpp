#include "plugin/editor/common/LogicTestActions.h"

#include "plugin/editor/common/ListDragDrop.h"
#include "plugin/model/ConditionsBase.h"
#include "plugin/model/LogicTest.h"

#include <cstring>

bool dropLogicTest(ConditionsBase& set, const void* payload, std::size_t size, uint32_t generation,
                   int target) {
    if (!acceptsListDrop(payload, size, &set, generation, set.itemCount(), target)) {
        return false;
    }
    ListDragPayload dragged;
    std::memcpy(&dragged, payload, sizeof dragged);
    set.swapItems(dragged.index, target);
    return true;
}

void chooseLogicTestItem(ConditionsBase& set, int index, bool& autoSelect) {
    if (index < 0 || index >= set.itemCount()) {
        return;
    }
    set.selectedIndex = index;
    autoSelect = false;
}

void setDataSourceOverride(LogicTest& test, bool overrideSource) {
    test.overrideDataSource = overrideSource;
    if (!overrideSource) {
        test.dataSource().reset();
    }
}

int logicTestTypeChoices(bool allowClickTypes) {
    return allowClickTypes ? LogicTest::kTypeCount : LogicTest::kAlwaysTrue + 1;
}

bool usesCompareValue(int type) {
    return type >= LogicTest::kEqual && type <= LogicTest::kRange;
}

bool logicTestSourceValid(LogicTest& test, ExpressiveDataref& logicDataref) {
    return test.overrideDataSource ? test.dataSource().isValid() : logicDataref.isValid();
}
