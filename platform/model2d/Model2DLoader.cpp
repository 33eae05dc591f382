/*
 * Turns the JSON text of a model into a Model2DData, resolving names to indices and canvas pixels
 * to model units. Reader holds the typed checks and the conversions, ModelReader builds the
 * entries, and readModel calls them in dependency order, so a name is looked up among entries
 * already read. Texture bytes and the separate motions file are fetched afterwards through the
 * caller's file reader. The checks return false at the first fault and leave its place and reason
 * in a shared string, which the loader prefixes with the path. A failed load returns null, not a
 * partial model.
 */
#include "platform/model2d/Model2DLoader.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Logger.h"
#include "platform/model2d/Model2DMeshBuilder.h"

namespace engine {

namespace {

using nlohmann::json;

// "file:line:column" of a byte offset into `text`.
std::string lineAndColumn(std::string_view text, size_t offset) {
    // Yields just "line:column"; parseJson puts the path in front. Both count from 1, and columns
    // count bytes, so a multi-byte UTF-8 character advances the column by more than one. For
    // "ab\nc" and offset 3 the loop passes a, b and the newline, giving 2:1.
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return detail::concat(line, ":", column);
}

bool parseJson(std::string_view text, const std::string& path, json& out, std::string& error) {
    try {
        // The two flags ask for an exception on a syntax error, which the catch below relies on,
        // and for comments in the file to be skipped.
        out = json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const json::parse_error& e) {
        // nlohmann's byte is one past the offending character.
        const size_t at = e.byte > 0 ? e.byte - 1 : 0;
        std::string what = e.what();
        // The library's message opens with its own exception tag and position. Cutting after the
        // first ": " drops that prefix, as the place is already given by line and column.
        if (const size_t colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
        error = detail::concat(path, ":", lineAndColumn(text, at), ": syntax error: ", what);
        return false;
    }
    return true;
}

// Walks one document; every check names the place it looks at. The first
// fault stops the walk.
class Reader {
public:
    // Keeps a reference and a pointer, so the error string and the canvas must outlive the reader.
    // The canvas is looked at when a value is converted, which is why the reader can be created
    // before the canvas has been filled in.
    Reader(std::string& error, const Model2DCanvas* canvas) : error_(error), canvas_(canvas) {}

    // Returns false so that a check can end with `return fail(...)`, and callers pass that false
    // up without touching the message.
    bool fail(const std::string& at, std::string_view message) {
        error_ = detail::concat(at.empty() ? "(top)" : at, ": ", message);
        return false;
    }
    // Builds the place shown in messages: "parts[0]" and "id" give "parts[0].id". With an empty
    // place the key stands alone, so top-level names carry no leading dot.
    static std::string join(const std::string& at, std::string_view key) {
        return at.empty() ? std::string(key) : detail::concat(at, ".", key);
    }
    static std::string item(const std::string& at, std::string_view key, size_t i) {
        return detail::concat(join(at, key), "[", i, "]");
    }

    // Unknown keys are refused so that a misspelt optional key is reported instead of silently
    // leaving its default. Missing keys pass here; required() looks for those.
    bool object(const json& j, const std::string& at, std::initializer_list<std::string_view> keys) {
        if (!j.is_object()) return fail(at, detail::concat("expected an object, found ", j.type_name()));
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (std::string_view k : keys) known = known || it.key() == k;
            if (!known) return fail(join(at, it.key()), "unknown key");
        }
        return true;
    }
    // Tests presence, not type: a key holding null passes and is left to the typed reader that
    // follows.
    bool required(const json& j, const std::string& at, const char* key) {
        if (j.contains(key)) return true;
        return fail(at, detail::concat("missing \"", key, "\""));
    }
    // The pointer refers into `j`, so it is good for as long as the parsed document lives.
    static const json* find(const json& j, const char* key) {
        auto it = j.find(key);
        return it == j.end() ? nullptr : &*it;
    }
    bool wrongType(const std::string& at, std::string_view what, const json& v) {
        return fail(at, detail::concat("expected ", what, ", found ", v.type_name()));
    }

    // An absent key succeeds and leaves `out` as it was, so callers preset their defaults and add
    // required() where the key is a must. The keyed number, integer and boolean readers follow the
    // same rule.
    bool string(const json& j, const std::string& at, const char* key, std::string& out) {
        const json* v = find(j, key);
        if (!v) return true;
        if (!v->is_string()) return wrongType(join(at, key), "a string", *v);
        out = v->get<std::string>();
        return true;
    }
    bool number(const json& v, const std::string& at, float& out) {
        if (!v.is_number()) return wrongType(at, "a number", v);
        out = v.get<float>();
        return true;
    }
    bool number(const json& j, const std::string& at, const char* key, float& out) {
        const json* v = find(j, key);
        return !v || number(*v, join(at, key), out);
    }
    bool integer(const json& j, const std::string& at, const char* key, int& out) {
        const json* v = find(j, key);
        if (!v) return true;
        // A number written with a decimal point, such as 2.0, is parsed as floating point and is
        // refused here.
        if (!v->is_number_integer()) return wrongType(join(at, key), "a whole number", *v);
        // Read wide first, so that a value such as 3000000000 meets the range check before it is
        // narrowed to an int.
        const long long n = v->get<long long>();
        if (n < INT_MIN || n > INT_MAX) return fail(join(at, key), "out of the int range");
        out = static_cast<int>(n);
        return true;
    }
    bool boolean(const json& j, const std::string& at, const char* key, bool& out) {
        const json* v = find(j, key);
        if (!v) return true;
        if (!v->is_boolean()) return wrongType(join(at, key), "true or false", *v);
        out = v->get<bool>();
        return true;
    }
    // Exactly `n` numbers in an array.
    bool numbers(const json& v, const std::string& at, size_t n, float* out) {
        // The size is settled before the loop because the loop indexes `v` and `out` up to n - 1.
        // The caller's `out` needs room for `n` floats.
        if (!v.is_array() || v.size() != n) return fail(at, detail::concat("expected an array of ", n, " numbers"));
        for (size_t i = 0; i < n; ++i)
            if (!number(v[i], detail::concat(at, "[", i, "]"), out[i])) return false;
        return true;
    }
    // A canvas point, turned into model units.
    bool point(const json& v, const std::string& at, Vec2& out) {
        float p[2];
        if (!numbers(v, at, 2, p)) return false;
        out = toModel(p[0], p[1]);
        return true;
    }
    // A canvas offset (y down), turned into model units (y up).
    bool offset(const json& v, const std::string& at, Vec2& out) {
        float p[2];
        if (!numbers(v, at, 2, p)) return false;
        // An offset is a difference of two points, so the origin plays no part: it is scaled and
        // its y is flipped. At 100 pixels per unit, [50, 20] becomes (0.5, -0.2).
        out = {p[0] / canvas_->pixelsPerUnit, -p[1] / canvas_->pixelsPerUnit};
        return true;
    }
    // Collapses runs of equal neighbours, so `out` may end up shorter than the list in the file.
    // Callers therefore test their minimum number of points on the result and not on the JSON.
    bool points(const json& v, const std::string& at, std::vector<Vec2>& out) {
        if (!v.is_array()) return wrongType(at, "an array of points", v);
        for (size_t i = 0; i < v.size(); ++i) {
            Vec2 p;
            if (!point(v[i], detail::concat(at, "[", i, "]"), p)) return false;
            // A repeated point would give a side of no length.
            if (out.empty() || !(out.back() == p)) out.push_back(p);
        }
        return true;
    }
    bool colour(const json& v, const std::string& at, Color& out) {
        if (!v.is_string()) return wrongType(at, "a colour \"#rrggbb\"", v);
        const std::string s = v.get<std::string>();
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            return fail(at, detail::concat("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"", s, "\""));
        float c[4] = {1, 1, 1, 1};
        // One pass per pair of digits; the length test above leaves whole pairs. "#ff8000" takes i
        // = 0 to 2 and gives 1, 128/255 (about 0.502) and 0, with alpha keeping its preset 1. Nine
        // characters add i = 3, which overwrites alpha.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            const int hi = hex(s[1 + 2 * i]), lo = hex(s[2 + 2 * i]);
            if (hi < 0 || lo < 0) return fail(at, detail::concat("not a hexadecimal colour: \"", s, "\""));
            c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    // Hands the elements to `each` together with their place, such as "parts[2]", and stops at the
    // first one that returns false, whose message is then already recorded. An absent key counts
    // as an empty list.
    template <typename Each>
    bool array(const json& j, const std::string& at, const char* key, Each each) {
        const json* v = find(j, key);
        if (!v) return true;
        if (!v->is_array()) return wrongType(join(at, key), "an array", *v);
        for (size_t i = 0; i < v->size(); ++i)
            if (!each((*v)[i], item(at, key, i))) return false;
        return true;
    }

    // Moves the origin to (0, 0), scales, and flips y by subtracting the other way round. With the
    // origin at (400, 300) and 100 pixels per unit, the canvas point (500, 100) becomes (1, 2).
    Vec2 toModel(float x, float y) const {
        return {(x - canvas_->origin.x) / canvas_->pixelsPerUnit, (canvas_->origin.y - y) / canvas_->pixelsPerUnit};
    }
    // For radii and widths, which have a size but no position or direction: scaled, with neither
    // origin nor flip.
    float length(float pixels) const { return pixels / canvas_->pixelsPerUnit; }
    void setCanvas(const Model2DCanvas* c) { canvas_ = c; }

private:
    std::string& error_;
    const Model2DCanvas* canvas_;
};

// Builds the model's entries from JSON. The methods that add an entry fill a local value and
// append it once its checks have passed, so lookups find finished entries. Parts are the
// exception: they are added with just their id and completed in a second pass.
class ModelReader {
public:
    ModelReader(Reader& r, Model2DData& m) : r_(r), m_(m) {}

    // Writes straight into the model's canvas, the same object the Reader converts with. It has to
    // run before any point, offset or length is read, or those would be converted with the default
    // scale and origin.
    bool canvas(const json& j, const std::string& at) {
        Model2DCanvas& c = m_.canvas;
        if (!r_.object(j, at, {"width", "height", "pixelsPerUnit", "origin"}) || !r_.required(j, at, "width") ||
            !r_.required(j, at, "height") || !r_.number(j, at, "width", c.width) ||
            !r_.number(j, at, "height", c.height) || !r_.number(j, at, "pixelsPerUnit", c.pixelsPerUnit))
            return false;
        if (c.width <= 0 || c.height <= 0) return r_.fail(at, "the canvas needs a width and a height above 0");
        // The conversions divide by this value, so zero is refused along with negative numbers.
        if (c.pixelsPerUnit <= 0) return r_.fail(Reader::join(at, "pixelsPerUnit"), "must be above 0");
        // Without an "origin" the centre of the canvas becomes (0, 0): 800 by 600 gives (400,
        // 300). It is computed here because it needs the width and height just read.
        c.origin = {c.width * 0.5f, c.height * 0.5f};
        if (const json* o = Reader::find(j, "origin")) {
            float p[2];
            if (!r_.numbers(*o, Reader::join(at, "origin"), 2, p)) return false;
            c.origin = {p[0], p[1]};
        }
        return true;
    }

    bool parameter(const json& j, const std::string& at) {
        Model2DParameter p;
        if (!r_.object(j, at, {"id", "min", "max", "default"}) || !r_.required(j, at, "id") ||
            !r_.string(j, at, "id", p.id) || !r_.number(j, at, "min", p.min) || !r_.number(j, at, "max", p.max))
            return false;
        // Without a "default" the parameter starts at 0, or at the end of its range nearest to 0:
        // a range of 2 to 5 gives 2, and -30 to 30 gives 0. std::clamp requires ordered bounds,
        // and min above max is refused only further down, hence the inner max.
        p.defaultValue = std::clamp(0.0f, p.min, std::max(p.min, p.max));
        if (!r_.number(j, at, "default", p.defaultValue)) return false;
        if (p.min > p.max) return r_.fail(at, detail::concat("min ", p.min, " is above max ", p.max));
        // A default written in the file is checked, not clamped, so a mistake there is reported.
        if (p.defaultValue < p.min || p.defaultValue > p.max)
            return r_.fail(Reader::join(at, "default"),
                           detail::concat(p.defaultValue, " is outside [", p.min, ", ", p.max, "]"));
        // Lookups return the first match, so a second parameter of the same id could not be
        // reached by name. The other lists with this test keep their ids or names unique for the
        // same reason.
        if (m_.parameterIndex(p.id) >= 0)
            return r_.fail(Reader::join(at, "id"), detail::concat("\"", p.id, "\" is already a parameter"));
        m_.parameters.push_back(std::move(p));
        return true;
    }

    // Turns a parameter's name into its index, so the parameters must have been read already. The
    // key is mandatory, and an unknown name is a fault.
    bool parameterRef(const json& j, const std::string& at, const char* key, int& out) {
        std::string id;
        if (!r_.required(j, at, key) || !r_.string(j, at, key, id)) return false;
        out = m_.parameterIndex(id);
        if (out < 0) return r_.fail(Reader::join(at, key), detail::concat("no parameter \"", id, "\""));
        return true;
    }

    // `controlPoints` is the number of points in the drawable's shape and fixes how many offsets a
    // morph key needs. It is 0 for shapes without control points and for parts, which also pass
    // `morphAllowed` as false.
    bool deformer(const json& j, const std::string& at, int controlPoints, bool morphAllowed,
                  std::vector<Model2DDeformer>& out) {
        Model2DDeformer d;
        std::string kind;
        if (!r_.object(j, at, {"kind", "parameter", "pivot", "keys"}) || !r_.required(j, at, "kind") ||
            !r_.string(j, at, "kind", kind) || !parameterRef(j, at, "parameter", d.parameter) ||
            !r_.required(j, at, "keys"))
            return false;
        static constexpr std::pair<std::string_view, Model2DDeformKind> kKinds[] = {
            {"move", Model2DDeformKind::Move},   {"rotate", Model2DDeformKind::Rotate},
            {"scale", Model2DDeformKind::Scale}, {"fade", Model2DDeformKind::Fade},
            {"morph", Model2DDeformKind::Morph},
        };
        bool known = false;
        for (const auto& [name, value] : kKinds)
            if (kind == name) {
                d.kind = value;
                known = true;
            }
        if (!known)
            return r_.fail(Reader::join(at, "kind"),
                           detail::concat("unknown kind \"", kind, "\" (move, rotate, scale, fade or morph)"));
        // Settled before the keys are read, since a morph key sizes its offsets by
        // `controlPoints`.
        if (d.kind == Model2DDeformKind::Morph) {
            if (!morphAllowed)
                return r_.fail(Reader::join(at, "kind"), "a part cannot morph; only a drawable's shape can");
            if (controlPoints == 0)
                return r_.fail(Reader::join(at, "kind"), "morph needs a polygon or line shape, whose points it moves");
        }
        // Rotate and Scale must name their pivot: left out, it would stay at (0, 0) and the
        // drawable would turn about the model's origin. The other kinds refuse one, because it
        // would have no effect.
        const bool pivoted = d.kind == Model2DDeformKind::Rotate || d.kind == Model2DDeformKind::Scale;
        if (const json* p = Reader::find(j, "pivot")) {
            if (!pivoted)
                return r_.fail(Reader::join(at, "pivot"), detail::concat("a ", kind, " deformer has no pivot"));
            if (!r_.point(*p, Reader::join(at, "pivot"), d.pivot)) return false;
        } else if (pivoted) {
            return r_.fail(at, detail::concat("missing \"pivot\" (a ", kind, " deformer turns or scales about it)"));
        }
        // Indexing a const json requires the key to exist, which required() has established above.
        const json& keys = j["keys"];
        const std::string keysAt = Reader::join(at, "keys");
        if (!keys.is_array() || keys.empty()) return r_.fail(keysAt, "expected an array of at least one key");
        // Indexed by the numeric value of Model2DDeformKind, so the order must match the enum:
        // Move takes "offset", Rotate "angle", and so on to Morph with "offsets". Adding or moving
        // an enumerator needs the same change here.
        static const char* kPayload[] = {"offset", "angle", "scale", "opacity", "offsets"};
        const char* payload = kPayload[static_cast<int>(d.kind)];
        for (size_t i = 0; i < keys.size(); ++i) {
            const std::string kat = detail::concat(keysAt, "[", i, "]");
            const json& k = keys[i];
            Model2DDeformKey key;
            // A key may hold "at" and the payload of its own kind. An "angle" inside a move
            // deformer is therefore reported as an unknown key.
            if (!r_.object(k, kat, {"at", payload}) || !r_.required(k, kat, "at") || !r_.number(k, kat, "at", key.at))
                return false;
            // Equal values are refused as well as falling ones, so two neighbouring keys have a
            // gap above 0 to blend across.
            if (i > 0 && key.at <= d.keys.back().at)
                return r_.fail(Reader::join(kat, "at"), detail::concat(key.at, " does not follow ", d.keys.back().at,
                                                                       "; keys go by increasing value"));
            const json* v = Reader::find(k, payload);
            const std::string vat = Reader::join(kat, payload);
            // The payload is mandatory for the first four kinds and optional for Morph.
            switch (d.kind) {
                case Model2DDeformKind::Move:
                    if (!v) return r_.fail(kat, "missing \"offset\"");
                    if (!r_.offset(*v, vat, key.vector)) return false;
                    break;
                case Model2DDeformKind::Rotate: {
                    float deg = 0;
                    if (!v) return r_.fail(kat, "missing \"angle\"");
                    if (!r_.number(*v, vat, deg)) return false;
                    key.scalar = deg * kDeg2Rad;
                    break;
                }
                case Model2DDeformKind::Scale:
                    if (!v) return r_.fail(kat, "missing \"scale\"");
                    // A single number scales both axes alike: 1.2 becomes (1.2, 1.2). Factors have
                    // no unit, so unlike offsets they are not divided by the pixels per unit, and
                    // y is not flipped.
                    if (v->is_number()) {
                        key.vector = {v->get<float>(), v->get<float>()};
                    } else {
                        float s[2];
                        if (!r_.numbers(*v, vat, 2, s)) return false;
                        key.vector = {s[0], s[1]};
                    }
                    break;
                case Model2DDeformKind::Fade:
                    if (!v) return r_.fail(kat, "missing \"opacity\"");
                    if (!r_.number(*v, vat, key.scalar)) return false;
                    break;
                case Model2DDeformKind::Morph:
                    // Starts with a zero offset per control point, so a key without "offsets"
                    // means the rest shape and still has the full count. A neutral key can thus be
                    // written with "at" alone.
                    key.offsets.assign(static_cast<size_t>(controlPoints), Vec2{});
                    if (v) {
                        if (!v->is_array() || v->size() != static_cast<size_t>(controlPoints))
                            return r_.fail(vat, detail::concat("expected ", controlPoints,
                                                               " offsets, one per point of the shape"));
                        for (size_t p = 0; p < v->size(); ++p)
                            if (!r_.offset((*v)[p], detail::concat(vat, "[", p, "]"), key.offsets[p])) return false;
                    }
                    break;
            }
            d.keys.push_back(std::move(key));
        }
        out.push_back(std::move(d));
        return true;
    }

    bool deformers(const json& j, const std::string& at, int controlPoints, bool morphAllowed,
                   std::vector<Model2DDeformer>& out) {
        return r_.array(j, at, "deformers", [&](const json& e, const std::string& eat) {
            return deformer(e, eat, controlPoints, morphAllowed, out);
        });
    }

    // Parts are read in two passes: ids first, so a parent may come after its child.
    bool partIds(const json& list, const std::string& at) {
        // `list` must be an array, which readModel checks. One part is appended per element, in
        // file order, so index i in the list is also index i in the model's parts.
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string pat = Reader::item(at, "parts", i);
            Model2DPart p;
            // The allowed keys include those of the second pass, so part() can read them without
            // checking the object again.
            if (!r_.object(list[i], pat, {"id", "parent", "opacity", "pivot", "deformers"}) ||
                !r_.required(list[i], pat, "id") || !r_.string(list[i], pat, "id", p.id))
                return false;
            if (m_.partIndex(p.id) >= 0)
                return r_.fail(Reader::join(pat, "id"), detail::concat("\"", p.id, "\" is already a part"));
            m_.parts.push_back(std::move(p));
        }
        return true;
    }

    // Second pass: completes the part that partIds() added. By now all ids are known, so "parent"
    // can name a part that stands later in the file.
    bool part(const json& j, const std::string& at, Model2DPart& p) {
        std::string parent;
        if (!r_.string(j, at, "parent", parent) || !r_.number(j, at, "opacity", p.opacity)) return false;
        // Without a parent, p.parent keeps its -1 and the part sits at the top.
        if (!parent.empty()) {
            p.parent = m_.partIndex(parent);
            if (p.parent < 0) return r_.fail(Reader::join(at, "parent"), detail::concat("no part \"", parent, "\""));
        }
        if (const json* v = Reader::find(j, "pivot"))
            if (!r_.point(*v, Reader::join(at, "pivot"), p.pivot)) return false;
        // Parts have no shape of their own, so they pass no control points and do not allow a
        // morph.
        return deformers(j, at, 0, false, p.deformers);
    }

    // Parents before children; a part that is its own ancestor is refused.
    bool orderParts(const std::string& at) {
        const size_t n = m_.parts.size();
        std::vector<int> state(n, 0);  // 0 new, 1 on the path, 2 placed
        for (size_t start = 0; start < n; ++start) {
            std::vector<int> chain;
            // Climbs from `start` until it passes the top or meets a part already placed. Earlier
            // walks have turned all their marks into 2, so meeting a 1 means this same walk has
            // come back to a part it passed. If part 0 has parent 1 and part 1 has parent 0, the
            // walk visits 0, 1, then 0 again and is refused.
            for (int p = static_cast<int>(start); p >= 0 && state[p] != 2; p = m_.parts[p].parent) {
                if (state[p] == 1)
                    return r_.fail(Reader::item(at, "parts", static_cast<size_t>(p)),
                                   detail::concat("part \"", m_.parts[p].id, "\" is its own ancestor"));
                state[p] = 1;
                chain.push_back(p);
            }
            // The chain runs from child to ancestor, so it is placed in reverse. If part 0 has
            // parent 1 and part 1 has parent 2, the chain 0, 1, 2 is placed as 2, 1, 0, and the
            // later starts 1 and 2 find nothing left to do.
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                state[*it] = 2;
                m_.partOrder.push_back(*it);
            }
        }
        return true;
    }

