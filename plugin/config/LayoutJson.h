#pragma once
#include "plugin/model/VirtualDeviceLayout.h"

#include <nlohmann/json.hpp>

#include <string>

class JsonTextWriter;

// The "Virtual Device Layouts" entries: one on-screen keypad each.

// Sets the layout defaults, then reads the members present.
std::string readVirtualDeviceLayout(VirtualDeviceLayout& layout, const nlohmann::json& value);
nlohmann::json writeVirtualDeviceLayout(const VirtualDeviceLayout& layout);
void writeVirtualDeviceLayoutText(JsonTextWriter& writer, const VirtualDeviceLayout& layout);
