#pragma once
#include <functional>
#include <string>

class ExpressiveCommand;

// What the key model asks of the plugin's other parts (numbers of the plugin's own datarefs,
// program start, speech, the editors' visibility). Those parts install their answers at start-up; an
// answer left empty falls back to the plain default named with it.
struct KeyModelServices {
    // An editor window is shown, so logic tests write their descriptions. Default: false.
    std::function<bool()> isEditorOpen;
    // The Virtual_Click_Area bits of the last virtual keypad click. Default: 0.
    std::function<int()> virtualClickArea;
    // Custom string 0..49. Default: the plugin's dataref "QNT/Tovenal/custom_string_<n>".
    std::function<std::string(int index)> customString;
    // Starts the program of a System command. Default: the line split into arguments and
    // started without a shell; a failure is logged.
    std::function<void(const std::string& commandLine)> runProgram;
    // The expressive command of that exact name, or null. Default: the current keypad
    // configuration's list.
    std::function<ExpressiveCommand*(const std::string& name)> findExpressiveCommand;
    // A command set's static speech after a press that ran something, said later in the frame.
    // Default: nothing is said.
    std::function<void(const std::string& text)> speakLater;
};

void setKeyModelServices(KeyModelServices services);

bool editorWantsDescriptions();
int currentClickArea();
std::string customStringText(int index);
void startSystemCommand(const std::string& commandLine);
ExpressiveCommand* lookUpExpressiveCommand(const std::string& name);
void speakLater(const std::string& text);