    bool drawable(const json& j, const std::string& at) {
        Model2DDrawable d;
        // Lists the keys of all four shapes together; shape() then refuses those that do not apply
        // to the one in use.
        if (!r_.object(j, at,
                       {"id", "part", "order", "opacity", "ellipse", "angle", "segments", "rect", "polygon", "line",
                        "smooth", "width", "taper", "fill", "gradient", "outline", "texture", "deformers"}) ||
            !r_.required(j, at, "id") || !r_.string(j, at, "id", d.id) || !r_.integer(j, at, "order", d.order) ||
            !r_.number(j, at, "opacity", d.opacity))
            return false;
        if (m_.drawableIndex(d.id) >= 0)
            return r_.fail(Reader::join(at, "id"), detail::concat("\"", d.id, "\" is already a drawable"));
        std::string part, texture;
        if (!r_.string(j, at, "part", part) || !r_.string(j, at, "texture", texture)) return false;
        if (!part.empty()) {
            d.part = m_.partIndex(part);
            if (d.part < 0) return r_.fail(Reader::join(at, "part"), detail::concat("no part \"", part, "\""));
        }
        // Resolved before shape() runs, because shape() accepts a missing fill when d.texture is
        // set.
        if (!texture.empty()) {
            d.texture = m_.textureIndex(texture);
            if (d.texture < 0)
                return r_.fail(Reader::join(at, "texture"), detail::concat("no texture \"", texture, "\""));
        }
        // The shape comes before the deformers: building the mesh sets controlPointCount, against
        // which the morph keys are checked.
        if (!shape(j, at, d)) return false;
        if (!deformers(j, at, d.mesh.controlPointCount, true, d.deformers)) return false;
        m_.drawables.push_back(std::move(d));
        return true;
    }

