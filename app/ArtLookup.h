#pragma once
// Where the mission and trophy screens get their pictures: the SVG files under
// data/art/ by name. Until the scenes draw SVG pictures this finds none, and
// the screens leave picture-only elements out (a tinted element keeps its colour).

namespace app {

/// The sprite name of the picture data/art/`name`.svg, or null when pictures
/// cannot be drawn yet.
inline const char* artPicture(const char* /*name*/) { return nullptr; }

}  // namespace app
