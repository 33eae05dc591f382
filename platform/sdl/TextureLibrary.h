#pragma once
// Textures by name, for materials' main textures and interface pictures. A
// name is looked up among the pictures the program added (made by its own
// code), then asked of the program's provider (pictures of a family of
// names, made when first needed), then as <folder>/<name>.png; a name with
// none draws plain (its colour alone) and is reported once. Internal to the renderer: needs the
// GL context current.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/sdl/UiMeshBuilder.h"

namespace engine {

struct GlApi;
struct Picture;

class TextureLibrary : public SpriteSource {
public:
    explicit TextureLibrary(const GlApi& gl) : gl_(gl) {}
    ~TextureLibrary() override = default;

    /// Where named pictures are read from (usually the data folder's textures/).
    void setFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
    const std::filesystem::path& folder() const { return folder_; }

    /// Makes the picture of a name not added; false when it has none.
    using Provider = std::function<bool(std::string_view name, Picture& out)>;
    void setProvider(Provider provider) { provider_ = std::move(provider); }

    /// Adds, or replaces, the picture of a name.
    void add(const std::string& name, const Picture& picture);
    /// The texture of a name; 0 when there is none (drawn plain). A name met
    /// before is found without allocating.
    uint32_t find(std::string_view name, int* width = nullptr, int* height = nullptr);
    /// Whether a picture of this name was added or read (a remembered miss is not).
    bool contains(std::string_view name) const;
    /// A 1 x 1 white texture, for plain surfaces.
    uint32_t white();

    bool sprite(const std::string& name, uint32_t& texture, int& width, int& height) override;

    /// Time spent making pictures met for the first time (rendering, reading, uploading), and their number.
    double makingSeconds() const { return makingSeconds_; }
    int made() const { return made_; }

    /// Deletes every texture (while the context is still current).
    void release();

private:
    struct Entry {
        uint32_t texture = 0;
        int width = 0, height = 0;
    };
    uint32_t upload(const Picture& picture, uint32_t reuse);

    const GlApi& gl_;
    std::filesystem::path folder_;
    Provider provider_;
    std::map<std::string, Entry, std::less<>> entries_;
    uint32_t white_ = 0;
    double makingSeconds_ = 0;
    int made_ = 0;
};

}  // namespace engine
