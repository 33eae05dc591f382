#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/GalleryCommand.h"
#include "app/TableControls.h"
#include "companion/PlayMiruTalk.h"
#include "player/ShowStatus.h"
#include "player/Status.h"
#include "player/UseStatus.h"
#include "table/TotalCoinGet.h"
#include "app/TableScenes.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "tests/support/TestGame.h"
#include "tests/table/TableTestScene.h"

namespace {

engine::FontLibrary& fonts() {
    static engine::FontLibrary library;
    static const bool opened = [] {
        std::string error;
        return library.open(error);
    }();
    EXPECT_TRUE(opened);
    return library;
}

// A visible text as drawn: the screen rectangle of its laid-out lines and of
// its box, and the canvas it belongs to (a modal canvas may cover another).
struct Drawn {
    std::string name;
    const engine::GameObject* object;
    const engine::GameObject* canvas;
    engine::Vec2 corners[4];  ///< of the laid-out lines on the screen (a turned text is a turned rectangle)
    engine::Vec2 size, boxSize;
};

std::string pathOf(const engine::GameObject& o) {
    std::string p = o.name();
    for (const engine::GameObject* q = o.parent(); q; q = q->parent()) p = q->name() + "/" + p;
    return p;
}

const engine::GameObject* rootCanvas(const engine::GameObject& o) {
    const engine::GameObject* found = nullptr;
    for (const engine::GameObject* q = &o; q; q = q->parent())
        if (q->getComponent<engine::Canvas>()) found = q;
    return found;
}

std::vector<Drawn> visibleTexts(const engine::UISystem& ui) {
    std::vector<Drawn> out;
    ui.forEachGraphic([&](const engine::Graphic& g, const engine::UILayout& layout, float alpha, const engine::Rect*) {
        const auto* t = dynamic_cast<const engine::Text*>(&g);
        if (!t || t->text().empty() || alpha * t->color.a * t->tint().a <= 0.01f) return;
        const engine::TextLayout& lay = t->layout(layout.rect.size(), fonts());
        const engine::Rect& r = layout.rect;
        const int column = static_cast<int>(t->alignment) % 3, row = static_cast<int>(t->alignment) / 3;
        const float w = lay.width(), h = lay.height();
        const float x = column == 0 ? r.xMin() : column == 1 ? r.center().x - w / 2 : r.xMax() - w;
        const float y = row == 0 ? r.yMax() - h : row == 1 ? r.center().y - h / 2 : r.yMin();
        engine::UILayout inkLayout = layout;
        inkLayout.rect = {x, y, w, h};
        Drawn d{pathOf(t->gameObject()), &t->gameObject(), rootCanvas(t->gameObject()), {}, {w, h}, r.size()};
        inkLayout.screenCorners(d.corners);
        out.push_back(d);
    });
    return out;
}

// Two rectangles, each possibly turned, overlap by more than `slack` pixels
// unless an edge direction of one of them separates them.
bool overlap(const Drawn& a, const Drawn& b, float slack) {
    for (const Drawn* d : {&a, &b})
        for (int e = 0; e < 2; ++e) {
            const engine::Vec2 edge = d->corners[e + 1] - d->corners[e];
            const float len = std::sqrt(edge.x * edge.x + edge.y * edge.y);
            if (len <= 0) return false;
            const engine::Vec2 axis{-edge.y / len, edge.x / len};
            float minA = 1e30f, maxA = -1e30f, minB = 1e30f, maxB = -1e30f;
            for (const engine::Vec2& p : a.corners) {
                const float v = p.x * axis.x + p.y * axis.y;
                minA = std::min(minA, v), maxA = std::max(maxA, v);
            }
            for (const engine::Vec2& p : b.corners) {
                const float v = p.x * axis.x + p.y * axis.y;
                minB = std::min(minB, v), maxB = std::max(maxB, v);
            }
            if (maxA <= minB + slack || maxB <= minA + slack) return false;
        }
    return true;
}

bool under(const engine::GameObject& o, const engine::GameObject* top) {
    for (const engine::GameObject* q = &o; q; q = q->parent())
        if (q == top) return true;
    return false;
}

// The texts showing now, each in its box; no two of one canvas overlap. With
// a panel given, only the panel's own texts (what lies under a dialog is
// covered by it).
void expectLaidOut(const engine::UISystem& ui, const engine::GameObject* panel,
                   const std::string& moment) {
    SCOPED_TRACE(moment);
    std::vector<Drawn> texts = visibleTexts(ui);
    if (panel) std::erase_if(texts, [&](const Drawn& d) { return !under(*d.object, panel); });
    for (size_t i = 0; i < texts.size(); ++i) {
        const Drawn& a = texts[i];
        EXPECT_LE(a.size.x, a.boxSize.x + 1) << a.name << " is wider than its box";
        EXPECT_LE(a.size.y, a.boxSize.y + 1) << a.name << " is taller than its box";
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const Drawn& b = texts[j];
            if (a.canvas != b.canvas) continue;
            EXPECT_FALSE(overlap(a, b, 1)) << a.name << " over " << b.name;
        }
    }
}

