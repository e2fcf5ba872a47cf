#pragma once
#include "XPLMDefs.h"

namespace xpsim {

// The plugin on whose behalf code runs: XPLMGetMyID answers it. The host sets it around every
// call into a plugin; outside such calls the default plugin stands in (tests call plugin code
// directly).
class CurrentPlugin {
  public:
    static XPLMPluginID id();
    static void setDefault(XPLMPluginID plugin);
    static XPLMPluginID defaultPlugin();

    class Scope {
      public:
        explicit Scope(XPLMPluginID plugin);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        XPLMPluginID previous_;
        bool previousActive_;
    };

    static void reset();
};

} // namespace xpsim
