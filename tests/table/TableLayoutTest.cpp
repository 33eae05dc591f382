#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/BonusGames.h"
#include "app/GalleryCommand.h"
#include "app/TableControls.h"
#include "companion/PlayMiruTalk.h"
#include "player/ShowStatus.h"
#include "player/Status.h"
#include "player/UseStatus.h"
#include "table/TotalCoinGet.h"
#include "app/TableScenes.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UIRect.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/ui/Balloon.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "tests/support/SuiteFonts.h"
#include "tests/support/TestGame.h"
#include "tests/table/TableTestScene.h"
#include "calendar/CalendarBuilder.h"
#include "calendar/CalendarRulePanel.h"
#include "calendar/RokuyoSystem.h"
#include "table/SlotController.h"
#include "bonus/BallGageManager.h"
#include "bonus/LuckyChance.h"
#include "platform/ui/Image.h"

namespace {

// The screen shapes every layout is checked at: the desktop window and two
// phone shapes.
struct Shape {
    int w, h;
};
constexpr Shape kShapes[] = {{720, 1280}, {1080, 2400}, {1536, 2048}};

// Opens the table in English at `shape` and lets the interface enter.
void openInEnglish(table_test::TableTestScene& t, const Shape& shape) {
    t.game.setLanguage(engine::SystemLanguage::English);
    t.engine().setScreenSize(shape.w, shape.h);
    t.open();
    t.game.stepSeconds(4);
}

engine::FontLibrary& fonts() { return testing_support::suiteFonts(); }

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
    for (const char* table : {app::kGameMainScene, app::kGameMainHighScene})
        for (auto language : {engine::SystemLanguage::English, engine::SystemLanguage::Japanese})
            for (const Shape& shape : kShapes) {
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

                // The kick refused on a butsumetsu day: the reason on the button.
                miru::RokuyoSystem::rokuyo = miru::RokuyoSystem::butsumetsu;
                game.step();
                expectLaidOut(ui, nullptr, "the kick refused");

                for (engine::GameObject* panel : app::hiddenPanels(scene)) {
                    panel->setActive(true);
                    expectLaidOut(ui, panel, panel->name());
                    panel->setActive(false);
                }
            }
    engine::FontMetrics::setActive(nullptr);
}

bool apart(const engine::Rect& a, const engine::Rect& b) {
    return a.xMax() <= b.xMin() || b.xMax() <= a.xMin() || a.yMax() <= b.yMin() || b.yMax() <= a.yMin();
}

