#pragma once
// Where the mission and trophy screens get their pictures: the SVG files under
// data/art/ by name, drawn when a scene first names them.

#include "platform/ui/Image.h"

namespace app {

/// The sprite name of the picture data/art/`name`.svg.
inline const char* artPicture(const char* name) { return name; }

/// Draws a panel picture sliced, so its frame keeps its width at any size
/// (the frames of data/art/ lie within 30 pixels of their edge).
inline engine::Image& artFrame(engine::Image& image) {
    image.type = engine::ImageType::Sliced;
    image.border = {30, 30, 30, 30};
    return image;
}

}  // namespace app