    bool shape(const json& j, const std::string& at, Model2DDrawable& d) {
        const char* kinds[] = {"ellipse", "rect", "polygon", "line"};
        const char* kind = nullptr;
        // Exactly one shape key must be present. A second one is reported with both names instead
        // of one of them winning by order.
        for (const char* k : kinds)
            if (j.contains(k)) {
                if (kind)
                    return r_.fail(at, detail::concat("both \"", kind, "\" and \"", k, "\": a drawable has one shape"));
                kind = k;
            }
        if (!kind) return r_.fail(at, "missing a shape (\"ellipse\", \"rect\", \"polygon\" or \"line\")");
        const std::string_view k = kind;
        const std::string sat = Reader::join(at, kind);
        // True when `key` is absent or the current shape is in `shapes`; otherwise it records the
        // fault. A "taper" beside a "rect" gives "does not apply to a rect".
        auto only = [&](const char* key, std::initializer_list<std::string_view> shapes) {
            if (!j.contains(key)) return true;
            for (std::string_view s : shapes)
                if (s == k) return true;
            return r_.fail(Reader::join(at, key), detail::concat("does not apply to a ", kind));
        };
        if (!only("angle", {"ellipse"}) || !only("segments", {"ellipse"}) || !only("smooth", {"polygon", "line"}) ||
            !only("width", {"line"}) || !only("taper", {"line"}) || !only("outline", {"ellipse", "rect", "polygon"}))
            return false;

        // The colours for the top and bottom of the shape. A "fill" sets both alike, a "gradient"
        // sets them separately, and with just a texture both stay white. A drawable with none of
        // the three is refused.
        Color top = Color::white(), bottom = Color::white();
        if (j.contains("fill") && j.contains("gradient")) return r_.fail(at, "both \"fill\" and \"gradient\"");
        if (const json* f = Reader::find(j, "fill")) {
            if (!r_.colour(*f, Reader::join(at, "fill"), top)) return false;
            bottom = top;
        } else if (const json* g = Reader::find(j, "gradient")) {
            const std::string gat = Reader::join(at, "gradient");
            if (!g->is_array() || g->size() != 2) return r_.fail(gat, "expected two colours, top and bottom");
            if (!r_.colour((*g)[0], gat + "[0]", top) || !r_.colour((*g)[1], gat + "[1]", bottom)) return false;
        } else if (d.texture < 0) {
            return r_.fail(at, "missing \"fill\", \"gradient\" or \"texture\"");
        }
        int smooth = 1;
        if (!r_.integer(j, at, "smooth", smooth)) return false;
        // Tested for any shape, though only() has let "smooth" through just for polygons and
        // lines; the others arrive with the preset 1.
        if (smooth < 1 || smooth > 32) return r_.fail(Reader::join(at, "smooth"), "expected 1 to 32 samples per side");

        if (k == "line") {
            std::vector<Vec2> pts;
            float width = 0;
            bool taper = false;
            if (!r_.points(j[kind], sat, pts) || !r_.required(j, at, "width") || !r_.number(j, at, "width", width) ||
                !r_.boolean(j, at, "taper", taper))
                return false;
            // Counted after repeated points were dropped, so [[5, 5], [5, 5]] is one point and is
            // refused.
            if (pts.size() < 2) return r_.fail(sat, "a line needs at least 2 points");
            if (width <= 0) return r_.fail(Reader::join(at, "width"), "must be above 0");
            Model2DMeshBuilder::line(pts, smooth, r_.length(width), taper, top, d.mesh);
        } else {
            // Ellipse, rectangle and polygon each reduce to a boundary, which the fill and the
            // outline below then share. A line skips this branch because its mesh is built
            // directly from its points.
            Model2DBoundary b;
            if (k == "ellipse") {
                float e[4], angle = 0;
                int segments = 40;
                if (!r_.numbers(j[kind], sat, 4, e) || !r_.number(j, at, "angle", angle) ||
                    !r_.integer(j, at, "segments", segments))
                    return false;
                if (e[2] <= 0 || e[3] <= 0) return r_.fail(sat, "the radii must be above 0");
                if (segments < 3 || segments > 256) return r_.fail(Reader::join(at, "segments"), "expected 3 to 256");
                // The first two numbers are the centre, a position that is moved and flipped. The
                // last two are radii, which are just scaled.
                b = Model2DMeshBuilder::ellipse(r_.toModel(e[0], e[1]), {r_.length(e[2]), r_.length(e[3])},
                                                angle * kDeg2Rad, segments);
            } else if (k == "rect") {
                float e[4];
                if (!r_.numbers(j[kind], sat, 4, e)) return false;
                // The four numbers are two opposite corners, so an equal x or an equal y leaves
                // nothing to fill.
                if (e[0] == e[2] || e[1] == e[3]) return r_.fail(sat, "the rectangle has no area");
                b = Model2DMeshBuilder::rectangle(r_.toModel(e[0], e[1]), r_.toModel(e[2], e[3]));
            } else {
                std::vector<Vec2> pts;
                if (!r_.points(j[kind], sat, pts)) return false;
                // points() drops equal neighbours but does not compare the last point with the
                // first. A square written as five points with the start repeated comes down to
                // four here, before the minimum is tested.
                if (pts.size() >= 2 && pts.front() == pts.back()) pts.pop_back();
                if (pts.size() < 3) return r_.fail(sat, "a polygon needs at least 3 points");
                b = Model2DMeshBuilder::polygon(pts, smooth);
            }
            // Mesh indices are uint16_t, so vertex numbers end at 65535. A boundary of 20000
            // points passes this test and one of 20001 does not.
            if (b.points.size() * 3 > 60000) return r_.fail(sat, "too many points");
            // A self-crossing boundary is a warning and not a fault: loading goes on with whatever
            // triangles the fill produced.
            if (!Model2DMeshBuilder::fill(b, top, bottom, d.mesh))
                LOG_WARN("Model2DLoader: ", sat, " of \"", d.id, "\" crosses itself; its fill may show gaps");
            if (const json* o = Reader::find(j, "outline")) {
                const std::string oat = Reader::join(at, "outline");
                float width = 0;
                Color c = Color::black();
                if (!r_.object(*o, oat, {"width", "color"}) || !r_.required(*o, oat, "width") ||
                    !r_.number(*o, oat, "width", width))
                    return false;
                if (const json* cv = Reader::find(*o, "color"))
                    if (!r_.colour(*cv, Reader::join(oat, "color"), c)) return false;
                if (width <= 0) return r_.fail(Reader::join(oat, "width"), "must be above 0");
                // Added after the fill because the mesh keeps its fill triangles first; drawn in
                // that order, the outline lies over the fill.
                Model2DMeshBuilder::outline(b, r_.length(width), c, d.mesh);
            }
        }
        // Comes last, when the vertices of the line, or of the fill and outline, are in the mesh
        // and can be mapped together.
        Model2DMeshBuilder::mapUvs(d.mesh);
        return true;
    }

