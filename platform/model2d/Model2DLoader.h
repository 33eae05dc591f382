#pragma once
// Reads 2D model descriptions from our JSON format through a file reader that
// the caller supplies, so models can come from the data folder, an archive or
// memory, and a caller can redirect some paths (a costume's textures, say).
//
// A model file (comments allowed; an unknown key is an error):
//   { "canvas": { "width": 1000, "height": 1400, "pixelsPerUnit": 500, "origin": [500, 1000] },
//     "parameters": [ { "id": "ParamAngleX", "min": -30, "max": 30, "default": 0 } ],
//     "parts": [ { "id": "Part5", "parent": "PartBody", "opacity": 1, "pivot": [500, 590],
//                  "deformers": [ ... ] } ],
//     "textures": [ { "id": "face", "file": "textures/face.png" } ],
//     "drawables": [ { "id": "ArtMesh43", "part": "Part5", "order": 40, "opacity": 1,
//                      "ellipse": [500, 400, 175, 165], "angle": 0, "segments": 48,
//                      "fill": "#ffe6d5", "outline": { "width": 4, "color": "#6b3d35" },
//                      "deformers": [ ... ] } ],
//     "hitAreas": [ { "id": "Head", "drawable": "ArtMesh43" } ],
//     "expressions": [ { "id": "Egao", "parameters": [
//                        { "id": "ParamEyeLSmile", "value": 1, "blend": "override" } ] } ],
//     "motions": "miru.motions.json" }
//
// Coordinates are canvas pixels, y down; `origin` becomes the model's (0, 0)
// and `pixelsPerUnit` pixels make one model unit. Angles are degrees,
// counter-clockwise as seen.
//
// A drawable has one shape:
//   "ellipse": [cx, cy, rx, ry], optional "angle" and "segments" (default 40);
//   "rect": [x0, y0, x1, y1];
//   "polygon": [[x, y], ...], optional "smooth": samples per side for a
//       smooth curve through the points (default 1, straight sides);
//   "line": [[x, y], ...] with "width", optional "taper" and "smooth".
// and a colour: "fill": "#rrggbb" or "#rrggbbaa", or "gradient": [top, bottom];
// optionally "outline": { "width", "color" } (not for lines) and "texture": a
// texture id (the colour then tints it; default white).
//
// A deformer has "kind", "parameter" and "keys" (by increasing "at"):
//   move:   keys { "at": v, "offset": [dx, dy] }
//   rotate: "pivot": [x, y]; keys { "at": v, "angle": degrees }
//   scale:  "pivot": [x, y]; keys { "at": v, "scale": s or [sx, sy] }
//   fade:   keys { "at": v, "opacity": o }
//   morph:  keys { "at": v, "offsets": [[dx, dy], ...] } with one offset per
//           point of the drawable's polygon or line (omitted: all zero);
//           drawables only.
// Expression values blend as "override" (default), "add" or "multiply".
//
// The optional motions file (same rules):
//   { "motions": [ { "name": "Scene1", "length": 4, "loop": true, "curves": [
//         { "parameter": "ParamBreath", "interpolation": "smooth", "keys": [[0, 0], [2, 1], [4, 0]] } ] } ],
//     "blends": [ { "name": "ExpressionBlend", "parameter": "Blend",
//                   "points": [ { "at": 0, "expression": "AseStart" }, { "at": 1, "expression": "Egao" } ] } ] }
// Interpolation is "linear" (default), "step" or "smooth"; keys are [seconds, value].
//
// Errors name the file and the place, e.g.
//   data/models/miru/miru.model.json: drawables[3].deformers[0].parameter: no parameter "ParamEyeOpen"
//   data/models/miru/miru.model.json:12:7: syntax error: ...

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/model2d/Model2DData.h"

namespace engine {

/// Returns the whole content of a file, or nothing when it cannot be read.
using Model2DFileReader = std::function<std::optional<std::string>(const std::string& path)>;

class Model2DLoader {
public:
    /// Reads the model file at `path`, then its textures and motions (paths
    /// relative to the model file's folder), all through `reader`. Null on a
    /// fault, with `error` set and logged.
    static std::shared_ptr<const Model2DData> load(const std::string& path, const Model2DFileReader& reader,
                                                   std::string& error);
    /// As load, for a model file's text already read; `path` names it in errors
    /// and anchors its relative paths.
    static std::shared_ptr<const Model2DData> fromJson(std::string_view text, const std::string& path,
                                                       const Model2DFileReader& reader, std::string& error);
    /// Reads a motions file into `model` (its motions and blends are added).
    static bool readMotions(std::string_view text, const std::string& path, Model2DData& model, std::string& error);

    /// A reader of files on disk; relative paths are taken from `root` when given.
    static Model2DFileReader diskReader(std::string root = {});
    /// The folder part of a path ("a/b/c.json" gives "a/b"; "c.json" gives "").
    static std::string folderOf(const std::string& path);
    /// `relative` joined to `folder` with "/" (an absolute `relative` stays as it is).
    static std::string join(const std::string& folder, const std::string& relative);
};

}  // namespace engine
