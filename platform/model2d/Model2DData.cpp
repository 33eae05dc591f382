/*
 * Linear searches that turn an id or a name into an index of the matching vector, or -1 when
 * nothing matches. The lookups share one template and differ in the vector they scan and the
 * string they compare, so their cost grows with the number of entries.
 */
#include "platform/model2d/Model2DData.h"

namespace engine {

namespace {

// The key callbacks spell out a reference return type, since a lambda would otherwise deduce a
// copy of the string for each comparison. With duplicates the first entry wins.
template <typename T, typename Key>
int indexOf(const std::vector<T>& items, std::string_view id, Key key) {
    for (size_t i = 0; i < items.size(); ++i)
        if (key(items[i]) == id) return static_cast<int>(i);
    return -1;
}

}  // namespace

int Model2DData::parameterIndex(std::string_view id) const {
    return indexOf(parameters, id, [](const Model2DParameter& p) -> const std::string& { return p.id; });
}
int Model2DData::partIndex(std::string_view id) const {
    return indexOf(parts, id, [](const Model2DPart& p) -> const std::string& { return p.id; });
}
int Model2DData::drawableIndex(std::string_view id) const {
    return indexOf(drawables, id, [](const Model2DDrawable& d) -> const std::string& { return d.id; });
}
int Model2DData::expressionIndex(std::string_view id) const {
    return indexOf(expressions, id, [](const Model2DExpression& e) -> const std::string& { return e.id; });
}
int Model2DData::motionIndex(std::string_view name) const {
    return indexOf(motions, name, [](const Model2DMotion& m) -> const std::string& { return m.name; });
}
int Model2DData::blendIndex(std::string_view name) const {
    return indexOf(blends, name, [](const Model2DExpressionBlend& b) -> const std::string& { return b.name; });
}
int Model2DData::textureIndex(std::string_view id) const {
    return indexOf(textures, id, [](const Model2DTexture& t) -> const std::string& { return t.id; });
}

}  // namespace engine