    bool texture(const json& j, const std::string& at, const std::string& folder) {
        Model2DTexture t;
        if (!r_.object(j, at, {"id", "file"}) || !r_.required(j, at, "id") || !r_.required(j, at, "file") ||
            !r_.string(j, at, "id", t.id) || !r_.string(j, at, "file", t.file))
            return false;
        if (m_.textureIndex(t.id) >= 0)
            return r_.fail(Reader::join(at, "id"), detail::concat("\"", t.id, "\" is already a texture"));
        // Stores the path the file reader will be asked for. The bytes stay empty here, and
        // fromJson() fills them once the whole description has been accepted.
        t.file = Model2DLoader::join(folder, t.file);
        m_.textures.push_back(std::move(t));
        return true;
    }

    bool hitArea(const json& j, const std::string& at) {
        Model2DHitArea h;
        std::string drawable;
        if (!r_.object(j, at, {"id", "drawable"}) || !r_.required(j, at, "drawable") ||
            !r_.string(j, at, "drawable", drawable) || !r_.string(j, at, "id", h.id))
            return false;
        h.drawable = m_.drawableIndex(drawable);
        if (h.drawable < 0)
            return r_.fail(Reader::join(at, "drawable"), detail::concat("no drawable \"", drawable, "\""));
        // An area without an id takes the id of its drawable.
        if (h.id.empty()) h.id = drawable;
        // The flag lives on the drawable, so drawables must be read before hit areas. Several
        // areas may name the same drawable.
        m_.drawables[h.drawable].hitTestable = true;
        m_.hitAreas.push_back(std::move(h));
        return true;
    }

