#include "app/SpritePainter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

using engine::Picture;

namespace {

int alphaAt(const Picture& p, float fx, float fy) {
    return p.pixel(static_cast<int>(fx * static_cast<float>(p.width)), static_cast<int>(fy * static_cast<float>(p.height)))[3];
}

// Every name the scenes use is painted: a picture with something on it and,
// apart from the strip, a transparent surround; the same pixels every time.
TEST(SpritePainter, PaintsEveryNameTheSameWayEachTime) {
    const auto all = app::SpritePainter::paintAll();
    ASSERT_EQ(all.size(), app::SpritePainter::names().size());
    std::set<std::string> names;
    std::set<uint64_t> distinct;  // by a hash of the pixels
    for (const app::NamedPicture& n : all) {
        SCOPED_TRACE(n.name);
        names.insert(n.name);
        ASSERT_FALSE(n.picture.empty());
        int covered = 0;
        for (size_t i = 3; i < n.picture.rgba.size(); i += 4) covered += n.picture.rgba[i] > 0;
        EXPECT_GT(covered, 8);
        if (n.name != "reel_strip_bg") {
            EXPECT_EQ(alphaAt(n.picture, 0, 0), 0) << "a corner is transparent";
        }
        EXPECT_EQ(app::SpritePainter::paint(n.name).rgba, n.picture.rgba);
        uint64_t hash = 1469598103934665603ull;
        for (uint8_t b : n.picture.rgba) hash = (hash ^ b) * 1099511628211ull;
        distinct.insert(hash);
    }
    EXPECT_EQ(names.size(), all.size());
    // Pictures that share a name's drawing share it on purpose; the rest differ.
    EXPECT_GE(distinct.size(), all.size() - 3);  // reel_coin, reel_stone and stoneBG repeat another
    for (const char* used : {"coin", "stone", "lamp", "star", "newRecord", "coinBG", "stoneBG", "reel_coin",
                             "reel_capsule", "reel_stone", "reel_seven", "reel_blank", "reel_strip_bg", "chochin_on",
                             "chochin_off", "rokuyo_sensyo", "rokuyo_tomobiki", "rokuyo_sakimake",
                             "rokuyo_butsumetsu", "rokuyo_taian", "rokuyo_syakko"})
        EXPECT_TRUE(names.count(used)) << used;
    EXPECT_TRUE(app::SpritePainter::paint("no such picture").empty());

    if (const char* folder = std::getenv("MIRU_TEST_PICTURES")) {
        std::string error;
        for (const app::NamedPicture& n : all) n.picture.writePng(std::string(folder) + "/" + n.name + ".png", error);
        // And all of them on one sheet, over grey, to look at together.
        constexpr int cell = 264, columns = 6;
        const int rows = static_cast<int>((all.size() + columns - 1) / columns);
        Picture sheet(cell * columns, cell * rows, {0.45f, 0.45f, 0.5f, 1});
        for (size_t i = 0; i < all.size(); ++i) {
            const Picture& p = all[i].picture;
            const int ox = static_cast<int>(i % columns) * cell + 4, oy = static_cast<int>(i / columns) * cell + 4;
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x) sheet.blend(ox + x, oy + y, p.colorAt(x, y));
        }
        sheet.writePng(std::string(folder) + "/sprites.png", error);
    }
}

// The coin's square hole shows what lies under it; the lantern is brighter lit.
TEST(SpritePainter, TheCoinHasAHoleAndTheLitLanternIsBrighter) {
    const Picture coin = app::SpritePainter::paint("coin");
    EXPECT_EQ(alphaAt(coin, 0.5f, 0.5f), 0);
    EXPECT_EQ(alphaAt(coin, 0.5f, 0.2f), 255);
    EXPECT_EQ(alphaAt(coin, 0.2f, 0.5f), 255);

    auto brightness = [](const Picture& p) {
        double sum = 0;
        for (size_t i = 0; i < p.rgba.size(); i += 4) sum += (p.rgba[i] + p.rgba[i + 1] + p.rgba[i + 2]) * p.rgba[i + 3] / 255.0;
        return sum;
    };
    EXPECT_GT(brightness(app::SpritePainter::paint("chochin_on")), 1.5 * brightness(app::SpritePainter::paint("chochin_off")));
}

}  // namespace

// Item icons are painted on demand, the same for the same code; other names are not.
TEST(SpritePainter, ItemIconsArePaintedOnDemandByCode) {
    Picture a, again, other, none;
    ASSERT_TRUE(app::SpritePainter::paintOnDemand("items/daruma", a));
    ASSERT_TRUE(app::SpritePainter::paintOnDemand("items/daruma", again));
    ASSERT_TRUE(app::SpritePainter::paintOnDemand("items/furin", other));
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a.rgba, again.rgba);
    EXPECT_NE(a.rgba, other.rgba);
    for (const char* name : {"items/", "coin", "daruma", "itemsdaruma"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(app::SpritePainter::paintOnDemand(name, none));
    }
}
