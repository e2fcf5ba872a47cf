#pragma once

// The catalog of X-Plane's commands and datarefs behind the finder and the editors' name fields.
class CommandDatarefCatalog {
  public:
    static CommandDatarefCatalog* getInstance();
    // Plugin stop: command tracking off, the catalog destroyed.
    static void destroyInstance();
};
