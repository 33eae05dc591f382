/*
 * Supplies a complete model description, its motions file and a reader that serves both from a
 * map, so tests need no files on disk. The model text names its motions file by a relative path,
 * so the two strings are loaded together under one folder. The reader also logs each path it is
 * asked for, which lets a test check what was read and in what order. Tests either take the
 * finished model from loadTiny or patch the text and load it themselves.
 */
#pragma once
// A small model for the runtime's tests, and an in-memory file reader.
// Canvas 200 x 200 pixels at 100 pixels a unit with the origin in the middle,
// so the model spans [-1, 1] in x and y and (100, 50) in pixels is (0, 0.5).

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/model2d/Model2DLoader.h"

namespace model2d_testing {

// The loader tests patch this text by exact match, line breaks and indentation included, and
// expect errors that count entries from zero, such as drawables[4] for Spinner. Reordering or
// reformatting it therefore breaks them. Part5 stands before its parent Base because the part
// ordering check needs a child declared first.
inline const char* kTinyModel = R"({
  "canvas": { "width": 200, "height": 200, "pixelsPerUnit": 100, "origin": [100, 100] },
  "parameters": [
    { "id": "ParamA", "min": -10, "max": 10 },
    { "id": "ParamEyeLOpen", "min": 0, "max": 1, "default": 1 },
    { "id": "ParamEyeROpen", "min": 0, "max": 1, "default": 1 },
    { "id": "ParamMouthOpenY", "min": 0, "max": 1 },
    { "id": "ParamAngleX", "min": -30, "max": 30 },
    { "id": "ParamAngleY", "min": -30, "max": 30 },
    { "id": "ParamEyeBallX", "min": -1, "max": 1 },
    { "id": "ParamEyeBallY", "min": -1, "max": 1 },
    { "id": "ParamFade", "min": 0, "max": 1, "default": 1 }
  ],
  "parts": [
    { "id": "Part5", "parent": "Base", "pivot": [100, 50],
      "deformers": [ { "kind": "move", "parameter": "ParamA",
                       "keys": [ { "at": -10, "offset": [-50, 0] }, { "at": 10, "offset": [50, 0] } ] } ] },
    { "id": "Base", "pivot": [100, 100] }
  ],
  "drawables": [
    { "id": "Back", "part": "Base", "order": 0, "rect": [0, 0, 200, 200], "fill": "#000000" },
    { "id": "Square", "part": "Part5", "order": 10, "rect": [50, 50, 150, 150], "fill": "#ff0000" },
    { "id": "Top", "order": 20, "ellipse": [100, 100, 20, 20], "fill": "#00ff00",
      "deformers": [ { "kind": "fade", "parameter": "ParamFade", "keys": [ { "at": 0, "opacity": 0 }, { "at": 1, "opacity": 1 } ] } ] },
    { "id": "Morpher", "order": 5, "polygon": [[0, 200], [20, 200], [20, 180], [0, 180]], "fill": "#0000ff",
      "deformers": [ { "kind": "morph", "parameter": "ParamMouthOpenY",
                       "keys": [ { "at": 0 }, { "at": 1, "offsets": [[0, 0], [0, 0], [0, -20], [0, -20]] } ] } ] },
    { "id": "Spinner", "order": 6, "rect": [150, 90, 170, 110], "fill": "#ffffff",
      "deformers": [ { "kind": "rotate", "parameter": "ParamA", "pivot": [100, 100],
                       "keys": [ { "at": -10, "angle": -90 }, { "at": 10, "angle": 90 } ] },
                     { "kind": "scale", "parameter": "ParamAngleX", "pivot": [100, 100],
                       "keys": [ { "at": 0, "scale": 1 }, { "at": 30, "scale": [2, 1] } ] } ] }
  ],
  "hitAreas": [ { "id": "Whole", "drawable": "Back" }, { "drawable": "Square" }, { "drawable": "Top" } ],
  "expressions": [
    { "id": "Push", "parameters": [ { "id": "ParamA", "value": 10 } ] },
    { "id": "Turn", "parameters": [ { "id": "ParamAngleX", "value": 10, "blend": "add" } ] },
    { "id": "Shut", "parameters": [ { "id": "ParamEyeLOpen", "value": 0, "blend": "multiply" } ] }
  ],
  "motions": "tiny.motions.json"
})";

// Idle is a triangle, ParamA 0 to 10 and back over 2 s, so its value at 1.25 s is 7.5. Kick holds
// ParamA at -10 and switches the mouth from 0 to 1 at 0.5 s without easing.
inline const char* kTinyMotions = R"({
  "motions": [
    { "name": "Idle", "length": 2, "loop": true, "curves": [
        { "parameter": "ParamA", "keys": [[0, 0], [1, 10], [2, 0]] } ] },
    { "name": "Kick", "length": 1, "curves": [
        { "parameter": "ParamA", "keys": [[0, -10], [1, -10]] },
        { "parameter": "ParamMouthOpenY", "interpolation": "step", "keys": [[0, 0], [0.5, 1]] } ] }
  ],
  "blends": [ { "name": "FaceBlend", "parameter": "Blend",
                "points": [ { "at": 0, "expression": "Turn" }, { "at": 1, "expression": "Push" } ] } ]
})";

/// Files by path, for Model2DLoader.
struct MemoryFiles {
    std::map<std::string, std::string> files;
    // Holds the requested paths in call order, including those that were not found.
    std::vector<std::string> reads;

    // The returned function keeps a pointer to this object, so the MemoryFiles must stay alive and
    // in place for as long as the reader is used.
    engine::Model2DFileReader reader() {
        return [this](const std::string& path) -> std::optional<std::string> {
            reads.push_back(path);
            auto it = files.find(path);
            if (it == files.end()) return std::nullopt;
            return it->second;
        };
    }
};

/// The tiny model, loaded from memory as "models/tiny/tiny.model.json".
inline std::shared_ptr<const engine::Model2DData> loadTiny() {
    MemoryFiles fs;
    fs.files["models/tiny/tiny.model.json"] = kTinyModel;
    fs.files["models/tiny/tiny.motions.json"] = kTinyMotions;
    std::string error;
    auto data = engine::Model2DLoader::load("models/tiny/tiny.model.json", fs.reader(), error);
    // A failed load is recorded but does not stop the test, and null is returned, so callers
    // assert on the result before using it.
    EXPECT_TRUE(data) << error;
    return data;
}

}  // namespace model2d_testing