    bool expression(const json& j, const std::string& at) {
        Model2DExpression e;
        if (!r_.object(j, at, {"id", "parameters"}) || !r_.required(j, at, "id") || !r_.string(j, at, "id", e.id))
            return false;
        if (m_.expressionIndex(e.id) >= 0)
            return r_.fail(Reader::join(at, "id"), detail::concat("\"", e.id, "\" is already an expression"));
        // The list may be absent or empty, which gives an expression that changes no parameter.
        if (!r_.array(j, at, "parameters", [&](const json& v, const std::string& vat) {
                Model2DExpressionValue ev;
                // The blend mode when the entry names none.
                std::string blend = "override";
                if (!r_.object(v, vat, {"id", "value", "blend"}) || !parameterRef(v, vat, "id", ev.parameter) ||
                    !r_.required(v, vat, "value") || !r_.number(v, vat, "value", ev.value) ||
                    !r_.string(v, vat, "blend", blend))
                    return false;
                if (blend == "override")
                    ev.mode = Model2DBlendMode::Override;
                else if (blend == "add")
                    ev.mode = Model2DBlendMode::Add;
                else if (blend == "multiply")
                    ev.mode = Model2DBlendMode::Multiply;
                else
                    return r_.fail(Reader::join(vat, "blend"),
                                   detail::concat("unknown blend \"", blend, "\" (override, add or multiply)"));
                e.values.push_back(ev);
                return true;
            }))
            return false;
        m_.expressions.push_back(std::move(e));
        return true;
    }

