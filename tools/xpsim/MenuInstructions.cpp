#include "xpsim/MenuInstructions.h"

#include <sstream>
#include <string>
#include <vector>

namespace xpsimtool {
namespace {

using Args = std::vector<std::string>;

bool runMenus(ScenarioContext& context, const Args&, std::string&) {
    for (const std::string& path : context.host.menuItemPaths()) {
        context.out << "menu-item " << path << std::endl;
    }
    return true;
}

Args pathNames(const std::string& path) {
    Args names;
    std::istringstream parts(path);
    for (std::string name; std::getline(parts, name, '/');) {
        names.push_back(name);
    }
    return names;
}

bool runMenu(ScenarioContext& context, const Args& args, std::string& error) {
    if (!context.host.clickMenu(pathNames(args[0]))) {
        error = "no menu item " + args[0] + " that can be clicked";
        return false;
    }
    context.out << "menu " << args[0] << std::endl;
    return true;
}

} // namespace

void addMenuInstructions(InstructionTable& table) {
    table["menus"] = {
        0, 0, "menus", "print every menu item as menu-item PATH (names joined by /)", nullptr, runMenus};
    table["menu"] = {
        1,           1,
        "menu PATH", "click a menu item, e.g. menu \"Plugins/Tovenal/About\", and print menu PATH",
        nullptr,     runMenu};
}

} // namespace xpsimtool
