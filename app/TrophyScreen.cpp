/*
 * Builds the parts of the trophy feature that the player sees: the announcement panels a running
 * table shows over its play, and the trophy list screen. The trophy table is loaded first and
 * handed as shared, read-only data to the manager. The manager is then given its save, status,
 * texts, sound and fireworks emitter. The list screen reads from that same manager, so both views
 * rest on one set of trophy data. Wording is picked once, at build time, from the device's
 * language.
 */
#include "app/TrophyScreen.h"

#include "app/ArtLookup.h"
#include "app/SceneKit.h"
#include "app/SoundSources.h"
#include "home/HanabiEmitter.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/DataLoader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/Status.h"
#include "progression/Trophy.h"
#include "progression/TrophyList.h"
#include "progression/TrophyManager.h"

namespace app {
namespace {

using engine::GameObject;

// Pictures of the trophy screens (SVG files under data/art/ by these names).
constexpr const char* kTrophySprite = "trophy";
constexpr const char* kPanelSprite = "trophy_panel";

// A picture's sprite, or a plain tinted element until pictures can be drawn.
const char* sprite(const char* name) {
    // artPicture can return null; the empty string takes its place so that callers can pass the
    // result straight on as a sprite name.
    const char* p = artPicture(name);
    return p ? p : "";
}

// Over the table's dialogs, under the mission stamp and the screen fades.
constexpr int kAnnouncementOrder = 700;

}  // namespace

// An empty dataRoot in the context makes the loader search for the data folder itself; otherwise
// the given folder is used as it stands.
std::shared_ptr<const miru::TrophyTable> loadTrophies(const GameContext& context) {
    engine::DataLoader loader(context.dataRoot.empty() ? engine::DataLoader::findRoot() : context.dataRoot);
    return std::make_shared<const miru::TrophyTable>(miru::TrophyTable::load(loader));
}

// Fills in the manager's fields and creates the objects they point to in the scene. The manager
// shares ownership of the table but holds plain pointers to the store and the playing status, so
// both must stay alive as long as it uses them.
void wireTrophyManager(engine::Scene& s, miru::TrophyManager& tm, const GameContext& context,
                       std::shared_ptr<const miru::TrophyTable> table, SoundSources& sounds) {
    const bool ja = s.engine().device().isJapanese();
    tm.prefs = context.store;
    tm.status = &miru::Status::playing();
    tm.table = std::move(table);

    GameObject& canvas = s.createObject("TrophyCanvas");
    canvas.addComponent<engine::Canvas>().sortingOrder = kAnnouncementOrder;
    GameObject& disp = artFrame(kit::image(canvas, "TrophyDisp", {0.5f, 1}, {0, -140}, {640, 140},
                                           sprite(kPanelSprite), {0.1f, 0.08f, 0.2f, 0.92f}))
                           .gameObject();
    kit::image(disp, "TrophyIcon", {0, 0.5f}, {75, 0}, {100, 100}, sprite(kTrophySprite), {1, 0.8524437f, 0, 1});
    tm.tTitle = &kit::text(disp, "TrophyTitle", {0.5f, 0.5f}, {55, 28}, {480, 56}, 34);
    tm.tTitle->color = {1, 0.86f, 0.35f, 1};
    tm.tDesc = &kit::text(disp, "TrophyDesc", {0.5f, 0.5f}, {55, -30}, {480, 50}, 24);
    tm.trophyDisp = &disp;
    tm.tAS = sounds.make();
    // There may be no audio source, in which case the manager keeps a null tAS and no clip is
    // looked up.
    if (tm.tAS) tm.tAS->setClip(sounds.clip("trophySE"));

    GameObject& congrats = kit::element(canvas, "CongratulationPanel", {0.5f, 0.5f}, {0, 120}, {680, 200});
    engine::Text& line = kit::text(congrats, "Text", {0.5f, 0.5f}, {0, 0}, {680, 200}, 60,
                                   ja ? "100万枚達成おめでとう！" : "A million coins! Congratulations!");
    line.color = {1, 0.86f, 0.35f, 1};
    line.wrap = true;
    line.minFontSize = 36;
    tm.congratulationPanel = &congrats;
    tm.hEmitter = &s.createObject("HanabiEmitter").addComponent<miru::HanabiEmitter>();
}

// Builds the screen under the given canvas and returns its list, with the screen still hidden. The
// list keeps a pointer to tm, which must outlive it.
miru::TrophyList& buildTrophyScreen(GameObject& canvas, miru::TrophyManager& tm) {
    const bool ja = canvas.engine().device().isJapanese();
    engine::Image& bg = kit::image(canvas, "TrophyBG", {0.5f, 0.5f}, {0, 0}, {720, 1280}, "", {0.05f, 0.03f, 0.1f, 0.94f});
    // The backdrop takes pointer hits itself, so that touches beside the buttons don't fall
    // through to what lies behind the screen.
    bg.raycastTarget = true;
    GameObject& screen = bg.gameObject();
    kit::text(screen, "Title", {0.5f, 1}, {0, -70}, {600, 80}, 48, ja ? "トロフィー" : "Trophies");
    auto& list = screen.addComponent<miru::TrophyList>();
    list.tm = &tm;
    list.trophyCount = &kit::text(screen, "TrophyCount", {0.5f, 1}, {0, -140}, {400, 50}, 32);

    // Two columns of small rows, filled by kind; rows are laid out by their index.
    GameObject& parent = kit::element(screen, "TrophyParent", {0.5f, 1}, {0, -180}, {680, 1});
    list.trophyParent = &parent;
    GameObject& templates = kit::element(screen, "Templates", {0.5f, 0.5f}, {0, 0}, {1, 1});
    GameObject& row = kit::image(templates, "TrophyRow", {0.5f, 1}, {0, 0}, {330, 44}, "", {1, 1, 1, 0.08f}).gameObject();
    kit::image(row, "TrophyImg", {0, 0.5f}, {24, 0}, {38, 38}, sprite(kTrophySprite));
    kit::text(row, "TrophyText", {0.5f, 0.5f}, {24, 8}, {270, 26}, 18);
    kit::text(row, "TrophyDesc", {0.5f, 0.5f}, {24, -12}, {270, 20}, 13);
    kit::text(row, "TrophyCondition", {0.5f, 0.5f}, {0, 0}, {320, 40}, 15);
    // The row is only a pattern for the list to use, so it stays inactive and never shows as an
    // entry itself.
    row.setActive(false);
    list.rowTemplate = &row;
    list.rowColumns = 2;
    // The cell is slightly larger than the 330 by 44 row, leaving gaps of 10 across and 4 down;
    // two columns of 340 fill the parent's width of 680 exactly.
    list.rowSize = {340, 48};

    engine::Button& close = kit::labelledButton(screen, "CloseButton", {0.5f, 0}, {0, 70}, {260, 80},
                                                {0.3f, 0.3f, 0.35f, 1}, ja ? "とじる" : "Close", 28);
    // Capturing by reference is sound after this function returns, because list names the
    // component held by the screen, not a local copy.
    close.onClick.AddListener([&list] { list.OnCloseButton(); });
    screen.setActive(false);
    return list;
}

}  // namespace app
