/*
 * Checks the model loader from both sides: what a good description turns into, and what message a
 * bad one gives. The good cases load a model through an in-memory reader and compare units,
 * indices, mesh sizes and texture bytes with values worked out from the text. The bad cases change
 * one piece of the tiny model or its motions, load the result and look for the expected words in
 * the error. The last test uses the disk reader and the path helpers instead, and needs the
 * project's data folder.
 */
#include "platform/model2d/Model2DLoader.h"

#include <gtest/gtest.h>

#include "tests/platform/model2d/Model2DFixtures.h"

using namespace engine;
using model2d_testing::kTinyModel;
using model2d_testing::kTinyMotions;
using model2d_testing::MemoryFiles;

namespace {

// Swaps the first match and leaves later ones alone, so a pattern that occurs more than once
// changes the earliest entry. A pattern that is missing fails the test here; otherwise the
// untouched text would be loaded and the failure would seem to come from the loader.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "fixture lacks: " << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Loads the given texts and returns the loader's message. The load is expected to fail, so this
// helper does not suit valid input. The check is an EXPECT because gtest's ASSERT macros need a
// function that returns void.
std::string loadError(const std::string& model, const std::string& motions = kTinyMotions) {
    MemoryFiles fs;
    fs.files["m/tiny.model.json"] = model;
    fs.files["m/tiny.motions.json"] = motions;
    std::string error;
    auto data = Model2DLoader::load("m/tiny.model.json", fs.reader(), error);
    EXPECT_FALSE(data);
    return error;
}

}  // namespace

TEST(Model2DLoader, ReadsTheDescriptionIntoModelUnits) {
    auto data = model2d_testing::loadTiny();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->parameters.size(), 9u);
    EXPECT_EQ(data->parameters[data->parameterIndex("ParamEyeLOpen")].defaultValue, 1.0f);
    // A parent may be declared after its child; parents come first in partOrder.
    const int part5 = data->partIndex("Part5"), base = data->partIndex("Base");
    EXPECT_EQ(data->parts[part5].parent, base);
    EXPECT_EQ(data->partOrder, (std::vector<int>{base, part5}));
    // The pivot is [100, 50] in pixels and the origin [100, 100]: x is (100 - 100) / 100 = 0 and y
    // is (100 - 50) / 100 = 0.5, with the sign turned because pixels count downwards.
    EXPECT_FLOAT_EQ(data->parts[part5].pivot.x, 0.0f);
    EXPECT_FLOAT_EQ(data->parts[part5].pivot.y, 0.5f);  // y up
    // An offset is a distance, so it is scaled but not shifted by the origin: 50 pixels / 100 =
    // 0.5.
    EXPECT_FLOAT_EQ(data->parts[part5].deformers[0].keys[1].vector.x, 0.5f);

    const Model2DDrawable& square = data->drawables[data->drawableIndex("Square")];
    EXPECT_EQ(square.mesh.indices.size(), 6u);  // two triangles
    // The rectangle runs from pixel 50 to 150 on both axes, so each corner is 50 pixels, or 0.5
    // units, from the origin. Taking absolute values keeps the check free of the corner order.
    for (Vec2 p : square.mesh.positions) {
        EXPECT_FLOAT_EQ(std::abs(p.x), 0.5f);
        EXPECT_FLOAT_EQ(std::abs(p.y), 0.5f);
    }
    EXPECT_EQ(square.mesh.colors[0], Color(1, 0, 0, 1));
    // Hit areas mark their drawables; a hit area without an id takes the drawable's.
    EXPECT_TRUE(square.hitTestable);
    // No entry in hitAreas names Spinner.
    EXPECT_FALSE(data->drawables[data->drawableIndex("Spinner")].hitTestable);
    EXPECT_EQ(data->hitAreas[1].id, "Square");
    // The motions file, relative to the model's folder.
    ASSERT_EQ(data->motions.size(), 2u);
    EXPECT_TRUE(data->motions[0].loop);
    EXPECT_EQ(data->motions[1].curves[1].interpolation, Model2DInterpolation::Step);
    ASSERT_EQ(data->blends.size(), 1u);
    // Blend points refer to expressions by index once loaded, not by name.
    EXPECT_EQ(data->blends[0].points[1].expression, data->expressionIndex("Push"));
}