// Both tables in both languages at the three screen shapes: after the
// interface has entered, in a big win with a record streak, Miru talking and
// the kick charging,
// and with each panel open in turn.
TEST(TableLayout, NoTwoVisibleTextsOverlapAndEachLiesInItsBox) {
    engine::FontMetrics::setActive(&fonts());
    struct Shape {
        int w, h;
    } shapes[] = {{720, 1280}, {1080, 2400}, {1536, 2048}};
    for (const char* table : {app::kGameMainScene, app::kGameMainHighScene})
        for (auto language : {engine::SystemLanguage::English, engine::SystemLanguage::Japanese})
            for (const Shape& shape : shapes) {
                SCOPED_TRACE(testing::Message() << table << " " << (language == engine::SystemLanguage::Japanese ? "ja" : "en")
                                                << " " << shape.w << "x" << shape.h);
                table_test::ProcessState state;
                testing_support::TestGame game;
                game.setLanguage(language);
                game.engine().setScreenSize(shape.w, shape.h);
                app::addTableSubsystems(game.engine());
                app::GameContext context;
                context.store = &game.store();
                app::registerTableScenes(game.engine(), context);
                engine::Scene& scene = game.load(table);
                game.stepSeconds(4);
                const auto& ui = *game.engine().subsystem<engine::UISystem>();
                expectLaidOut(ui, nullptr, "the interface entered");

                // A big win under way, a record streak, Miru talking.
                for (const char* shown : {"Atarityu", "AtariNowTotalCount", "TouchFukidashi"})
                    if (engine::GameObject* o = scene.findIncludingInactive(shown)) o->setActive(true);
                auto* total = scene.findComponent<miru::TotalCoinGet>();
                ASSERT_NE(total, nullptr);
                total->us->playingStatus->maxCombo = 0;
                total->CoinAdd(1234);
                // The kick charging: its percentage on the button, beside the stocks.
                auto* show = scene.findComponent<miru::ShowStatus>();
                ASSERT_NE(show, nullptr);
                total->us->playingStatus->kickEnergy = 40;
                show->UpdateStatus();
                ASSERT_NE(show->kickEnergy, nullptr);
                EXPECT_TRUE(show->kickEnergy->activeInHierarchy());
                if (auto* talk = scene.findComponent<miru::PlayMiruTalk>())
                    talk->MessageUpdate(miru::PlayMiruTalk::TalkIndex::CoinManyGet);
                game.stepSeconds(0.6);
                expectLaidOut(ui, nullptr, "a big win with a record streak");

                for (engine::GameObject* panel : app::hiddenPanels(scene)) {
                    panel->setActive(true);
                    expectLaidOut(ui, panel, panel->name());
                    panel->setActive(false);
                }
            }
    engine::FontMetrics::setActive(nullptr);
}

}  // namespace
