#pragma once
#include "plugin/model/KeyPadConfiguration.h"
#include "plugin/model/NumericDataref.h"

#include <string>

// The legacy key file "X-Keys_<aircraft>.csv": one key a line (unit, shift, key number, logic
// dataref, LED and command conditions, commands, speech, numeric dataref, font, colours, label,
// unit name), "--" and "##" comments, and "#INCLUDE name" lines that read a file of the plugin's
// include folder at that point, nested up to 9 deep; a file already being read further up the
// chain of includes is not read again (an "[ERROR] " line says so). One load reads at most 1000
// files through include lines; the include lines beyond are reported and not read. The problem
// lines of a file and its includes stop after a screenful, and one line counts the rest.

// Reads the file into the configuration's keys; a key line replaces its whole key, other keys
// stay. Returns -1 when an "[ERROR] " line was logged, else the number of keys named. `wholeTree`,
// when given, is set false when include files that are there were not read (the read limit, the
// nesting depth, or a file that cannot be read): the keys read are then only part of the file's.
int loadLegacyXKeysCsv(KeyPadConfiguration& configuration, const std::string& path,
                       bool* wholeTree = nullptr);
// The same for the text of a file at path, read elsewhere (its include lines still read files).
int loadLegacyXKeysCsvText(KeyPadConfiguration& configuration, std::string text, const std::string& path);

// "master;slave;...": binds the master (its Increment Mode None) and appends each slave, which
// must be writable. On an error the numeric dataref is reset and the error text returned.
std::string bindLegacyNumericList(NumericDataref& dataref, const std::string& text);
