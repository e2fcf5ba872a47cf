#pragma once
#include "plugin/devices/xtouch/XTouchConfiguration.h"

#include <string>
#include <vector>

class XTouchDevice;
class XTouchManager;
struct XTouchActivity;

// What the X-Touch Mini editor's buttons do to a configuration, callable without drawing a frame.
// Main thread only, like the per-frame update that reads the same records.

enum XTouchEditorList { kXTouchNoInput = 0, kXTouchEncoders = 1, kXTouchSliders = 2, kXTouchButtons = 3 };

// The window's choice: unit 0 none, else device index + 1; the control within the input type.
struct XTouchSelection {
    int unit = 0;
    int inputType = kXTouchEncoders;
    int control = 0;
};

// How many controls the input type has (0 for none).
int xtouchControlCount(int inputType);
// The last operated control becomes the selection when Activity is on and it names an encoder,
// slider or button inside its list on a device of the list; anything else changes nothing.
bool applyXTouchActivity(XTouchSelection& selection, const XTouchActivity& activity, int deviceCount,
                         bool activityOn);

// The editor's clipboards. Copying an encoder in Dual Mode keeps its own copy of the push button,
// so a later "Copy Button" does not change what "Paste Encoder" writes.
struct XTouchClipboards {
    XTouchDualEncoder encoder;
    XTouchButton encoderPushButton;
    XTouchButton button;
    XTouchSlider slider;
};

bool dualEncoderHasContent(const XTouchDualEncoder& dual);
void copyDualEncoder(const XTouchConfiguration& configuration, int encoder, XTouchClipboards& clipboards);
void pasteDualEncoder(XTouchConfiguration& configuration, int encoder, const XTouchClipboards& clipboards);
void copyButton(const XTouchConfiguration& configuration, int button, XTouchClipboards& clipboards);
void pasteButton(XTouchConfiguration& configuration, int button, const XTouchClipboards& clipboards);
void copySlider(const XTouchConfiguration& configuration, int slider, XTouchClipboards& clipboards);
void pasteSlider(XTouchConfiguration& configuration, int slider, const XTouchClipboards& clipboards);

// "CLR": a Button Mode 2 encoder first empties its push button's long-press list.
void clearDualEncoder(XTouchConfiguration& configuration, int encoder);
void clearSlider(XTouchConfiguration& configuration, int slider);
void clearButton(XTouchConfiguration& configuration, int button);

void setDualMode(XTouchConfiguration& configuration, int encoder, bool on);
// Another mode empties the push button's long-press list (one empty command for mode 2); the mode
// in force changes nothing.
void setButtonMode(XTouchConfiguration& configuration, int encoder, int mode);
void addEncoder(XTouchDualEncoder& dual);
// Positions 0 and 1 stay; the active encoder falls back to 0 when it left the list.
bool deleteEncoder(XTouchDualEncoder& dual, int position);
void setEncoderUseDataref(XTouchEncoder& encoder, bool on);
void setButtonUseDataref(XTouchButton& button, bool on);
void setLongPressMode(XTouchButton& button, bool on);

enum class XTouchDropResult { kSwapped, kIgnored, kEncoderSwapButton };
// A drop swaps two whole records of the list it lands on, when it was dragged from that same
// list (unit and input type) and both indices lie in it. Encoder swap buttons refuse.
XTouchDropResult dropXTouchControl(XTouchConfiguration& configuration, const XTouchSelection& dragSource,
                                   int sourceIndex, const XTouchSelection& dropTarget, int targetIndex);

// Names typed or pasted: at most 199 bytes, cut on a UTF-8 boundary.
void setCommandName(XTouchCommand& command, const std::string& name);
void setSystemCommand(XTouchCommand& command, bool on);
void setClockwiseCommand(XTouchEncoder& encoder, const std::string& name);
void setCounterclockwiseCommand(XTouchEncoder& encoder, const std::string& name);
bool commandShowsInvalid(const XTouchCommand& command);
void addCommand(std::vector<XTouchCommand>& commands);

// An array index outside 0 to size - 1 becomes 0.
int clampedArrayIndex(int typed, int arraySize);

struct XTouchStatusSign {
    std::string text;
    bool warning = false;
    friend bool operator==(const XTouchStatusSign& a, const XTouchStatusSign& b) {
        return a.text == b.text && a.warning == b.warning;
    }
};
// The signs after an encoder's dataref field, in the order they are drawn.
std::vector<XTouchStatusSign> encoderDatarefSigns(const NewDataRef& dataref);

// Import into the device chosen when "Import" was pressed (only its address is compared, it may
// be gone); false with a "[WARNING] " line when it is no longer in the list, else the import's result.
// Import and Undo Import replace the configuration held buttons were pressed in: every device lets
// go of what it holds first, as a reload does, so a release later runs nothing.
bool importIntoDevice(XTouchManager* manager, const XTouchDevice* chosen, const std::string& path);
void undoDeviceImport(XTouchManager* manager, XTouchDevice& device);

// A text from a file or the clipboard as an ImGui field may hold it.
std::string xtouchFieldText(const std::string& text);
