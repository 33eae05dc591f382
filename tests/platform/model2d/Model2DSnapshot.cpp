// Renders a 2D model to a PNG, to look at it without a window.
//   model2d_snapshot MODEL.json OUT.png [--width N] [--param Id=value]...
//                    [--expression Id=weight]... [--motion Name@seconds]
//   model2d_snapshot MODEL.json OUT.png --sheet [--columns N]
// --sheet draws every motion of the model at five moments of it, one row per motion.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/model2d/Model2D.h"
#include "platform/model2d/Model2DLoader.h"
#include "tests/platform/model2d/SoftwareRaster.h"

using namespace engine;
using model2d_testing::SoftwareRaster;

namespace {

// What one picture shows. The lists keep command-line order, and `seconds` matters only while
// `motion` is not empty.
struct Pose {
    std::vector<std::pair<std::string, float>> params;
    std::vector<std::pair<std::string, float>> expressions;
    std::string motion;
    float seconds = 0;
};

// Puts the model into exactly this pose. The reset comes first because a sheet uses one model for
// all its cells, and a value left from the last cell would leak into the next. Nothing is drawn
// from the new values until update() has evaluated them, so it closes the sequence.
void apply(Model2D& m, const Pose& pose) {
    m.resetParameters();
    if (!pose.motion.empty()) {
        const int i = m.data().motionIndex(pose.motion);
        if (i < 0)
            std::fprintf(stderr, "no motion %s\n", pose.motion.c_str());
        else
            m.data().motions[i].apply(m, pose.seconds);
    }
    // Expressions blend with the values the motion left, so they must follow it.
    for (auto& [id, w] : pose.expressions) m.applyExpression(m.data().expressionIndex(id), w);
    // Explicit parameters go last, so they win over motion and expressions.
    for (auto& [id, v] : pose.params)
        if (!m.setParameterValue(id, v)) std::fprintf(stderr, "no parameter %s\n", id.c_str());
    m.update();
}

void render(const Model2D& m, SoftwareRaster& r) {
    r.clear({0.16f, 0.12f, 0.22f, 1});
    r.drawModel(m);
}

}  // namespace

// Exits with 0 once the picture is written, 1 when loading or writing fails and 2 for bad
// arguments.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s MODEL.json OUT.png [options]\n", argv[0]);
        return 2;
    }
    const std::string modelPath = argv[1], out = argv[2];
    int width = 500, columns = 5;
    bool sheet = false;
    Pose pose;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the option's value by moving `i` past it, so the loop does not read it as an
        // option. Gives an empty string at the end of the arguments.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        // Without the separator the whole text is the key and the value is 1: "A=0.5" gives A and
        // 0.5, "A" gives A and 1. A motion named without a time is thus shown at one second.
        auto split = [](const std::string& s, char sep, std::string& k, float& v) {
            const size_t at = s.find(sep);
            k = s.substr(0, at);
            v = at == std::string::npos ? 1.0f : std::strtof(s.c_str() + at + 1, nullptr);
        };
        std::string k;
        float v = 0;
        if (a == "--width")
            width = std::atoi(next().c_str());
        else if (a == "--columns")
            columns = std::atoi(next().c_str());
        else if (a == "--sheet")
            sheet = true;
        else if (a == "--param") {
            split(next(), '=', k, v);
            pose.params.push_back({k, v});
        } else if (a == "--expression") {
            split(next(), '=', k, v);
            pose.expressions.push_back({k, v});
        } else if (a == "--motion") {
            split(next(), '@', k, v);
            pose.motion = k;
            pose.seconds = v;
        } else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    std::string error;
    auto data = Model2DLoader::load(modelPath, Model2DLoader::diskReader(), error);
    if (!data) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    Model2D model(data);
    const Model2DCanvas& c = data->canvas;
    // The canvas origin is in pixels from the top left, y down, while the view is in units, y up.
    // A 1000 x 2000 canvas with its origin at (500, 1000) and 1000 pixels per unit spans x -0.5 to
    // 0.5 and y -1 to 1.
    const Vec2 lo{-c.origin.x / c.pixelsPerUnit, (c.origin.y - c.height) / c.pixelsPerUnit};
    const Vec2 hi{(c.width - c.origin.x) / c.pixelsPerUnit, c.origin.y / c.pixelsPerUnit};
    const int height = static_cast<int>(static_cast<float>(width) * c.height / c.width);
    if (!sheet) {
        SoftwareRaster r(width, height, lo, hi);
        apply(model, pose);
        render(model, r);
        return r.writePng(out) ? 0 : 1;
    }
    const int rows = static_cast<int>(data->motions.size());
    // A model without motions still gets a page one row high.
    SoftwareRaster page(width * columns, height * std::max(rows, 1), lo, hi);
    for (int m = 0; m < rows; ++m) {
        const Model2DMotion& mo = data->motions[m];
        for (int col = 0; col < columns; ++col) {
            // The copy keeps the parameters and expressions given on the command line, so they
            // apply to every cell.
            Pose p = pose;
            p.motion = mo.name;
            // Both ends of the motion are shown: 2 seconds in 5 columns gives 0, 0.5, 1, 1.5 and
            // 2. A single column divides by 1 and shows the start.
            p.seconds = mo.length * static_cast<float>(col) / static_cast<float>(columns - 1 > 0 ? columns - 1 : 1);
            SoftwareRaster r(width, height, lo, hi);
            apply(model, p);
            render(model, r);
            r.blitInto(page, col * width, m * height);
        }
        std::printf("row %d: %s\n", m, mo.name.c_str());
    }
    return page.writePng(out) ? 0 : 1;
}
