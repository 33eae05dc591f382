#pragma once
// Where the mission and trophy screens get their pictures: the SVG files under
// data/art/ by name, drawn when a scene first names them.

namespace app {

/// The sprite name of the picture data/art/`name`.svg.
inline const char* artPicture(const char* name) { return name; }

}  // namespace app
