#pragma once
#include "xpsim/Scenario.h"

#include <string>
#include <vector>

namespace xpsimtool {

// The "sd" instruction on a fake Stream Deck application that runs the companion SD-Tovenal:
//   sd connect DEVICE                    a Stream Deck + (4x2 keys, 4 dials) connects; frames until
//                                        the link's handshake is done (60 s at most);
//                                        prints "sd connected DEVICE"
//   sd appear DEVICE CONTEXT key|dial COLUMN ROW [KEYNAME]
//   sd disappear CONTEXT
//   sd keyname CONTEXT NAME              the action's settings send a new key name
//   sd press|release CONTEXT             a key
//   sd dial CONTEXT down|up              a dial's push
//   sd turn CONTEXT TICKS                a dial turned (negative: counterclockwise)
//   sd touch CONTEXT [hold]              the touch strip tapped at the dial
//   sd requests CONTEXT                  how many requests of each kind the context got so far:
//                                        sd CONTEXT requests setTitle N setImage N setFeedback N
//                                        setFeedbackLayout N showAlert N showOk N droppedFeedback N
//                                        refusedLayout N (feedback members for keys the dial's
//                                        layout lacks; dial layouts refused whole as a host does)
//   sd kill                              SD-Tovenal killed at once
//   sd restart                           killed and started again on its port, shown its devices
//                                        and contexts again; input before its link is up again
//                                        is dropped (sd connect waits for the link)
//   sd until CONTEXT WHAT VALUE [WHAT VALUE]... [SECONDS]
//                                        frames until the context shows all of them at once:
//                                        title TEXT (as sd titles prints it, unquoted), image
//                                        IMAGE, layout LAYOUT, or at least N requests of a kind
//                                        sd requests counts; SECONDS (default 60) at most, else
//                                        an error naming what was waited for and what is shown
//   sd titles                            per shown context, in byte order, what it shows now:
//                                        sd CONTEXT title "TEXT" image IMAGE layout LAYOUT
//                                        (a dial as a host draws it: the text items of its
//                                        layout in force, its first picture item)
// Each event returns at once. A word TEXT*N stands for TEXT written N times (at most 64 MB), so
// that an oversized id or key name takes one short line.
void addStreamDeckInstructions(InstructionTable& table);

// Whether any line is an "sd" instruction, so the application and SD-Tovenal must run.
bool usesStreamDeck(const std::vector<ScenarioLine>& lines);

// Copies the companion folder to <root>/StreamDeck/<folder name>/ and starts it there from a fake
// application, with TOVENAL_SD_PORT=0 and TOVENAL_SD_START_DELAY_MS=0 and its standard error in
// <root>/StreamDeck/<folder name>.stderr; once it is registered and listens (60 s at most, the port
// read from log.txt when that is a regular file, else from the standard error), the plugin is
// given its port through TOVENAL_SD_PORT.
bool startStreamDeck(const std::string& root, const std::string& companionFolder, std::string& error);
// Closes the application's WebSocket and waits for SD-Tovenal to exit (killed after 5 s).
void stopStreamDeck();

} // namespace xpsimtool