TEST(Model2DLoader, ReadsTexturesThroughTheReaderBesideTheModel) {
    MemoryFiles fs;
    fs.files["m/a.model.json"] = R"({ "canvas": { "width": 10, "height": 10 },
        "textures": [ { "id": "skin", "file": "tex/skin.png" } ],
        "drawables": [ { "id": "Quad", "rect": [0, 0, 10, 10], "texture": "skin" } ] })";
    // These four bytes are no complete image, yet the load has to succeed: the loader hands the
    // file's bytes on as they were read.
    fs.files["m/tex/skin.png"] = std::string("\x89PNG", 4);
    std::string error;
    auto data = Model2DLoader::load("m/a.model.json", fs.reader(), error);
    ASSERT_TRUE(data) << error;
    // The exact list also shows that nothing else was requested: this model names no motions file,
    // so none is looked for.
    EXPECT_EQ(fs.reads, (std::vector<std::string>{"m/a.model.json", "m/tex/skin.png"}));
    EXPECT_EQ(data->textures[0].bytes, std::string("\x89PNG", 4));
    const Model2DDrawable& quad = data->drawables[0];
    EXPECT_EQ(quad.texture, 0);
    EXPECT_EQ(quad.mesh.colors[0], Color::white());  // a texture without a colour is drawn untinted
    ASSERT_EQ(quad.mesh.uvs.size(), 4u);
    EXPECT_EQ(quad.mesh.uvs[0], Vec2(0, 0));  // the top left corner of the canvas
    EXPECT_EQ(quad.mesh.uvs[2], Vec2(1, 1));
}

TEST(Model2DLoader, SmoothPolygonsAndLinesFollowTheirControlPoints) {
    MemoryFiles fs;
    // The blob has 4 corners with 4 steps each, giving 16 points round its edge. The stroke has 3
    // points, so 2 spans of 3 steps.
    fs.files["s.json"] = R"({ "canvas": { "width": 100, "height": 100, "pixelsPerUnit": 100, "origin": [0, 0] },
        "parameters": [ { "id": "P", "min": 0, "max": 1 } ],
        "drawables": [
          { "id": "Blob", "polygon": [[10, 10], [90, 10], [90, 90], [10, 90]], "smooth": 4, "fill": "#ffffff",
            "outline": { "width": 2, "color": "#000000" },
            "deformers": [ { "kind": "morph", "parameter": "P",
                             "keys": [ { "at": 1, "offsets": [[-10, 0], [10, 0], [10, 0], [-10, 0]] } ] } ] },
          { "id": "Stroke", "line": [[0, 50], [50, 40], [100, 50]], "width": 4, "smooth": 3, "taper": true, "fill": "#ff0000" } ] })";
    std::string error;
    auto data = Model2DLoader::load("s.json", fs.reader(), error);
    ASSERT_TRUE(data) << error;
    const Model2DMesh& blob = data->drawables[0].mesh;
    EXPECT_EQ(blob.controlPointCount, 4);
    // 16 fill points, then two outline points for each of them.
    EXPECT_EQ(blob.positions.size(), 16u * 3u);
    EXPECT_EQ(blob.controls.size(), blob.positions.size());
    // A fill of 16 edge points takes 16 - 2 = 14 triangles. The outline is a closed band of 16
    // quads, so 32 more, with three indices to a triangle.
    EXPECT_EQ(blob.indices.size(), (14u + 32u) * 3u);
    // Each mesh point is a weighted mix of control points. With weights that add up to 1, moving
    // all the control points by one offset moves the mesh point by that same offset; any other sum
    // would make the shape swell or shrink as it moves.
    for (const Model2DControlWeights& w : blob.controls) {
        float sum = 0;
        for (int k = 0; k < w.count; ++k) sum += w.weight[k];
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
    }
    const Model2DMesh& stroke = data->drawables[1].mesh;
    EXPECT_EQ(stroke.controlPointCount, 3);
    // The 2 spans of 3 steps need 2 * 3 + 1 = 7 points along the line, and each has one vertex on
    // either side, 14 in all.
    EXPECT_EQ(stroke.positions.size(), 2u * (2 * 3 + 1));
}

