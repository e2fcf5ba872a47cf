#pragma once
#include <nlohmann/json.hpp>

#include <array>
#include <map>
#include <string>

// What the application shows for one key or dial of a plugin's action.
struct ShownContext {
    std::string device;
    bool isDial = false;
    std::string title;                 // a key's last setTitle
    std::array<std::string, 10> lines; // a dial's feedback line0..line9
    std::string image = "none";        // "none", "default" or "md5:" and the shown image's MD5
    std::string layout = "none";       // the last setFeedbackLayout path
    // The key's title, or the dial's lines joined by newlines without trailing empty lines.
    std::string shownText() const;
};

// Folds the requests a companion sends (setTitle, setImage, setFeedback, setFeedbackLayout) into
// what each shown context looks like. A dial's icon is a file of the companion's folder, read
// when it is named (the companion writes it before it names it).
class ShownContexts {
  public:
    explicit ShownContexts(std::string companionFolder) : folder_(std::move(companionFolder)) {}

    void appear(const std::string& context, const std::string& device, bool isDial);
    void disappear(const std::string& context);
    // Requests for contexts not on show, and other events, change nothing.
    void apply(const nlohmann::json& request);

    const std::map<std::string, ShownContext>& contexts() const { return contexts_; }
    const ShownContext* find(const std::string& context) const;

  private:
    void applyFeedback(ShownContext& shown, const nlohmann::json& payload) const;
    std::string imageOfData(const std::string& image) const;
    std::string imageOfIcon(const std::string& icon) const;

    std::string folder_;
    std::map<std::string, ShownContext> contexts_;
};