    bool motion(const json& j, const std::string& at) {
        Model2DMotion mo;
        if (!r_.object(j, at, {"name", "length", "loop", "curves"}) || !r_.required(j, at, "name") ||
            !r_.required(j, at, "length") || !r_.string(j, at, "name", mo.name) ||
            !r_.number(j, at, "length", mo.length) || !r_.boolean(j, at, "loop", mo.loop))
            return false;
        // Checked before the curves, because curve() tests its key times against this length.
        if (mo.length <= 0) return r_.fail(Reader::join(at, "length"), "must be above 0");
        if (m_.motionIndex(mo.name) >= 0)
            return r_.fail(Reader::join(at, "name"), detail::concat("\"", mo.name, "\" is already a motion"));
        if (!r_.array(j, at, "curves", [&](const json& c, const std::string& cat) { return curve(c, cat, mo); }))
            return false;
        m_.motions.push_back(std::move(mo));
        return true;
    }

    bool curve(const json& j, const std::string& at, Model2DMotion& mo) {
        Model2DMotionCurve c;
        std::string interpolation = "linear";
        if (!r_.object(j, at, {"parameter", "interpolation", "keys"}) ||
            !parameterRef(j, at, "parameter", c.parameter) || !r_.string(j, at, "interpolation", interpolation) ||
            !r_.required(j, at, "keys"))
            return false;
        if (interpolation == "linear")
            c.interpolation = Model2DInterpolation::Linear;
        else if (interpolation == "step")
            c.interpolation = Model2DInterpolation::Step;
        else if (interpolation == "smooth")
            c.interpolation = Model2DInterpolation::Smooth;
        else
            return r_.fail(Reader::join(at, "interpolation"),
                           detail::concat("unknown interpolation \"", interpolation, "\" (linear, step or smooth)"));
        // required() above has made sure the key exists. An empty list is refused below, so a
        // stored curve has at least one key.
        const json& keys = j["keys"];
        const std::string kat = Reader::join(at, "keys");
        if (!keys.is_array() || keys.empty()) return r_.fail(kat, "expected an array of at least one [seconds, value]");
        for (size_t i = 0; i < keys.size(); ++i) {
            const std::string iat = detail::concat(kat, "[", i, "]");
            float k[2];
            if (!r_.numbers(keys[i], iat, 2, k)) return false;
            // Both ends are allowed, so a motion of 2 seconds can have keys at exactly 0 and 2.
            if (k[0] < 0 || k[0] > mo.length)
                return r_.fail(iat, detail::concat("time ", k[0], " is outside the motion's 0 to ", mo.length, " s"));
            // Times must rise strictly: with keys at 0, 0.5 and 0.5 the third is refused.
            // c.keys.back() exists from the second key on, since each accepted key is appended
            // below.
            if (i > 0 && k[0] <= c.keys.back().time)
                return r_.fail(iat, detail::concat("time ", k[0], " does not follow ", c.keys.back().time,
                                                   "; keys go by increasing time"));
            c.keys.push_back({k[0], k[1]});
        }
        mo.curves.push_back(std::move(c));
        return true;
    }

