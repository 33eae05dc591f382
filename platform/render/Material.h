#pragma once
// Surface settings a renderer draws with: a shader name, a main colour, named
// float, colour and texture properties and shader keywords. A material is a
// plain value; renderers share one through a MaterialSlot.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class Material {
public:
    Material() = default;
    explicit Material(std::string name, std::string shader = "Standard")
        : name_(std::move(name)), shader_(std::move(shader)) {}

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    /// The program the renderer picks for this material ("Standard", "Unlit", ...).
    const std::string& shader() const { return shader_; }
    void setShader(std::string s) { shader_ = std::move(s); }

    /// The main colour, also reachable as the colour property "_Color".
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    /// The emission colour, also reachable as "_EmissionColor"; drawn only
    /// while the keyword "_EMISSION" is enabled.
    Color emissionColor() const { return emission_; }
    void setEmissionColor(Color c) { emission_ = c; }
    /// The texture of "_MainTex"; empty when none.
    const std::string& mainTexture() const { return GetTexture("_MainTex"); }
    void setMainTexture(std::string texture) { SetTexture("_MainTex", std::move(texture)); }

    // Named properties. Setting a property that does not exist yet adds it;
    // setting an existing one does not allocate.
    void SetFloat(std::string_view property, float value);
    /// 0 when the property was never set.
    float GetFloat(std::string_view property) const;
    void SetColor(std::string_view property, Color value);
    /// White for "_Color" and any unset property, except "_EmissionColor" (black).
    Color GetColor(std::string_view property) const;
    /// A texture by name ("_MainTex" holds the main picture).
    void SetTexture(std::string_view property, std::string texture);
    /// Empty when none is set.
    const std::string& GetTexture(std::string_view property) const;
    void SetTextureOffset(std::string_view property, Vec2 offset);
    Vec2 GetTextureOffset(std::string_view property) const;
    void SetTextureScale(std::string_view property, Vec2 scale);
    /// (1, 1) when never set.
    Vec2 GetTextureScale(std::string_view property) const;
    /// A float, colour or texture property of this name has been set ("_Color"
    /// and "_EmissionColor" always exist).
    bool HasProperty(std::string_view property) const;

    // Shader keywords ("_EMISSION").
    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& enabledKeywords() const { return keywords_; }

    const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }
    const std::vector<std::pair<std::string, Color>>& colors() const { return colors_; }

private:
    struct TextureProperty {
        std::string name;
        std::string texture;
        Vec2 offset{0, 0};
        Vec2 scale{1, 1};
    };
    TextureProperty* findTexture(std::string_view property);
    const TextureProperty* findTexture(std::string_view property) const;
    TextureProperty& textureSlot(std::string_view property);

    std::string name_ = "Default";
    std::string shader_ = "Standard";
    Color color_ = Color::white();
    Color emission_ = Color::black();
    // Few properties per material: linear look-ups beat a map here.
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<std::pair<std::string, Color>> colors_;
    std::vector<TextureProperty> textures_;
    std::vector<std::string> keywords_;
};

}  // namespace engine