// The screen rectangle a drawn text covers.
engine::Rect boundsOf(const Drawn& d) {
    engine::Vec2 lo = d.corners[0], hi = d.corners[0];
    for (const engine::Vec2& c : d.corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Where a drawn shape of `halfSize` (along the camera's right and up) about
// a world point lands on the screen.
engine::Rect onScreen(const engine::Camera& camera, engine::Vec3 world, engine::Vec2 halfSize, int w, int h) {
    engine::Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    const engine::Transform& c = camera.transform();
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f}) {
            const engine::Vec3 s = camera.worldToScreenPoint(
                world + c.right() * (x * halfSize.x) + c.up() * (y * halfSize.y), w, h);
            lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
            hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
        }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Both tables at the three screen shapes: every stock lantern shows whole,
// clear of the reel window, and no "+N" pop-up, from a coin anywhere across
// the front or in the offering box, ever covers the coin or stone counter.
TEST(TableLayout, TheStockLanternsAndTheCountersAreNeverCovered) {
    engine::FontMetrics::setActive(&fonts());
    for (bool high : {false, true})
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(testing::Message() << (high ? "high" : "normal") << " " << shape.w << "x" << shape.h);
            table_test::TableTestScene t(high);
            openInEnglish(t, shape);
            const engine::Camera& camera = *engine::Camera::main(t.engine());
            const engine::Rect window = t.scene->find("IndicatorCanvas")->require("SlotMask").getComponent<engine::UIRect>()->screenRect();
            const engine::Rect screen{0, 0, static_cast<float>(shape.w), static_cast<float>(shape.h)};
            int lanterns = 0;
            for (const auto& lamp : t.scene->find("StockLanterns")->children()) {
                // Each lamp's globe is 0.26 across and 0.32 high.
                const engine::Rect r = onScreen(camera, lamp->transform().position(), {0.13f, 0.16f}, shape.w, shape.h);
                EXPECT_TRUE(apart(r, window)) << lamp->name() << " under the reel window";
                EXPECT_TRUE(screen.contains(r.min()) && screen.contains(r.max())) << lamp->name() << " off the screen";
                ++lanterns;
            }
            EXPECT_EQ(lanterns, miru::SlotController::maxStock);

            const engine::Rect counters[] = {
                t.scene->find("IndicatorCanvas")->require("CoinCountBG").getComponent<engine::UIRect>()->screenRect(),
                t.scene->find("IndicatorCanvas")->require("StoneBG").getComponent<engine::UIRect>()->screenRect(),
            };
            for (float x : {-3.8f, -1.5f, 0.0f, 2.0f, 3.8f}) t.drop(t.spawn("Coin", {x, 0, 1}), t.collector("FrontDrop"));
            t.drop(t.spawn("Coin", {-1.2f, 0, 11}), t.collector(miru::CalendarBuilder::boxName));
            const auto& ui = *t.engine().subsystem<engine::UISystem>();
            int seen = 0;
            for (int frame = 0; frame < 160; ++frame) {
                for (const Drawn& d : visibleTexts(ui)) {
                    if (d.object->name() != "CoinGetTemplate" || d.object->parent()->name() != "CoinGetParent") continue;
                    ++seen;
                    const engine::Rect r = boundsOf(d);
                    for (const engine::Rect& counter : counters)
                        EXPECT_TRUE(apart(r, counter)) << "a pop-up over a counter at frame " << frame;
                }
                t.game.step();
            }
            EXPECT_GT(seen, 0);
        }
    engine::FontMetrics::setActive(nullptr);
}

// Both tables at the three screen shapes: Miru's balloons at their largest
// (a long line in the wider language) never reach the calendar plate's
// press area, so a press on the plate is the plate's.
TEST(TableLayout, MirusBalloonsNeverMeetTheCalendarPlate) {
    engine::FontMetrics::setActive(&fonts());
    for (bool high : {false, true})
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(testing::Message() << (high ? "high" : "normal") << " " << shape.w << "x" << shape.h);
            table_test::TableTestScene t(high);
            openInEnglish(t, shape);
            auto* rule = t.find<miru::CalendarRulePanel>();
            ASSERT_NE(rule, nullptr);
            ASSERT_NE(rule->pressArea, nullptr);
            for (const char* name : {"Fukidashi", "TouchFukidashi"}) {
                SCOPED_TRACE(name);
                engine::GameObject* balloon = t.scene->findIncludingInactive(name);
                ASSERT_NE(balloon, nullptr);
                balloon->setActive(true);
                auto* text = balloon->require("MiruText").getComponent<engine::Text>();
                text->setText("Look at all those coins! If only the pusher would push a little bit further for me today...");
                t.game.step();
                const engine::Rect b = balloon->getComponent<engine::UIRect>()->screenRect();
                const engine::Rect plate = rule->pressArea->getComponent<engine::UIRect>()->screenRect();
                const auto* fit = balloon->getComponent<engine::Balloon>();
                ASSERT_NE(fit, nullptr);
                EXPECT_GE(fit->fittedSize().x, fit->maxSize.x - 10) << "the balloon is not at its largest";
                EXPECT_TRUE(apart(b, plate)) << "balloon " << b.xMin() << "," << b.yMin() << " " << b.width << "x"
                                             << b.height << " meets the plate " << plate.xMin() << "," << plate.yMin()
                                             << " " << plate.width << "x" << plate.height;
            }
        }
    engine::FontMetrics::setActive(nullptr);
}

