/*
 * Registers two scenario instructions on a window found by its title through the simulated host:
 * one prints the window's geometry, visibility and positioning mode, the other sends it a mouse
 * event at an offset inside it. Each table entry pairs an optional checker with a runner. The
 * mouse checker validates the offsets, the status word and the optional button word, so the runner
 * parses the same words again and ignores the results. The window printer has no checker, and it
 * reports a missing window as an output line rather than as an error.
 */
#include "xpsim/WindowInstructions.h"

#include "xpsim/Instructions.h"

#include <cerrno>
#include <cstdlib>

namespace xpsimtool {
namespace {

using Args = std::vector<std::string>;

// Offsets are limited to ±100000, so the cast to int cannot overflow; on failure value is left as
// it was, because it is only assigned after a successful parse.
bool parseOffset(const std::string& text, int& value) {
    long parsed = 0;
    if (!parseNumberInRange(text, -100000, 100000, parsed)) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

// Every mode other than pop-out and VR prints as "free", including any value this switch does not
// list.
const char* positioningWord(const xpsim::Window& window) {
    switch (window.positioningMode) {
    case xplm_WindowPopOut:
        return "pop-out";
    case xplm_WindowVR:
        return "vr";
    default:
        return "free";
    }
}

// A title with no window makes window() return nullptr, and the line "window \"TITLE\" none" still
// counts as success, so a scenario can record that a window is absent; otherwise the edges print
// in the order left, top, right, bottom.
bool runWindow(ScenarioContext& context, const Args& args, std::string&) {
    context.out << "window \"" << args[0] << "\" ";
    const xpsim::Window* window = context.host.window(context.host.findWindow(args[0]));
    if (window == nullptr) {
        context.out << "none" << std::endl;
        return true;
    }
    const xpsim::Rect& g = window->geometry;
    context.out << g.left << " " << g.top << " " << g.right << " " << g.bottom << " "
                << (window->visible ? "shown" : "hidden") << " " << positioningWord(*window) << std::endl;
    return true;
}

// The table allows four or five words, so args[1] to args[3] always exist here; one offset
// variable is reused because only whether each word parses matters.
bool checkMouseWindow(const Args& args, std::string& error) {
    int offset = 0;
    for (size_t i = 1; i < 3; ++i) {
        if (!parseOffset(args[i], offset)) {
            error = "'" + args[i] + "' is not a window coordinate";
            return false;
        }
    }
    XPLMMouseStatus status = 0;
    if (!parseMouseStatus(args[3], status)) {
        error = "'" + args[3] + "' is not down, drag or up";
        return false;
    }
    // Only the exact word "right" may follow the status; the runner selects the right button
    // merely because a fifth word is present.
    if (args.size() > 4 && args[4] != "right") {
        error = "'" + args[4] + "' is not right";
        return false;
    }
    return true;
}

// The parse results are not checked because checkMouseWindow already accepted these words; the
// only failure reported is mouseOnWindow returning false, which is described as no window having
// that title.
bool runMouseWindow(ScenarioContext& context, const Args& args, std::string& error) {
    int x = 0;
    int y = 0;
    XPLMMouseStatus status = 0;
    parseOffset(args[1], x);
    parseOffset(args[2], y);
    parseMouseStatus(args[3], status);
    if (!context.host.mouseOnWindow(context.host.findWindow(args[0]), x, y, status, args.size() > 4)) {
        error = "no window titled '" + args[0] + "'";
        return false;
    }
    return true;
}

} // namespace

void addWindowInstructions(InstructionTable& table) {
    table["window"] = {1,
                       1,
                       "window TITLE",
                       "print the front-most window of that title: window \"TITLE\" L T R B "
                       "shown|hidden free|pop-out|vr, or window \"TITLE\" none",
                       nullptr,
                       runWindow};
    table["mouse-window"] = {4,
                             5,
                             "mouse-window TITLE X Y down|drag|up [right]",
                             "the mouse button X right of and Y below the top-left corner of that window's "
                             "geometry (under its title bar), to that window; down brings it to the front",
                             checkMouseWindow,
                             runMouseWindow};
}

} // namespace xpsimtool
