#include "app/SpritePainter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/core/Math.h"

namespace app {
namespace {

using engine::Color;
using engine::Picture;
using engine::Vec2;

constexpr float kPi = 3.14159265358979f;

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

Color rgb(int r, int g, int b, float a = 1) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

Color mix(Color a, Color b, float t) { return engine::lerp(a, b, std::clamp(t, 0.0f, 1.0f)); }

// A shape is a signed distance in pixels (negative inside); its edge is
// anti-aliased over one pixel.
using Distance = std::function<float(Vec2)>;
using Paint = std::function<Color(Vec2)>;

Distance circle(Vec2 c, float r) {
    return [=](Vec2 p) { return (p - c).length() - r; };
}

Distance ring(Vec2 c, float r, float width) {
    return [=](Vec2 p) { return std::fabs((p - c).length() - r) - width * 0.5f; };
}

// An ellipse's distance, close enough near its edge for anti-aliasing.
Distance ellipse(Vec2 c, float rx, float ry) {
    return [=](Vec2 p) {
        const Vec2 q{(p.x - c.x) / rx, (p.y - c.y) / ry};
        return (q.length() - 1.0f) * std::min(rx, ry);
    };
}

Distance roundRect(float x0, float y0, float x1, float y1, float radius) {
    const Vec2 c{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
    const Vec2 half{(x1 - x0) * 0.5f - radius, (y1 - y0) * 0.5f - radius};
    return [=](Vec2 p) {
        const Vec2 q{std::fabs(p.x - c.x) - half.x, std::fabs(p.y - c.y) - half.y};
        const Vec2 out{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
        return out.length() + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
}

float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a, ap = p - a;
    const float len2 = dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return (ap - ab * t).length();
}

// A stroke with round ends.
Distance stroke(Vec2 a, Vec2 b, float width) {
    return [=](Vec2 p) { return segmentDistance(p, a, b) - width * 0.5f; };
}

// Inside by the even-odd rule.
Distance polygon(std::vector<Vec2> points) {
    return [pts = std::move(points)](Vec2 p) {
        float d = 1e30f;
        bool inside = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            d = std::min(d, segmentDistance(p, pts[j], pts[i]));
            const Vec2 a = pts[j], b = pts[i];
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside ? -d : d;
    };
}

// A star of `points` tips around c, the first pointing up.
std::vector<Vec2> starPoints(Vec2 c, float outer, float inner, int points) {
    std::vector<Vec2> out;
    for (int i = 0; i < points * 2; ++i) {
        const float a = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(points);
        const float r = i % 2 == 0 ? outer : inner;
        out.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
    return out;
}

Distance grow(Distance d, float by) {
    return [=](Vec2 p) { return d(p) - by; };
}

Distance cut(Distance a, Distance b) {
    return [=](Vec2 p) { return std::max(a(p), -b(p)); };
}

Distance clipTo(Distance a, Distance b) {
    return [=](Vec2 p) { return std::max(a(p), b(p)); };
}

// A picture and the shapes painted on it, top row first (y down).
class Canvas {
public:
    Canvas(int w, int h) : picture(w, h) {}

    void fill(const Distance& shape, const Paint& paint) {
        covered(shape, [&](int x, int y, Vec2 p, float coverage) { picture.blend(x, y, paint(p), coverage); });
    }
    void fill(const Distance& shape, Color c) {
        fill(shape, [c](Vec2) { return c; });
    }
    // A colour from `top` to `bottom` over the rows y0 to y1.
    void fillVertical(const Distance& shape, Color top, Color bottom, float y0, float y1) {
        fill(shape, [=](Vec2 p) { return mix(top, bottom, (p.y - y0) / (y1 - y0)); });
    }
    // A soft glow: alpha falls from `c`'s at the centre to nothing at `radius`.
    void glow(Vec2 centre, float radius, Color c) {
        fill(circle(centre, radius), [=](Vec2 p) {
            const float t = 1.0f - (p - centre).length() / radius;
            return Color{c.r, c.g, c.b, c.a * t * t};
        });
    }
    // Makes the shape transparent again (a hole).
    void erase(const Distance& shape) {
        covered(shape, [&](int x, int y, Vec2, float coverage) {
            uint8_t* px = picture.pixel(x, y);
            px[3] = static_cast<uint8_t>(std::lround(px[3] * (1.0f - coverage)));
        });
    }

    Picture picture;

private:
    // Calls f(x, y, centre, coverage) for every pixel the shape covers. The
    // picture is walked in blocks, and a block whose centre lies farther
    // outside than its half diagonal is skipped: every distance here is exact
    // or an underestimate, so nothing in such a block is covered.
    template <typename F>
    void covered(const Distance& shape, F&& f) {
        constexpr int block = 8;
        const float reach = block * 0.7072f + 0.5f;
        for (int by = 0; by < picture.height; by += block)
            for (int bx = 0; bx < picture.width; bx += block) {
                const int x1 = std::min(bx + block, picture.width), y1 = std::min(by + block, picture.height);
                const Vec2 centre{static_cast<float>(bx + x1) * 0.5f, static_cast<float>(by + y1) * 0.5f};
                if (shape(centre) > reach) continue;
                for (int y = by; y < y1; ++y)
                    for (int x = bx; x < x1; ++x) {
                        const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                        const float coverage = std::clamp(0.5f - shape(p), 0.0f, 1.0f);
                        if (coverage > 0) f(x, y, p, coverage);
                    }
            }
    }
};

// --- the pictures

// A gold coin with a square hole, filling a picture of `size`.
Picture coin(int size) {
    Canvas k(size, size);
    const float s = static_cast<float>(size), c = s * 0.5f, r = s * 0.46f;
    const Vec2 o{c, c};
    k.fill(circle(o, r), rgb(150, 100, 20));                                                  // the rim's shadow
    k.fillVertical(circle(o, r - s * 0.03f), rgb(255, 226, 120), rgb(214, 150, 30), c - r, c + r);  // the face
    k.fill(ring(o, r * 0.80f, s * 0.025f), rgb(176, 120, 24, 0.9f));                          // the raised border
    k.fill(circle({c - r * 0.35f, c - r * 0.45f}, r * 0.22f), rgb(255, 250, 220, 0.35f));     // a shine
    const float h = r * 0.24f;
    k.fill(roundRect(c - h - s * 0.035f, c - h - s * 0.035f, c + h + s * 0.035f, c + h + s * 0.035f, s * 0.02f),
           rgb(150, 96, 18));  // the hole's bevel
    k.erase(roundRect(c - h, c - h, c + h, c + h, s * 0.01f));
    return k.picture;
}

// A blue-green magic stone: a cut gem with a lighter upper facet and a glint.
Picture stone(int size) {
    Canvas k(size, size);
    const float s = static_cast<float>(size);
    auto at = [s](float x, float y) { return Vec2{x * s, y * s}; };
    const std::vector<Vec2> outline{at(0.30f, 0.12f), at(0.70f, 0.12f), at(0.92f, 0.38f), at(0.50f, 0.92f),
                                    at(0.08f, 0.38f)};
    k.glow(at(0.5f, 0.5f), s * 0.5f, rgb(80, 255, 220, 0.45f));
    k.fill(grow(polygon(outline), s * 0.02f), rgb(10, 70, 80));
    k.fillVertical(polygon(outline), rgb(90, 235, 215), rgb(20, 110, 150), s * 0.12f, s * 0.92f);
    k.fill(polygon({at(0.30f, 0.12f), at(0.70f, 0.12f), at(0.80f, 0.38f), at(0.20f, 0.38f)}), rgb(170, 255, 240, 0.75f));
    k.fill(polygon({at(0.20f, 0.38f), at(0.80f, 0.38f), at(0.50f, 0.92f)}), rgb(30, 150, 170, 0.55f));
    k.fill(stroke(at(0.20f, 0.38f), at(0.50f, 0.92f), s * 0.012f), rgb(200, 255, 250, 0.5f));
    k.fill(stroke(at(0.80f, 0.38f), at(0.50f, 0.92f), s * 0.012f), rgb(200, 255, 250, 0.5f));
    k.fill(polygon(starPoints(at(0.36f, 0.26f), s * 0.09f, s * 0.02f, 4)), rgb(255, 255, 255, 0.95f));
    return k.picture;
}

// A lit lamp: a bright bulb in a soft halo (the lamps are tinted by their colour).
Picture lamp(int size) {
    Canvas k(size, size);
    const float s = static_cast<float>(size), c = s * 0.5f;
    k.glow({c, c}, s * 0.5f, rgb(255, 255, 255, 0.8f));
    k.fill(circle({c, c}, s * 0.32f), rgb(200, 190, 170));
    k.fillVertical(circle({c, c}, s * 0.28f), rgb(255, 255, 255), rgb(235, 225, 205), c - s * 0.28f, c + s * 0.28f);
    k.fill(circle({c - s * 0.09f, c - s * 0.1f}, s * 0.08f), rgb(255, 255, 255, 0.9f));
    return k.picture;
}

// A five-pointed star, pale so that the image's colour tints it.
Picture star(int size) {
    Canvas k(size, size);
    const float s = static_cast<float>(size);
    const Vec2 c{s * 0.5f, s * 0.53f};
    k.fill(polygon(starPoints(c, s * 0.48f, s * 0.2f, 5)), rgb(190, 170, 120));
    k.fillVertical(polygon(starPoints(c, s * 0.42f, s * 0.17f, 5)), rgb(255, 255, 255), rgb(240, 225, 190), s * 0.1f,
                   s * 0.9f);
    k.fill(polygon(starPoints({c.x - s * 0.08f, c.y - s * 0.12f}, s * 0.1f, s * 0.03f, 4)), rgb(255, 255, 255, 0.9f));
    return k.picture;
}

// A four-pointed sparkle.
Picture sparkle(int size) {
    Canvas k(size, size);
    const float s = static_cast<float>(size), c = s * 0.5f;
    k.glow({c, c}, s * 0.45f, rgb(255, 250, 200, 0.6f));
    k.fill(polygon(starPoints({c, c}, s * 0.48f, s * 0.08f, 4)), rgb(255, 255, 235));
    return k.picture;
}

// A red ribbon with notched ends and a gold edge, for the "new record" caption.
Picture ribbon(int w, int h) {
    Canvas k(w, h);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h), n = fh * 0.35f;
    const std::vector<Vec2> band{{0, fh * 0.1f}, {fw, fh * 0.1f}, {fw - n, fh * 0.5f}, {fw, fh * 0.9f},
                                 {0, fh * 0.9f}, {n, fh * 0.5f}};
    k.fill(polygon(band), rgb(240, 190, 60));
    k.fillVertical(grow(polygon(band), -fh * 0.06f), rgb(230, 60, 60), rgb(160, 20, 30), fh * 0.1f, fh * 0.9f);
    k.fill(roundRect(n, fh * 0.18f, fw - n, fh * 0.24f, fh * 0.03f), rgb(255, 255, 255, 0.25f));
    return k.picture;
}

// A white rounded plate (the counters' backgrounds are tinted dark).
Picture plate(int w, int h, float radius, float border) {
    Canvas k(w, h);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    k.fill(roundRect(0.5f, 0.5f, fw - 0.5f, fh - 0.5f, radius), rgb(255, 255, 255, 0.75f));
    k.fill(roundRect(border, border, fw - border, fh - border, std::max(1.0f, radius - border)), rgb(255, 255, 255));
    return k.picture;
}

// A capsule lying across the picture: a red half and a white half.
Picture capsule(int size) {
    Canvas k(size, size);
    const float s = static_cast<float>(size);
    const Vec2 a{s * 0.24f, s * 0.76f}, b{s * 0.76f, s * 0.24f};
    const float width = s * 0.36f;
    const Distance body = stroke(a, b, width);
    // The halves meet on the line through the middle, across the capsule.
    const Vec2 mid{s * 0.5f, s * 0.5f};
    const Distance redSide = [mid](Vec2 p) { return (p.y - mid.y) - (p.x - mid.x); };  // the upper right
    k.fill(grow(body, s * 0.025f), rgb(90, 40, 40));
    k.fillVertical(clipTo(body, redSide), rgb(255, 110, 100), rgb(200, 30, 40), s * 0.1f, s * 0.7f);
    k.fillVertical(cut(body, redSide), rgb(255, 255, 255), rgb(210, 210, 220), s * 0.3f, s * 0.9f);
    k.fill(stroke({mid.x - width * 0.35f, mid.y - width * 0.35f}, {mid.x + width * 0.35f, mid.y + width * 0.35f},
                  s * 0.02f),
           rgb(90, 40, 40, 0.8f));
    k.fill(stroke({s * 0.36f, s * 0.52f}, {s * 0.62f, s * 0.26f}, s * 0.05f), rgb(255, 255, 255, 0.45f));
    return k.picture;
}

// A red "7" of two strokes, edged dark.
Picture seven(int size) {
    Canvas k(size, size);
    const float s = static_cast<float>(size);
    const Vec2 topLeft{s * 0.26f, s * 0.2f}, topRight{s * 0.74f, s * 0.2f}, foot{s * 0.42f, s * 0.84f};
    const float w = s * 0.15f;
    auto shape = [&](float extra) {
        const Distance bar = stroke(topLeft, topRight, w + extra), leg = stroke(topRight, foot, w + extra);
        return Distance([bar, leg](Vec2 p) { return std::min(bar(p), leg(p)); });
    };
    k.fill(shape(s * 0.07f), rgb(255, 235, 200));
    k.fill(shape(s * 0.035f), rgb(110, 10, 20));
    k.fillVertical(shape(0), rgb(255, 90, 80), rgb(190, 10, 30), s * 0.15f, s * 0.9f);
    k.fill(stroke({topLeft.x + w * 0.1f, topLeft.y - w * 0.15f}, {topRight.x - w * 0.3f, topRight.y - w * 0.15f},
                  s * 0.03f),
           rgb(255, 255, 255, 0.5f));
    return k.picture;
}

// The blank symbol: a faint dot, so a blank place still reads as a place.
Picture blank(int size) {
    Canvas k(size, size);
    const float s = static_cast<float>(size), c = s * 0.5f;
    k.fill(circle({c, c}, s * 0.06f), rgb(150, 140, 130, 0.5f));
    return k.picture;
}

// The reels' strip: ivory, shaded darker towards its top and bottom edges as
// a drum is, with thin side rails.
Picture strip(int w, int h) {
    Canvas k(w, h);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    k.fill(roundRect(0, 0, fw, fh, 0), [fh](Vec2 p) {
        const float t = (p.y / fh) * 2 - 1;
        return mix(rgb(255, 250, 235), rgb(150, 135, 110), t * t);
    });
    k.fill(roundRect(0, 0, fw * 0.04f, fh, 0), rgb(120, 90, 50));
    k.fill(roundRect(fw * 0.96f, 0, fw, fh, 0), rgb(120, 90, 50));
    return k.picture;
}

// A paper lantern with black caps and ribs; lit, it glows.
Picture lantern(int w, int h, bool lit) {
    Canvas k(w, h);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h), cx = fw * 0.5f, cy = fh * 0.5f;
    const float rx = fw * 0.42f, ry = fh * 0.36f;
    if (lit) k.glow({cx, cy}, std::min(fw, fh) * 0.5f, rgb(255, 200, 90, 0.7f));
    const Distance body = ellipse({cx, cy}, rx, ry);
    if (lit)
        k.fill(body, [=](Vec2 p) {
            const float d = Vec2{(p.x - cx) / rx, (p.y - cy) / ry}.length();
            return mix(rgb(255, 225, 130), rgb(220, 50, 30), d * d);
        });
    else
        k.fill(body, [=](Vec2 p) {
            const float d = Vec2{(p.x - cx) / rx, (p.y - cy) / ry}.length();
            return mix(rgb(150, 40, 35), rgb(80, 20, 20), d);
        });
    for (int i = 1; i < 6; ++i) {
        const float y = cy - ry + 2 * ry * static_cast<float>(i) / 6.0f;
        const float half = rx * std::sqrt(std::max(0.0f, 1 - ((y - cy) / ry) * ((y - cy) / ry)));
        k.fill(stroke({cx - half, y}, {cx + half, y}, fh * 0.012f), rgb(60, 15, 10, lit ? 0.35f : 0.5f));
    }
    const Color cap = rgb(30, 25, 25);
    k.fill(roundRect(cx - rx * 0.55f, cy - ry - fh * 0.07f, cx + rx * 0.55f, cy - ry + fh * 0.03f, fh * 0.02f), cap);
    k.fill(roundRect(cx - rx * 0.55f, cy + ry - fh * 0.03f, cx + rx * 0.55f, cy + ry + fh * 0.07f, fh * 0.02f), cap);
    k.fill(stroke({cx, 0}, {cx, cy - ry - fh * 0.07f}, fw * 0.04f), cap);
    return k.picture;
}

// A calendar day's page: a plate of the day's colour, an inner frame and an
// emblem of simple shapes (`emblem` draws it in the plate's light colour).
Picture dayPlate(int w, int h, Color plateTop, Color plateBottom, const std::function<void(Canvas&, Color)>& emblem) {
    Canvas k(w, h);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    k.fill(roundRect(0, 0, fw, fh, fw * 0.1f), rgb(250, 245, 230));
    k.fillVertical(roundRect(fw * 0.06f, fh * 0.06f, fw * 0.94f, fh * 0.94f, fw * 0.07f), plateTop, plateBottom, 0, fh);
    k.fill([&](Vec2 p) { return std::fabs(roundRect(fw * 0.12f, fh * 0.12f, fw * 0.88f, fh * 0.88f, fw * 0.05f)(p)) - 1.0f; },
           rgb(255, 255, 255, 0.55f));
    emblem(k, rgb(255, 250, 235));
    return k.picture;
}

Picture rokuyo(int index) {
    constexpr int w = 128, h = 160;
    const float cx = w * 0.5f, cy = h * 0.5f;
    switch (index) {
        case 0:  // the first day: ahead in the morning, an arrow up
            return dayPlate(w, h, rgb(80, 160, 230), rgb(30, 90, 170), [=](Canvas& k, Color c) {
                k.fill(polygon({{cx, cy - 40}, {cx + 32, cy}, {cx - 32, cy}}), c);
                k.fill(roundRect(cx - 11, cy - 4, cx + 11, cy + 40, 3), c);
            });
        case 1:  // pulling a friend along: two linked rings
            return dayPlate(w, h, rgb(120, 200, 110), rgb(40, 130, 60), [=](Canvas& k, Color c) {
                k.fill(ring({cx - 16, cy}, 22, 8), c);
                k.fill(ring({cx + 16, cy}, 22, 8), c);
            });
        case 2:  // ahead in the afternoon: an arrow down
            return dayPlate(w, h, rgb(170, 130, 220), rgb(100, 60, 160), [=](Canvas& k, Color c) {
                k.fill(polygon({{cx, cy + 40}, {cx + 32, cy}, {cx - 32, cy}}), c);
                k.fill(roundRect(cx - 11, cy - 40, cx + 11, cy + 4, 3), c);
            });
        case 3:  // the unlucky day: a dark plate with a crossed circle
            return dayPlate(w, h, rgb(90, 90, 100), rgb(40, 40, 50), [=](Canvas& k, Color c) {
                k.fill(ring({cx, cy}, 30, 8), c);
                k.fill(stroke({cx - 21, cy + 21}, {cx + 21, cy - 21}, 8), c);
            });
        case 4:  // the luckiest day: a sun
            return dayPlate(w, h, rgb(255, 205, 80), rgb(230, 130, 30), [=](Canvas& k, Color c) {
                k.fill(circle({cx, cy}, 20), c);
                for (int i = 0; i < 8; ++i) {
                    const float a = kPi * static_cast<float>(i) / 4.0f;
                    k.fill(stroke({cx + std::cos(a) * 28, cy + std::sin(a) * 28}, {cx + std::cos(a) * 40, cy + std::sin(a) * 40},
                                  6),
                           c);
                }
            });
        default:  // lucky only at noon: a red plate with a bar and a dot above it
            return dayPlate(w, h, rgb(235, 80, 70), rgb(170, 30, 30), [=](Canvas& k, Color c) {
                k.fill(circle({cx, cy - 18}, 12), c);
                k.fill(roundRect(cx - 34, cy + 8, cx + 34, cy + 22, 5), c);
            });
    }
}

// A red cross, for a day that is already taken.
Picture cross(int size) {
    Canvas k(size, size);
    const float s = static_cast<float>(size);
    for (float extra : {s * 0.05f, 0.0f}) {
        const Color c = extra > 0 ? rgb(255, 255, 255) : rgb(220, 30, 40);
        k.fill(stroke({s * 0.2f, s * 0.2f}, {s * 0.8f, s * 0.8f}, s * 0.14f + extra), c);
        k.fill(stroke({s * 0.8f, s * 0.2f}, {s * 0.2f, s * 0.8f}, s * 0.14f + extra), c);
    }
    return k.picture;
}

// An arched bridge over a plank.
Picture bridge(int size) {
    Canvas k(size, size);
    const float s = static_cast<float>(size), c = s * 0.5f;
    k.fill(clipTo(ring({c, s * 0.78f}, s * 0.36f, s * 0.1f), [s](Vec2 p) { return p.y - s * 0.7f; }), rgb(200, 50, 40));
    k.fill(roundRect(s * 0.08f, s * 0.66f, s * 0.92f, s * 0.76f, s * 0.02f), rgb(140, 90, 50));
    for (float x : {0.3f, 0.5f, 0.7f}) k.fill(stroke({s * x, s * 0.5f}, {s * x, s * 0.66f}, s * 0.04f), rgb(200, 50, 40));
    return k.picture;
}

// A pusher plate with an arrow pushing forward.
Picture push(int size) {
    Canvas k(size, size);
    const float s = static_cast<float>(size);
    k.fillVertical(roundRect(s * 0.1f, s * 0.62f, s * 0.9f, s * 0.86f, s * 0.04f), rgb(220, 220, 230), rgb(150, 150, 170),
                   s * 0.62f, s * 0.86f);
    k.fill(polygon({{s * 0.5f, s * 0.1f}, {s * 0.78f, s * 0.38f}, {s * 0.22f, s * 0.38f}}), rgb(250, 190, 40));
    k.fill(roundRect(s * 0.41f, s * 0.36f, s * 0.59f, s * 0.58f, s * 0.02f), rgb(250, 190, 40));
    return k.picture;
}

// A green button with a white tick, for closing a panel.
Picture okButton(int w, int h) {
    Canvas k(w, h);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    k.fill(roundRect(1, 3, fw - 1, fh - 1, fh * 0.45f), rgb(30, 100, 50));
    k.fillVertical(roundRect(1, 1, fw - 1, fh - 5, fh * 0.45f), rgb(120, 220, 120), rgb(40, 150, 70), 0, fh);
    k.fill(roundRect(fh * 0.3f, fh * 0.12f, fw - fh * 0.3f, fh * 0.4f, fh * 0.14f), rgb(255, 255, 255, 0.25f));
    const Vec2 a{fw * 0.5f - fh * 0.28f, fh * 0.5f}, b{fw * 0.5f - fh * 0.06f, fh * 0.72f}, c{fw * 0.5f + fh * 0.3f, fh * 0.26f};
    k.fill(stroke(a, b, fh * 0.13f), rgb(255, 255, 255));
    k.fill(stroke(b, c, fh * 0.13f), rgb(255, 255, 255));
    return k.picture;
}

// An item's icon: a rounded plate of a colour and an emblem chosen by its
// code (the same code always gives the same icon).
Picture itemIcon(std::string_view code) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (char ch : code) hash = (hash ^ static_cast<uint8_t>(ch)) * 16777619u;
    static constexpr std::array<std::array<int, 3>, 6> hues{{
        {220, 80, 70}, {240, 160, 50}, {90, 170, 90}, {70, 140, 220}, {150, 100, 210}, {200, 120, 160}}};
    const auto& h = hues[hash % hues.size()];
    const Color top = rgb(std::min(255, h[0] + 40), std::min(255, h[1] + 40), std::min(255, h[2] + 40));
    const Color bottom = rgb(h[0] * 3 / 4, h[1] * 3 / 4, h[2] * 3 / 4);
    constexpr int size = 96;
    const float s = size, c = s * 0.5f;
    Canvas k(size, size);
    k.fill(roundRect(2, 2, s - 2, s - 2, s * 0.2f), rgb(255, 250, 235));
    k.fillVertical(roundRect(6, 6, s - 6, s - 6, s * 0.16f), top, bottom, 6, s - 6);
    const Color white = rgb(255, 255, 255, 0.92f);
    switch ((hash >> 8) % 4) {
        case 0: k.fill(polygon(starPoints({c, c * 1.04f}, s * 0.3f, s * 0.13f, 5)), white); break;
        case 1: k.fill(polygon({{c, s * 0.2f}, {s * 0.78f, c}, {c, s * 0.8f}, {s * 0.22f, c}}), white); break;
        case 2: k.fill(ring({c, c}, s * 0.22f, s * 0.1f), white); break;
        default: k.fill(polygon(starPoints({c, c}, s * 0.32f, s * 0.07f, 4)), white); break;
    }
    k.fill(roundRect(s * 0.2f, s * 0.12f, s * 0.8f, s * 0.22f, s * 0.05f), rgb(255, 255, 255, 0.25f));
    return k.picture;
}

// Transparent pixels next to painted ones take their colour (their alpha
// stays 0), so a texture filtered at a shape's edge fades to the edge's
// colour rather than to black.
void bleedEdges(Picture& p, int passes) {
    const int w = p.width, h = p.height;
    std::vector<uint8_t> known(static_cast<size_t>(w) * h), next;
    for (size_t i = 0; i < known.size(); ++i) known[i] = p.rgba[i * 4 + 3] > 0;
    for (int pass = 0; pass < passes; ++pass) {
        next = known;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (known[static_cast<size_t>(y) * w + x]) continue;
                int sum[3] = {0, 0, 0}, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || !known[static_cast<size_t>(ny) * w + nx]) continue;
                        const uint8_t* c = p.pixel(nx, ny);
                        sum[0] += c[0], sum[1] += c[1], sum[2] += c[2];
                        ++n;
                    }
                if (n == 0) continue;
                uint8_t* c = p.pixel(x, y);
                for (int k = 0; k < 3; ++k) c[k] = static_cast<uint8_t>(sum[k] / n);
                next[static_cast<size_t>(y) * w + x] = 1;
            }
        known.swap(next);
    }
}