    // The points refer to expressions by index, so the model's expressions must have been read
    // first. The parameter stays a string and is not looked up in the model, as it belongs to the
    // animator.
    bool blend(const json& j, const std::string& at) {
        Model2DExpressionBlend b;
        if (!r_.object(j, at, {"name", "parameter", "points"}) || !r_.required(j, at, "name") ||
            !r_.required(j, at, "parameter") || !r_.string(j, at, "name", b.name) ||
            !r_.string(j, at, "parameter", b.parameter) || !r_.required(j, at, "points"))
            return false;
        if (m_.blendIndex(b.name) >= 0)
            return r_.fail(Reader::join(at, "name"), detail::concat("\"", b.name, "\" is already a blend"));
        if (!r_.array(j, at, "points", [&](const json& p, const std::string& pat) {
                Model2DExpressionBlend::Point pt;
                std::string expression;
                if (!r_.object(p, pat, {"at", "expression"}) || !r_.required(p, pat, "at") ||
                    !r_.required(p, pat, "expression") || !r_.number(p, pat, "at", pt.at) ||
                    !r_.string(p, pat, "expression", expression))
                    return false;
                pt.expression = m_.expressionIndex(expression);
                if (pt.expression < 0)
                    return r_.fail(Reader::join(pat, "expression"),
                                   detail::concat("no expression \"", expression, "\""));
                if (!b.points.empty() && pt.at <= b.points.back().at)
                    return r_.fail(Reader::join(pat, "at"), "points go by increasing \"at\"");
                b.points.push_back(pt);
                return true;
            }))
            return false;
        // required() proves that the key is there, not that it holds anything: an empty array
        // passes both checks above and is caught here.
        if (b.points.empty()) return r_.fail(Reader::join(at, "points"), "expected at least one point");
        m_.blends.push_back(std::move(b));
        return true;
    }

private:
    Reader& r_;
    Model2DData& m_;
};

// The order of the sections is fixed by what they refer to, not by their order in the file: the
// canvas first for the conversions, then parameters for the deformers, then parts and textures for
// the drawables, then drawables for the hit areas. Expressions need the parameters alone.
// "motions" is a file name here, handed back for the caller to open.
bool readModel(const json& root, const std::string& folder, Model2DData& m, std::string& motionsFile,
               std::string& error) {
    Reader r(error, &m.canvas);
    ModelReader mr(r, m);
    if (!r.object(root, "",
                  {"canvas", "parameters", "parts", "textures", "drawables", "hitAreas", "expressions", "motions"}) ||
        !r.required(root, "", "canvas") || !mr.canvas(root["canvas"], "canvas"))
        return false;
    if (!r.array(root, "", "parameters", [&](const json& j, const std::string& at) { return mr.parameter(j, at); }))
        return false;
    // Three steps: add the ids, fill in the parts, then order them. Ordering follows the parent
    // indices, so it has to wait until the last part is filled in.
    if (const json* parts = Reader::find(root, "parts")) {
        if (!parts->is_array()) return r.wrongType("parts", "an array", *parts);
        if (!mr.partIds(*parts, "")) return false;
        for (size_t i = 0; i < parts->size(); ++i)
            if (!mr.part((*parts)[i], Reader::item("", "parts", i), m.parts[i])) return false;
        if (!mr.orderParts("")) return false;
    }
    // The chain stops at the first section that fails, so the recorded message is not overwritten
    // by a later one.
    if (!r.array(root, "", "textures",
                 [&](const json& j, const std::string& at) { return mr.texture(j, at, folder); }) ||
        !r.array(root, "", "drawables", [&](const json& j, const std::string& at) { return mr.drawable(j, at); }) ||
        !r.array(root, "", "hitAreas", [&](const json& j, const std::string& at) { return mr.hitArea(j, at); }) ||
        !r.array(root, "", "expressions", [&](const json& j, const std::string& at) { return mr.expression(j, at); }) ||
        !r.string(root, "", "motions", motionsFile))
        return false;
    return true;
}

}  // namespace

