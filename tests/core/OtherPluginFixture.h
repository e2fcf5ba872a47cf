/*
 * Adds a second, stub plugin to the simulated host and gives tests helpers that run each dataref
 * read or write under that plugin's identity, so Tovenal's datarefs are exercised the way outside
 * code sees them. Every helper goes through asOther, which looks the dataref up again by name
 * under the QNT/Tovenal/ prefix on each call.
 */
#pragma once
#include "PluginFixture.h"

#include "XPLMDataAccess.h"

#include <cstdio>
#include <string>
#include <vector>

// Tovenal and a second plugin beside it: the tests read and write Tovenal's datarefs the way
// another plugin or a script does.
class OtherPluginFixture : public PluginFixture {
  protected:
    void SetUp() override {
        PluginFixture::SetUp();
        otherId = host->addPlugin(otherPluginEntryPoints(), "Resources/plugins/Other/lin_x64/Other.xpl");
    }

    template <typename Work> auto asOther(Work work) {
        // The result is carried out of the runAsPlugin callback by reference, so work must return
        // a type that can be default-constructed and assigned. A void lambda would not compile
        // here, which is why the setters below return 0.
        decltype(work()) result{};
        host->runAsPlugin(otherId, [&] { result = work(); });
        return result;
    }

    static XPLMDataRef ref(const std::string& name) {
        return XPLMFindDataRef(("QNT/Tovenal/" + name).c_str());
    }

    int getInt(const std::string& name) {
        return asOther([&] { return XPLMGetDatai(ref(name)); });
    }
    float getFloat(const std::string& name) {
        return asOther([&] { return XPLMGetDataf(ref(name)); });
    }
    void setInt(const std::string& name, int value) {
        asOther([&] {
            XPLMSetDatai(ref(name), value);
            return 0;
        });
    }
    std::vector<int> getInts(const std::string& name) {
        return asOther([&] {
            // The first call, with no buffer, returns the element count; the second fills a vector
            // of that size.
            std::vector<int> values(static_cast<size_t>(XPLMGetDatavi(ref(name), nullptr, 0, 0)));
            XPLMGetDatavi(ref(name), values.data(), 0, static_cast<int>(values.size()));
            return values;
        });
    }
    void setInts(const std::string& name, std::vector<int> values, int offset) {
        asOther([&] {
            XPLMSetDatavi(ref(name), values.data(), offset, static_cast<int>(values.size()));
            return 0;
        });
    }
    int readBytes(const std::string& name, void* bytes, int offset, int count) {
        return asOther([&] { return XPLMGetDatab(ref(name), bytes, offset, count); });
    }
    void writeBytes(const std::string& name, const void* bytes, int offset, int count) {
        asOther([&] {
            XPLMSetDatab(ref(name), const_cast<void*>(bytes), offset, count);
            return 0;
        });
    }
    std::string readText(const std::string& name) {
        char bytes[256] = {};
        // At most 255 bytes are read into a zeroed 256-byte buffer, and a negative count is taken
        // as none. c_str then cuts the text at its first NUL, so a 200-byte string reads whole and
        // shorter text stops at its end.
        const int n = readBytes(name, bytes, 0, 255);
        return std::string(bytes, static_cast<size_t>(n > 0 ? n : 0)).c_str();
    }

    XPLMPluginID otherId = XPLM_NO_PLUGIN_ID;

  private:
    static xpsim::PluginEntryPoints otherPluginEntryPoints() {
        xpsim::PluginEntryPoints entry;
        // The stub only names itself, writing into the host's 256-byte buffers, and accepts being
        // enabled; it does nothing else.
        entry.start = [](char* name, char* signature, char* description) {
            std::snprintf(name, 256, "%s", "Other");
            std::snprintf(signature, 256, "%s", "test.other.plugin");
            std::snprintf(description, 256, "%s", "reads and writes Tovenal's datarefs");
            return 1;
        };
        entry.stop = [] {};
        entry.enable = [] { return 1; };
        entry.disable = [] {};
        entry.receiveMessage = [](XPLMPluginID, int, void*) {};
        return entry;
    }
};