// An open roulette lies over Miru's balloons: nothing of either balloon is
// drawn after the roulette's caption, in both languages.
TEST(TableLayout, TheRoulettesCaptionIsDrawnOverMirusBalloons) {
    for (auto language : {engine::SystemLanguage::English, engine::SystemLanguage::Japanese}) {
        table_test::TableTestScene t(false);
        t.game.setLanguage(language);
        t.open();
        t.game.stepSeconds(4);
        engine::GameObject* roulette = t.scene->findIncludingInactive("RouletteCanvas");
        ASSERT_NE(roulette, nullptr);
        roulette->setActive(true);
        std::vector<const engine::GameObject*> balloons;
        for (const char* name : {"Fukidashi", "TouchFukidashi"}) {
            engine::GameObject* b = t.scene->findIncludingInactive(name);
            ASSERT_NE(b, nullptr);
            b->setActive(true);
            b->require("MiruText").getComponent<engine::Text>()->setText("Spin it!");
            balloons.push_back(b);
        }
        t.game.step();
        int caption = -1, lastBalloon = -1, at = 0;
        t.engine().subsystem<engine::UISystem>()->forEachGraphic(
            [&](const engine::Graphic& g, const engine::UILayout&, float, const engine::Rect*) {
                const engine::GameObject& o = g.gameObject();
                if (o.name() == "RouletteCaption") caption = at;
                for (const engine::GameObject* b : balloons)
                    if (under(o, b)) lastBalloon = at;
                ++at;
            });
        ASSERT_GE(caption, 0);
        ASSERT_GE(lastBalloon, 0);
        EXPECT_GT(caption, lastBalloon);
    }
}

// Both tables at the three screen shapes: the day's name under the calendar
// plate stays off the offering box all through its sway, so the box and its
// lettering can be read.
TEST(TableLayout, TheDaysNameNeverCoversTheOfferingBox) {
    for (bool high : {false, true})
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(testing::Message() << (high ? "high" : "normal") << " " << shape.w << "x" << shape.h);
            table_test::TableTestScene t(high);
            openInEnglish(t, shape);
            const engine::Camera& camera = *engine::Camera::main(t.engine());
            const engine::GameObject* box = t.scene->find(miru::CalendarBuilder::boxName);
            auto* rule = t.find<miru::CalendarRulePanel>();
            ASSERT_NE(box, nullptr);
            ASSERT_NE(rule, nullptr);
            const engine::GameObject& name = rule->pressArea->require("DayName");
            // A whole sway of the box, a look every half second.
            for (int look = 0; look < 18; ++look) {
                engine::Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
                for (float x : {-0.5f, 0.5f})
                    for (float y : {-0.5f, 0.5f})
                        for (float z : {-0.5f, 0.5f}) {
                            const engine::Vec3 p = camera.worldToScreenPoint(
                                box->transform().transformPoint({x, y, z}), shape.w, shape.h);
                            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
                        }
                const engine::Rect boxRect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
                const engine::Rect nameRect = name.getComponent<engine::UIRect>()->screenRect();
                EXPECT_TRUE(apart(boxRect, nameRect)) << "at look " << look << ": box " << boxRect.xMin() << ","
                                                      << boxRect.yMin() << "-" << boxRect.yMax() << ", name "
                                                      << nameRect.xMin() << "," << nameRect.yMin() << "-"
                                                      << nameRect.yMax();
                t.game.stepSeconds(0.5);
            }
        }
}

std::string describe(const engine::Rect& r) {
    std::ostringstream o;
    o << r.xMin() << "," << r.yMin() << " to " << r.xMax() << "," << r.yMax();
    return o.str();
}