// "models/a/b.json" gives "models/a"; a path without a slash gives an empty folder. Just '/'
// counts as a separator.
std::string Model2DLoader::folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A path starting with '/' and a path without a folder stay as written. "models" and "face.png"
// give "models/face.png"; a ".." inside the path is kept.
std::string Model2DLoader::join(const std::string& folder, const std::string& relative) {
    if (folder.empty() || (!relative.empty() && relative.front() == '/')) return relative;
    return folder + "/" + relative;
}

// Adds to a model whose parameters and expressions are already read, since curves and blend points
// look them up. "motions" is mandatory and "blends" optional. After a fault, entries read before
// it remain in `model`; fromJson() then drops the whole model.
bool Model2DLoader::readMotions(std::string_view text, const std::string& path, Model2DData& model,
                                std::string& error) {
    json root;
    if (!parseJson(text, path, root, error)) return false;
    // The reader's messages name a place inside the document and not the file, so they are
    // collected here and get the path below. parseJson() writes the path itself and goes straight
    // to `error`.
    std::string place;
    Reader r(place, &model.canvas);
    ModelReader mr(r, model);
    const bool ok =
        r.object(root, "", {"motions", "blends"}) && r.required(root, "", "motions") &&
        r.array(root, "", "motions", [&](const json& j, const std::string& at) { return mr.motion(j, at); }) &&
        r.array(root, "", "blends", [&](const json& j, const std::string& at) { return mr.blend(j, at); });
    if (!ok) error = detail::concat(path, ": ", place);
    return ok;
}

std::shared_ptr<const Model2DData> Model2DLoader::fromJson(std::string_view text, const std::string& path,
                                                           const Model2DFileReader& reader, std::string& error) {
    // The shared way out on failure: stores the message, logs it and returns null.
    auto fault = [&](std::string message) -> std::shared_ptr<const Model2DData> {
        error = std::move(message);
        LOG_DEBUG("Model2DLoader: ", error);  // the caller reports it
        return nullptr;
    };
    json root;
    // fault() takes its message by value, so passing `error` itself copies the text before it is
    // moved back into place.
    if (!parseJson(text, path, root, error)) return fault(error);
    // Writable while it is being filled; returning it adds the const that the shared users see.
    auto data = std::make_shared<Model2DData>();
    const std::string folder = folderOf(path);
    std::string motionsFile, place;
    if (!readModel(root, folder, *data, motionsFile, place)) return fault(detail::concat(path, ": ", place));
    // Files are read after the description has passed its checks, so a fault in the JSON costs no
    // texture reads.
    for (size_t i = 0; i < data->textures.size(); ++i) {
        Model2DTexture& t = data->textures[i];
        // An empty reader counts as a file that cannot be read, so a model without textures or
        // motions still loads from text without one.
        std::optional<std::string> bytes = reader ? reader(t.file) : std::nullopt;
        if (!bytes) return fault(detail::concat(path, ": textures[", i, "].file: cannot read \"", t.file, "\""));
        t.bytes = std::move(*bytes);
    }
    // Without a motions file the model has no motions and no blends. The path is relative to the
    // model's folder, like the textures, and the parsing can resolve names because `data` already
    // holds the parameters and expressions.
    if (!motionsFile.empty()) {
        const std::string motionsPath = join(folder, motionsFile);
        std::optional<std::string> motions = reader ? reader(motionsPath) : std::nullopt;
        if (!motions) return fault(detail::concat(path, ": motions: cannot read \"", motionsPath, "\""));
        if (!readMotions(*motions, motionsPath, *data, error)) return fault(error);
    }
    LOG_DEBUG("Model2DLoader: ", path, ": ", data->drawables.size(), " drawables, ", data->parameters.size(),
              " parameters, ", data->motions.size(), " motions");
    return data;
}

// The same reader serves the model file, its textures and its motions. Their paths are built from
// the folder of `path`, so a reader with a root resolves them all against that root.
std::shared_ptr<const Model2DData> Model2DLoader::load(const std::string& path, const Model2DFileReader& reader,
                                                       std::string& error) {
    std::optional<std::string> text = reader ? reader(path) : std::nullopt;
    if (!text) {
        error = detail::concat(path, ": cannot read the file");
        LOG_DEBUG("Model2DLoader: ", error);  // the caller reports it
        return nullptr;
    }
    return fromJson(*text, path, reader, error);
}

// The returned function owns its copy of `root`, so it can outlive the caller's string.
Model2DFileReader Model2DLoader::diskReader(std::string root) {
    return [root = std::move(root)](const std::string& path) -> std::optional<std::string> {
        // The || binds tighter than the ?:, so an empty root or a path starting with '/' leaves
        // the path unchanged. Otherwise "assets" and "a.json" give "assets/a.json".
        const std::string full = root.empty() || (!path.empty() && path.front() == '/') ? path : root + "/" + path;
        // Binary mode, because textures come through here too and text mode would alter their
        // bytes on platforms that translate line ends.
        std::ifstream in(full, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream text;
        // An empty file yields an empty string and not nullopt: inserting nothing sets the
        // stream's fail bit, but str() still returns what it holds.
        text << in.rdbuf();
        return text.str();
    };
}

}  // namespace engine
