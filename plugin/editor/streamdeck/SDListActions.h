#pragma once
#include "plugin/streamdeck/SDConfiguration.h"

#include <string>
#include <vector>

class StreamDeckManager;

// What the "Definition List" tab and the Selected Append view do to the Stream Deck document,
// apart from drawing. Every operation that changes a definition rebuilds the name maps; a press
// of a definition it touches goes on from its own record to its release. Main thread only.

// The SD_DEF_LIST_SORT_BY setting's values.
enum SDListSortBy { kSDSortByIndex = 0, kSDSortByFunctionName = 1, kSDSortByTag = 2 };

struct SDListFilter {
    bool showDefined = true;
    bool showUndefined = false;
    std::string text; // case-insensitive, on Name, Comments and Tag
};

// ---- the Definition List ----
// The indexes of the rows shown, in their order: the sort texts compared byte-wise, equal texts
// in index order. An unknown sort choice sorts by index.
std::vector<int> definitionListKeyRows(const SDConfiguration& document, const SDListFilter& filter,
                                       int sortBy);
std::vector<int> definitionListMultiEncoderRows(const SDConfiguration& document, const SDListFilter& filter,
                                                int sortBy);

// Moves definition source to position target, those between shifting one place towards
// source. False, and nothing changed, unless both are indexes of the list and differ.
bool moveKey(SDConfiguration& document, int source, int target);
bool moveMultiEncoder(SDConfiguration& document, int source, int target);

// "Go To": the definition becomes the selection and its editing tab comes to the front.
void goToKey(StreamDeckManager& manager, int index);
void goToMultiEncoder(StreamDeckManager& manager, int index);

// "Clear": the key emptied in place (a dial's: SDEncoderEditActions.h).
void clearKey(SDConfiguration& document, int index);

// The index the name maps give to this definition's Name when that is another definition's;
// -1 for an unnamed or first-named key (a dial's: SDEncoderEditActions.h).
int duplicateKeyIndex(const SDConfiguration& document, int index);

// ---- Selected Append: copies from the append source into the document ----
// The source's definitions with content whose Name or Comments hold the filter text, in index
// order; its expressive commands with a Name, in list order.
std::vector<int> appendSourceKeyRows(const SDConfiguration& source, const std::string& filter);
std::vector<int> appendSourceMultiEncoderRows(const SDConfiguration& source, const std::string& filter);
std::vector<ExpressiveCommand*> appendSourceExpressiveCommands(SDConfiguration& source,
                                                               const std::string& filter);

// The first definition of the document without content; -1 when all are in use.
int firstFreeKey(const SDConfiguration& document);
int firstFreeMultiEncoder(const SDConfiguration& document);

// "Append" (asNew false) and "Append New" (the copy named "New " + Name): the source definition
// copied into the first free one, then emptied in the source. Answers the index it went to;
// -1 after the "No Free Slots" box, nothing changed.
int appendKeyFromSource(SDConfiguration& document, SDConfiguration& source, int sourceIndex, bool asNew);
int appendMultiEncoderFromSource(SDConfiguration& document, SDConfiguration& source, int sourceIndex,
                                 bool asNew);
// "Replace": the source definition copied over the document's one of the same Name, then emptied
// in the source. False, nothing changed, when the document has none of that Name.
bool replaceKeyFromSource(SDConfiguration& document, SDConfiguration& source, int sourceIndex);
bool replaceMultiEncoderFromSource(SDConfiguration& document, SDConfiguration& source, int sourceIndex);

// The document's first expressive command of exactly that Name, or null.
ExpressiveCommand* findExpressiveCommand(SDConfiguration& document, const std::string& name);
// A copy at the end of the document's list ("New " + Name with asNew); the source emptied.
void appendExpressiveCommandFromSource(SDConfiguration& document, ExpressiveCommand& sourceCommand,
                                       bool asNew);
// Over the first document command of the same Name; false, nothing changed, when none has it.
bool replaceExpressiveCommandFromSource(SDConfiguration& document, ExpressiveCommand& sourceCommand);

// Whether the document's definition of the source one's Name has the same fingerprint.
bool keyIsIdentical(const SDConfiguration& document, const SDConfiguration& source, int sourceIndex);
bool multiEncoderIsIdentical(const SDConfiguration& document, const SDConfiguration& source, int sourceIndex);
bool expressiveCommandIsIdentical(SDConfiguration& document, const ExpressiveCommand& sourceCommand);
