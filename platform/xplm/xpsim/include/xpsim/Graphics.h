#pragma once
#include <cstddef>
#include <vector>

namespace xpsim {

struct TextureBind {
    int texture = 0;
    int unit = 0;
};

struct GraphicsState {
    int fog = 0;
    int textureUnits = 0;
    int lighting = 0;
    int alphaTesting = 0;
    int alphaBlending = 0;
    int depthTesting = 0;
    int depthWriting = 0;

    bool operator==(const GraphicsState& other) const {
        return fog == other.fog && textureUnits == other.textureUnits && lighting == other.lighting &&
               alphaTesting == other.alphaTesting && alphaBlending == other.alphaBlending &&
               depthTesting == other.depthTesting && depthWriting == other.depthWriting;
    }
};

// What plugins asked of X-Plane's graphics: texture numbers handed out, binds and states. Windows
// draw every frame, so binds and states keep only the latest kKeptRecords.
struct Graphics {
    static constexpr size_t kKeptRecords = 2048;

    int nextTexture = 1;
    std::vector<int> generatedTextures;
    std::vector<TextureBind> binds;
    std::vector<GraphicsState> states;

    void record(const TextureBind& bind) { keep(binds, bind); }
    void record(const GraphicsState& state) { keep(states, state); }

  private:
    template <typename T> static void keep(std::vector<T>& records, const T& record) {
        if (records.size() >= 2 * kKeptRecords) {
            records.erase(records.begin(), records.end() - static_cast<std::ptrdiff_t>(kKeptRecords - 1));
        }
        records.push_back(record);
    }
};

// X-Plane's local frame for world-to-local conversion: metres from an origin on the ground,
// x east, y up, z south, on a flat-earth projection around the origin.
struct LocalFrame {
    double originLatitude = 47.4490;
    double originLongitude = -122.3093;
};

} // namespace xpsim