// Both tables in both languages at the three screen shapes, the lucky
// chance in play: the board whole across the screen with each label on its
// pocket, the time limit on the screen off the reel window, the ball gauge
// whole on the screen off the board, and no two texts that are read overlap.
TEST(TableLayout, TheLuckyChancesTimeLimitAndBallGaugeKeepClearOfTheReelsAndTheBoard) {
    engine::FontMetrics::setActive(&fonts());
    for (bool high : {false, true})
        for (auto language : {engine::SystemLanguage::English, engine::SystemLanguage::Japanese})
            for (const Shape& shape : kShapes) {
                SCOPED_TRACE(testing::Message() << (high ? "high " : "normal ")
                                                << (language == engine::SystemLanguage::Japanese ? "ja " : "en ")
                                                << shape.w << "x" << shape.h);
                table_test::TableTestScene t(high);
                t.game.setLanguage(language);
                t.engine().setScreenSize(shape.w, shape.h);
                t.open();
                t.game.stepSeconds(3);
                app::forceBonusGames(t.engine(), false, true);
                for (int frame = 0; frame < 60 * 20 && miru::LuckyChance::ls != miru::LuckyChance::LuckyState::PLAY;
                     ++frame)
                    t.game.step();
                ASSERT_EQ(miru::LuckyChance::ls, miru::LuckyChance::LuckyState::PLAY);
                t.game.stepSeconds(0.5);

                auto* lc = t.find<miru::LuckyChance>();
                ASSERT_NE(lc, nullptr);
                const engine::Camera& camera = *engine::Camera::main(t.engine());
                const engine::Rect screen{0, 0, static_cast<float>(shape.w), static_cast<float>(shape.h)};
                // The board with its frame: 7.4 across and 9.4 high about its middle.
                const engine::Rect board =
                    onScreen(camera, lc->luckyBoard->transform().position(), {3.7f, 4.7f}, shape.w, shape.h);
                const engine::Rect window =
                    t.scene->find("IndicatorCanvas")->require("SlotMask").getComponent<engine::UIRect>()->screenRect();
                const auto& ui = *t.engine().subsystem<engine::UISystem>();

                EXPECT_TRUE(board.xMin() >= -1 && board.xMax() <= shape.w + 1) << "the board is cut off: " << describe(board);
                // Each pocket's label on its pocket (a pocket is 7/8 wide, the pockets 0.8 high).
                for (int i = 0; i < miru::LuckyChance::labelCount; ++i) {
                    const engine::GameObject* pocket = lc->luckyBoard->find("Pocket" + std::to_string(i));
                    ASSERT_NE(pocket, nullptr);
                    engine::Vec3 middle = pocket->transform().position();
                    middle.y = lc->luckyBoard->transform().position().y - 4.5f + 0.4f;
                    const engine::Rect place = onScreen(camera, middle, {7.0f / 16, 0.4f}, shape.w, shape.h);
                    const engine::Rect label = lc->bonusText[static_cast<size_t>(i)]->gameObject().getComponent<engine::UIRect>()->screenRect();
                    EXPECT_TRUE(place.contains(label.center())) << "label " << i << " " << describe(label) << " off its pocket " << describe(place);
                    EXPECT_LE(label.width, place.width + 1) << "label " << i;
                }
                int timeShown = 0;
                for (const Drawn& d : visibleTexts(ui))
                    if (d.object == &lc->timeLimitText->gameObject()) {
                        ++timeShown;
                        const engine::Rect r = boundsOf(d);
                        EXPECT_TRUE(apart(r, window)) << "the time limit " << describe(r) << " over the reels " << describe(window);
                        EXPECT_TRUE(screen.contains(r.min()) && screen.contains(r.max())) << describe(r);
                    }
                EXPECT_EQ(timeShown, 1);
                for (const engine::Image* place : lc->bgm->ballSlot) {
                    const engine::Rect r = place->gameObject().getComponent<engine::UIRect>()->screenRect();
                    EXPECT_TRUE(apart(r, board)) << "a gauge place " << describe(r) << " over the board " << describe(board);
                    EXPECT_TRUE(screen.contains(r.min()) && screen.contains(r.max())) << describe(r);
                }
                // The drop button stands over the bridge and push buttons whole, so
                // that no edge or count of theirs shows around it.
                const engine::Rect drop = lc->pushButtonObj->getComponent<engine::UIRect>()->screenRect();
                for (const char* name : {"BridgeButton", "PushButton"}) {
                    const engine::Rect under =
                        lc->kickBase->gameObject().require(name).getComponent<engine::UIRect>()->screenRect();
                    EXPECT_TRUE(drop.contains(under.min()) && drop.contains(under.max()))
                        << name << " " << describe(under) << " shows around the drop button " << describe(drop);
                }
                // The kick controls lie dimmed under the mode's drop button: only the
                // mode's own texts and the counters are read.
                std::vector<Drawn> texts = visibleTexts(ui);
                std::erase_if(texts, [&](const Drawn& d) { return under(*d.object, &lc->kickBase->gameObject()); });
                for (size_t i = 0; i < texts.size(); ++i)
                    for (size_t j = i + 1; j < texts.size(); ++j)
                        if (texts[i].canvas == texts[j].canvas) {
                            EXPECT_FALSE(overlap(texts[i], texts[j], 1)) << texts[i].name << " over " << texts[j].name;
                        }
            }
    engine::FontMetrics::setActive(nullptr);
}

}  // namespace