Picture paintPicture(std::string_view name) {
    if (name == "coin" || name == "reel_coin") return coin(128);
    if (name == "stone" || name == "reel_stone") return stone(128);
    if (name == "lamp") return lamp(64);
    if (name == "star") return star(128);
    if (name == "pikaa") return sparkle(128);
    if (name == "newRecord") return ribbon(256, 64);
    if (name == "coinBG" || name == "stoneBG") return plate(256, 64, 30, 3);
    if (name == "dayTile") return plate(128, 160, 16, 4);
    if (name == "bonusPanel") return plate(256, 256, 28, 6);
    if (name == "reel_capsule") return capsule(128);
    if (name == "reel_seven") return seven(128);
    if (name == "reel_blank") return blank(128);
    if (name == "reel_strip_bg") return strip(64, 256);
    if (name == "chochin_on") return lantern(96, 128, true);
    if (name == "chochin_off") return lantern(96, 128, false);
    if (name == "batsu") return cross(128);
    if (name == "bridge") return bridge(128);
    if (name == "push") return push(128);
    if (name == "okButton") return okButton(260, 90);
    static constexpr std::array<std::string_view, 6> days{"rokuyo_sensyo",     "rokuyo_tomobiki", "rokuyo_sakimake",
                                                          "rokuyo_butsumetsu", "rokuyo_taian",    "rokuyo_syakko"};
    for (size_t i = 0; i < days.size(); ++i)
        if (name == days[i]) return rokuyo(static_cast<int>(i));
    return {};
}

