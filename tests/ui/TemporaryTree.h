#pragma once
#include "tests/TemporaryFolder.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

// A folder tree with X-keys configurations here and there, removed at the end.
class TemporaryTree {
  public:
    TemporaryTree() {
        file("X-Keys_Root.json");
        file("notes.txt");
        file("a/X-Keys_Demo.json");
        file("a/readme.txt");
        file("a/deep/x-keys_other.JSON");
        file("Custom Scenery/X-Keys_hidden.json");
        file("Global Scenery/scenery.txt");
        file("b/Custom Scenery/X-Keys_deep.json");
        file("c/notes.txt");
    }
    ~TemporaryTree() {
        std::error_code error;
        std::filesystem::permissions(root / "locked", std::filesystem::perms::owner_all, error);
    }

    void file(const std::string& relative) const {
        std::filesystem::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << "{}";
    }

    std::string path() const { return root.string() + "/"; }

    const TemporaryFolder folder{"tovenal-tree"};
    const std::filesystem::path root = folder.path();
};
