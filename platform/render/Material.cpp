/*
 * Stores properties by name in short lists that are searched from the front, except for two
 * colours that have fields of their own. Setters add a property that is missing; getters add
 * nothing and answer with a default instead. A texture's name, offset and scale share one record,
 * so setting one of them creates the others at their defaults.
 */
#include "platform/render/Material.h"

#include <algorithm>

namespace engine {
namespace {

constexpr std::string_view kColor = "_Color";
constexpr std::string_view kEmissionColor = "_EmissionColor";

// V is deduced with its constness, so this serves getters and setters alike; an absent name gives
// end().
template <typename V>
auto findNamed(V& list, std::string_view name) {
    return std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == name; });
}

}  // namespace

void Material::SetFloat(std::string_view property, float value) {
    auto it = findNamed(floats_, property);
    if (it != floats_.end()) it->second = value;
    else floats_.emplace_back(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
    auto it = findNamed(floats_, property);
    return it != floats_.end() ? it->second : 0.0f;
}

void Material::SetColor(std::string_view property, Color value) {
    // These two never enter colors_. GetColor has to make the same checks first, or it would miss
    // the value set here.
    if (property == kColor) { color_ = value; return; }
    if (property == kEmissionColor) { emission_ = value; return; }
    auto it = findNamed(colors_, property);
    if (it != colors_.end()) it->second = value;
    else colors_.emplace_back(std::string(property), value);
}

Color Material::GetColor(std::string_view property) const {
    if (property == kColor) return color_;
    if (property == kEmissionColor) return emission_;
    auto it = findNamed(colors_, property);
    return it != colors_.end() ? it->second : Color::white();
}

Material::TextureProperty* Material::findTexture(std::string_view property) {
    auto it = std::find_if(textures_.begin(), textures_.end(), [&](const TextureProperty& t) { return t.name == property; });
    return it != textures_.end() ? &*it : nullptr;
}

const Material::TextureProperty* Material::findTexture(std::string_view property) const {
    auto it = std::find_if(textures_.begin(), textures_.end(), [&](const TextureProperty& t) { return t.name == property; });
    return it != textures_.end() ? &*it : nullptr;
}

// The reference points into textures_, and adding another property may move the records, so use it
// at once and do not keep it.
Material::TextureProperty& Material::textureSlot(std::string_view property) {
    if (TextureProperty* t = findTexture(property)) return *t;
    // Offset 0 and scale 1 match what the getters answer for an absent texture, so creating the
    // record changes neither.
    textures_.push_back({std::string(property), {}, {0, 0}, {1, 1}});
    return textures_.back();
}

void Material::SetTexture(std::string_view property, std::string texture) {
    textureSlot(property).texture = std::move(texture);
}

const std::string& Material::GetTexture(std::string_view property) const {
    // Returned by reference, so the fallback has to outlive the call.
    static const std::string kNone;
    const TextureProperty* t = findTexture(property);
    return t ? t->texture : kNone;
}

void Material::SetTextureOffset(std::string_view property, Vec2 offset) { textureSlot(property).offset = offset; }

Vec2 Material::GetTextureOffset(std::string_view property) const {
    const TextureProperty* t = findTexture(property);
    return t ? t->offset : Vec2{0, 0};
}

void Material::SetTextureScale(std::string_view property, Vec2 scale) { textureSlot(property).scale = scale; }

Vec2 Material::GetTextureScale(std::string_view property) const {
    const TextureProperty* t = findTexture(property);
    return t ? t->scale : Vec2{1, 1};
}

// True for the two built-in colours even when they were never set, and for a texture that was
// given only an offset or a scale.
bool Material::HasProperty(std::string_view property) const {
    return property == kColor || property == kEmissionColor || findNamed(floats_, property) != floats_.end() ||
           findNamed(colors_, property) != colors_.end() || findTexture(property) != nullptr;
}

// Keeps each keyword in the list once, which is why DisableKeyword can stop after erasing the
// first match.
void Material::EnableKeyword(std::string_view keyword) {
    if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    auto it = std::find(keywords_.begin(), keywords_.end(), keyword);
    if (it != keywords_.end()) keywords_.erase(it);
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

}  // namespace engine