Picture paintNamed(std::string_view name) {
    Picture p = paintPicture(name);
    if (!p.empty()) bleedEdges(p, 4);
    return p;
}

}  // namespace

const std::vector<std::string>& SpritePainter::names() {
    static const std::vector<std::string> all{
        // the interface
        "coin", "stone", "lamp", "star", "pikaa", "newRecord", "coinBG", "stoneBG", "dayTile", "bonusPanel",
        "batsu", "bridge", "push", "okButton",
        // the slot
        "reel_coin", "reel_capsule", "reel_stone", "reel_seven", "reel_blank", "reel_strip_bg", "chochin_on",
        "chochin_off",
        // the calendar's pages, in the order of its days
        "rokuyo_sensyo", "rokuyo_tomobiki", "rokuyo_sakimake", "rokuyo_butsumetsu", "rokuyo_taian", "rokuyo_syakko",
    };
    return all;
}

engine::Picture SpritePainter::paint(std::string_view name) { return paintNamed(name); }

bool SpritePainter::paintOnDemand(std::string_view name, engine::Picture& out) {
    constexpr std::string_view items = "items/";
    if (!name.starts_with(items) || name.size() == items.size()) return false;
    out = itemIcon(name.substr(items.size()));
    bleedEdges(out, 4);
    return true;
}

std::vector<NamedPicture> SpritePainter::paintAll() {
    std::vector<NamedPicture> out;
    out.reserve(names().size());
    for (const std::string& n : names()) out.push_back({n, paintNamed(n)});
    return out;
}

}  // namespace app