TEST(Model2DLoader, FaultsNameTheFileAndThePlace) {
    struct Case {
        const char* from;
        const char* to;
        const char* error;
    };
    // Each row holds a piece of the tiny model, its faulty replacement and a part of the expected
    // message. Since the first match is replaced, the index in the message follows from the text:
    // the first "max": 1, "default": 1 belongs to ParamEyeLOpen, hence parameters[1]. Giving Base
    // the parent Part5 closes a loop, because Part5 already hangs from Base.
    const Case cases[] = {
        {R"("pixelsPerUnit": 100,)", R"("pixelsPerUnit": 100, "pixelsPerUnt": 1,)",
         "m/tiny.model.json: canvas.pixelsPerUnt: unknown key"},
        {R"({ "id": "ParamA", "min": -10, "max": 10 })", R"({ "id": "ParamA", "min": 10, "max": -10 })",
         "parameters[0]: min 10 is above max -10"},
        {R"("max": 1, "default": 1 },)", R"("max": 1, "default": 2 },)", "parameters[1].default: 2 is outside [0, 1]"},
        {R"("parent": "Base")", R"("parent": "Bsae")", R"(parts[0].parent: no part "Bsae")"},
        {R"({ "id": "Base", "pivot": [100, 100] })", R"({ "id": "Base", "parent": "Part5" })", "is its own ancestor"},
        {R"("kind": "move", "parameter": "ParamA")", R"("kind": "move", "parameter": "ParamB")",
         R"(parts[0].deformers[0].parameter: no parameter "ParamB")"},
        {R"({ "at": 10, "offset": [50, 0] })", R"({ "at": -10, "offset": [50, 0] })",
         "parts[0].deformers[0].keys[1].at: -10 does not follow -10; keys go by increasing value"},
        {R"("kind": "rotate", "parameter": "ParamA", "pivot": [100, 100],)",
         R"("kind": "rotate", "parameter": "ParamA",)", "drawables[4].deformers[0]: missing \"pivot\""},
        {R"("ellipse": [100, 100, 20, 20], "fill": "#00ff00",)",
         R"("ellipse": [100, 100, 20, 20], "fill": "#00ff00", "rect": [0, 0, 1, 1],)", "a drawable has one shape"},
        {R"("fill": "#ff0000")", R"("fill": "red")",
         R"(drawables[1].fill: expected a colour "#rrggbb" or "#rrggbbaa", found "red")"},
        {R"("offsets": [[0, 0], [0, 0], [0, -20], [0, -20]])", R"("offsets": [[0, 0]])",
         "drawables[3].deformers[0].keys[1].offsets: expected 4 offsets, one per point of the shape"},
        {R"({ "kind": "fade", "parameter": "ParamFade")", R"({ "kind": "morph", "parameter": "ParamFade")",
         "morph needs a polygon or line shape"},
        {R"("parameter": "ParamA",
                       "keys": [ { "at": -10)",
         R"("parameter": "ParamA", "pivot": [0, 0],
                       "keys": [ { "at": -10)",
         "parts[0].deformers[0].pivot: a move deformer has no pivot"},
        {R"({ "drawable": "Square" })", R"({ "drawable": "Circle" })", R"(hitAreas[1].drawable: no drawable "Circle")"},
        {R"("blend": "add")", R"("blend": "sum")", R"(expressions[1].parameters[0].blend: unknown blend "sum")"},
        {R"("tiny.motions.json")", R"("missing.json")", R"(m/tiny.model.json: motions: cannot read "m/missing.json")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // The message is searched for as a substring, so rows may leave out the file name or the
        // place. gtest evaluates the streamed part on failure alone, so the second load does not
        // happen for a passing row.
        EXPECT_NE(loadError(replaced(kTinyModel, c.from, c.to)).find(c.error), std::string::npos)
            << loadError(replaced(kTinyModel, c.from, c.to));
    }
}

TEST(Model2DLoader, MotionFaultsNameTheMotionsFile) {
    struct Case {
        const char* from;
        const char* to;
        const char* error;
    };
    // Here the model stays intact and the motions text is changed. Idle lasts 2 s, so a key at 3 s
    // lies outside it, and two keys at 1 s are refused because times have to increase strictly.
    const Case cases[] = {
        {R"("keys": [[0, 0], [1, 10], [2, 0]])", R"("keys": [[0, 0], [3, 10]])",
         "m/tiny.motions.json: motions[0].curves[0].keys[1]: time 3 is outside the motion's 0 to 2 s"},
        {R"("keys": [[0, 0], [1, 10], [2, 0]])", R"("keys": [[1, 0], [1, 10]])", "keys go by increasing time"},
        {R"("parameter": "ParamMouthOpenY")", R"("parameter": "ParamMouth")",
         R"(motions[1].curves[1].parameter: no parameter "ParamMouth")"},
        {R"("interpolation": "step")", R"("interpolation": "cubic")", R"(unknown interpolation "cubic")"},
        {R"("expression": "Push")", R"("expression": "Pull")",
         R"(blends[0].points[1].expression: no expression "Pull")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const std::string error = loadError(kTinyModel, replaced(kTinyMotions, c.from, c.to));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // A motions file without its motions is refused, not read as none.
    const std::string error = loadError(kTinyModel, R"({ "blends": [] })");
    EXPECT_NE(error.find(R"(tiny.motions.json: (top): missing "motions")"), std::string::npos) << error;
}

TEST(Model2DLoader, SyntaxErrorsGiveLineAndColumn) {
    EXPECT_EQ(loadError("{\n  \"canvas\": { \"width\": 10,, }\n}").substr(0, 29), "m/tiny.model.json:2:27: synta");
    // With an empty map the model file itself cannot be read, and the message then carries no line
    // or column.
    MemoryFiles none;
    std::string error;
    EXPECT_FALSE(Model2DLoader::load("nowhere.json", none.reader(), error));
    EXPECT_EQ(error, "nowhere.json: cannot read the file");
}

TEST(Model2DLoader, DiskReaderReadsTheDataFolder) {
    // The reader is given the source folder as its root, and the paths passed to it are relative
    // to that.
    const auto reader = Model2DLoader::diskReader(MIRU_SOURCE_DIR);
    EXPECT_TRUE(reader("data/models/miru/miru.model.json"));
    EXPECT_FALSE(reader("data/models/miru/no-such-file.json"));
    EXPECT_EQ(Model2DLoader::join("a/b", "c.json"), "a/b/c.json");
    // An empty folder must not add a slash, which would turn the relative name into an absolute
    // path.
    EXPECT_EQ(Model2DLoader::join("", "c.json"), "c.json");
    EXPECT_EQ(Model2DLoader::folderOf("a/b/c.json"), "a/b");
}
