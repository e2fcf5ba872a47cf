#include "plugin/editor/common/KeyPadUtilities.h"

#include "plugin/model/ConditionsBase.h"
#include "plugin/model/ExpressiveDataref.h"
#include "plugin/model/LogicTest.h"

void KeyPadUtilities::drawLogicTestList(std::vector<LogicTest*>& tests, ConditionsBase& set,
                                        ExpressiveDataref& logicDataref) {
    (void)tests;
    (void)set;
    (void)logicDataref;
}

bool KeyPadUtilities::drawLogicTestEditor(LogicTest& test, ExpressiveDataref& logicDataref,
                                          bool allowClickTypes) {
    (void)test;
    (void)logicDataref;
    (void)allowClickTypes;
    return false;
}

void KeyPadUtilities::drawDataSourceView() {}
