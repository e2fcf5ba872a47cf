#pragma once
#include <list>
#include <string>
#include <vector>

class ExpressiveCommand;
class ExpressiveDataref;
class KeyPadColorSet;
class KeyPadConditionalCommandSet;
class KeyPadKey;
class KeyPadKeyConditionalLines;
class NewDataRef;
struct KeyCommand;

// The rows of the cross-reference report: every command and dataref a configuration names, with
// where it is used. The keypad, Stream Deck and X-Touch collectors build them with the
// operations below and hand the list to writeCrossReferenceFile.

enum CrossReferenceType {
    kCrossReferenceCommand = 0,
    kCrossReferenceSystemCommand = 1,
    kCrossReferenceExpressiveCommand = 2,
    kCrossReferenceDataref = 3,
    kCrossReferenceExpressiveDataref = 4,
};

enum CrossReferenceLocationType {
    kLocationXKeyKey = 0,
    kLocationKey = 1,
    kLocationButton = 2,
    kLocationSlider = 3,
    kLocationEncoder = 4,
    kLocationExpressiveCommand = 5,
    kLocationFormula = 6,
};

struct CrossReferenceRow {
    std::string reference; // the command or dataref name
    int type = kCrossReferenceCommand;
    int locationType = kLocationXKeyKey;
    int arrayIndex = -1;    // -1: not an array element
    int locationIndex = -1; // key, encoder, slider or button number; -1: none
    int locationUnit = -1;  // keypad unit or X-Touch device number; -1: none
    bool shifted = false;   // shift layer 1, or X-Touch layer B
    std::string locationName;
    std::string context; // what the reference does there
};

using CrossReferenceRows = std::vector<CrossReferenceRow>;

// Each add operation appends copies of the template with only the fields it names changed.

// A named dataref: one Dataref row (with its index when it is an array). Else the variables of
// its expression: one Expressive Dataref row each, Context + " Expression Variable: " + name.
void addDatarefCrossReference(CrossReferenceRows& rows, const ExpressiveDataref& dataref,
                              const CrossReferenceRow& templateRow);
// A named dataref fills the row's Reference, Type and array index and gives true; nothing is
// appended.
bool fillDatarefCrossReference(const NewDataRef& dataref, CrossReferenceRow& row);
// A named command: one Command, System Command or Expressive Command row by its mode.
void addCommandCrossReference(CrossReferenceRows& rows, const KeyCommand& command,
                              const CrossReferenceRow& templateRow);
void addCommandSetCrossReferences(CrossReferenceRows& rows, const std::vector<KeyCommand>& commands,
                                  const CrossReferenceRow& templateRow);
// The data sources of the items whose test overrides them.
void addColorSetCrossReferences(CrossReferenceRows& rows, const KeyPadColorSet& colors,
                                const CrossReferenceRow& templateRow);
// Overridden data sources (Context + "Command Logic Test Data Source Override", no blank), then
// "Short Press Command" and "Long Press Command" rows of every item.
void addConditionalCommandCrossReferences(CrossReferenceRows& rows, const KeyPadConditionalCommandSet& set,
                                          const CrossReferenceRow& templateRow);
// Overridden data sources, then the datarefs of Numeric Data and Substring segments.
void addConditionalLinesCrossReferences(CrossReferenceRows& rows, const KeyPadKeyConditionalLines& labels,
                                        const CrossReferenceRow& templateRow);
// One Dataref row per variable of every command, without unit, index or layer.
void addExpressiveCommandCrossReferences(CrossReferenceRows& rows,
                                         const std::vector<ExpressiveCommand>& commands);
void addExpressiveCommandCrossReferences(CrossReferenceRows& rows,
                                         const std::list<ExpressiveCommand>& commands);
// Every reference of one X-keys key; the template brings the key's unit, number and layer.
void addKeyCrossReferenceRows(CrossReferenceRows& rows, const KeyPadKey& key,
                              const CrossReferenceRow& templateRow);
