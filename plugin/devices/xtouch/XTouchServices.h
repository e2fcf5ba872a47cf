#pragma once
#include <functional>
#include <string>

class NewDataRef;

// What the X-Touch Mini asks of the plugin's top: the typed number written to a button's numeric
// dataref, and whether the X-Touch Mini editor window exists. The top installs the answers at
// start; until then a button's numeric entry does nothing and there is no editor.
struct XTouchServices {
    std::function<void(NewDataRef& dataref, const std::string& typedText)> applyNumericInput;
    std::function<bool()> editorExists;
};

void setXTouchServices(XTouchServices services);
const XTouchServices& xtouchServices();
