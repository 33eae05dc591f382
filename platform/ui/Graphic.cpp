/*
 * Multiplies colour, tint and group alpha on every call, so group changes show without
 * notification.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/CanvasGroup.h"

namespace engine {

float Graphic::groupAlpha() const { return CanvasGroup::alphaAt(gameObject()); }

Color Graphic::drawColor() const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * groupAlpha()};
}

}  // namespace engine
