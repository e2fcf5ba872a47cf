#pragma once
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <utility>
#include <vector>

// One item of a dial's touch-strip layout as the host draws it: its key, its type ("text",
// "pixmap", "bar" or "gbar") and what it shows (the layout's own value until feedback changes it).
struct ShownItem {
    std::string key;
    std::string type;
    nlohmann::json value;
};

// What the application shows for one key or dial of a plugin's action.
struct ShownContext {
    std::string device;
    bool isDial = false;
    std::string title;            // a key's last setTitle
    std::vector<ShownItem> items; // a dial's layout in force, in the layout's order
    std::string image = "none";   // "none", "default" or "md5:" and the shown image's MD5
    std::string layout = "none";  // the last setFeedbackLayout path
    // The key's title, or the dial's text items joined by newlines without trailing empty ones.
    std::string shownText() const;
};

// What a request did that the dial does not show: feedback members dropped for keys the dial's
// layout lacks, and layouts the host refused.
struct ShownChange {
    size_t droppedFeedback = 0;
    size_t refusedLayouts = 0;
};

// Folds the requests a companion sends (setTitle, setImage, setFeedback, setFeedbackLayout) into
// what each shown context looks like, by a host's rules: a dial shows the items of its layout in
// force (the manifest's Encoder layout until setFeedbackLayout names another; a built-in "$..."
// id or a JSON file of the plugin's folder, read when it is named), and a setFeedback member
// whose key the layout lacks is dropped. A layout file that cannot be read, or that a host
// refuses (common/DialLayout.h), is refused whole: the dial shows nothing and drops all its
// feedback until another layout is named. A dial's image is
// its layout's first picture item: a data URL, or a file of the plugin's folder read when it is
// named (the companion writes it before it names it).
class ShownContexts {
  public:
    ShownContexts(std::string companionFolder, std::string encoderLayout)
        : folder_(std::move(companionFolder)), encoderLayout_(std::move(encoderLayout)) {}

    ShownChange appear(const std::string& context, const std::string& device, bool isDial);
    void disappear(const std::string& context);
    // Requests for contexts not on show, and other events, change nothing.
    ShownChange apply(const nlohmann::json& request);

    const std::map<std::string, ShownContext>& contexts() const { return contexts_; }
    const ShownContext* find(const std::string& context) const;

  private:
    // False when the host refuses the layout; the items are then none.
    bool readLayout(const std::string& layout, std::vector<ShownItem>& items) const;
    ShownChange showLayout(ShownContext& shown, const std::string& layout) const;
    size_t applyFeedback(ShownContext& shown, const nlohmann::json& payload) const;
    std::string imageOfData(const std::string& image) const;
    std::string imageOfIcon(const std::string& icon) const;
    std::string imageOfItems(const std::vector<ShownItem>& items) const;

    std::string folder_;
    std::string encoderLayout_;
    std::map<std::string, ShownContext> contexts_;
};
