/*
 * Builds the trophy screen each time its object is enabled. Refresh() checks the references and
 * the template, destroys the old rows, then walks the kinds in enum order and makes one row per
 * trophy from the manager's lists. A won trophy shows its name, description and coloured image,
 * and an unwon one shows only its condition. The same pass counts both totals for the "won/all"
 * text.
 */
#include "progression/TrophyList.h"

#include <string>
#include <vector>

#include "platform/core/Check.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/UnsetReferences.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "progression/TrophyManager.h"

namespace miru {
namespace {

constexpr engine::Color kGold{1, 0.8524437f, 0, 1};
constexpr engine::Color kBlue{0.3679245f, 0.43f, 1, 1};

void setAlpha(engine::Graphic* g, float a) { g->color.a = a; }

// Gives null both when the child is missing and when it lacks the component, so templateWhole()
// catches either case.
template <typename T>
T* part(engine::GameObject& row, const char* name) {
    engine::GameObject* o = row.find(name);
    return o ? o->getComponent<T>() : nullptr;
}

}  // namespace

// Follows directly after the threshold, which is why the English texts begin with a space: 10 with
// Stone reads "10 stones get".
const char* TrophyList::conditionSuffix(Trophy::KindOfValue kind, bool ja) {
    switch (kind) {
    case Trophy::KindOfValue::TotalCoin: return ja ? "枚の所持コイン数を達成するにゃ!" : " coins possessed";
    case Trophy::KindOfValue::Stone: return ja ? "個石をゲットするにゃ!" : " stones get";
    case Trophy::KindOfValue::PlayTime: return ja ? "時間プレイするにゃ!" : " hours playing";
    case Trophy::KindOfValue::KickPower: return ja ? "倍キックを行うにゃ!" : " multiplies kick";
    case Trophy::KindOfValue::ItemNum: return ja ? "個アイテムを集めるにゃ!" : " items get";
    case Trophy::KindOfValue::MiruTouch: return ja ? "回ミルにタッチするにゃ!" : " times touchings";
    case Trophy::KindOfValue::PlayCount: return ja ? "回アプリを起動するにゃ!" : " times app launch";
    case Trophy::KindOfValue::BuyCount: return ja ? "回ショップで購入するにゃ!" : " times shoppings";
    }
    return "";
}

void TrophyList::OnEnable() { Refresh(); }

// Every row is a copy of the template: a template missing a part would make
// rows missing it.
bool TrophyList::templateWhole() const {
    return part<engine::Text>(*rowTemplate, "TrophyCondition") && part<engine::Text>(*rowTemplate, "TrophyText") &&
           part<engine::Text>(*rowTemplate, "TrophyDesc") && part<engine::Image>(*rowTemplate, "TrophyImg");
}

void TrophyList::Refresh() {
    // Must come before templateWhole(), which dereferences rowTemplate. Both checks run before any
    // row is destroyed, so a failed check leaves the existing rows in place.
    CHECK_OR_RETURN(requiredReferencesSet(),
                    "TrophyList left unset at " + engine::unsetReferenceReport(*this) + ": the list is not shown");
    CHECK_OR_RETURN(templateWhole(), "TrophyList's rowTemplate lacks a part (TrophyCondition, TrophyText, TrophyDesc, "
                                     "TrophyImg): the list is not shown");
    // The pointers are gathered first so that destroying rows cannot disturb the walk over
    // children(). Every child goes, so the template must not be kept under trophyParent.
    std::vector<engine::GameObject*> old;
    for (auto& c : trophyParent->children()) old.push_back(c.get());
    for (engine::GameObject* o : old) engine().destroy(*o);
    trophyNum = 0;
    trophyAllNum = 0;
    const bool ja = engine().device().isJapanese();
    for (int k = 0; k < Trophy::kKinds; ++k) {
        const auto kind = static_cast<Trophy::KindOfValue>(k);
        const std::vector<const Trophy*>& list = tm->listOf(kind);
        for (size_t i = 0; i < list.size(); ++i) {
            const Trophy& t = *list[i];
            engine::GameObject& row = engine().instantiate(*rowTemplate, trophyParent);
            row.setName("CoinTrophy" + std::to_string(i));
            row.setActive(true);
            row.transform().setLocalScale({1, 1, 1});
            if (auto* rect = row.getComponent<engine::UIRect>()) {
                // The cell number runs on across kinds, so a new kind continues in the next free
                // cell instead of starting a new line.
                const int cell = trophyAllNum;
                const int cols = rowColumns > 0 ? rowColumns : 1;
                // Columns are centred around x = 0 and rows run downwards. With 3 columns and a
                // row size of 100 by 80, cell 0 lies at (-100, -40) and cell 4, in column 1 of row
                // 1, at (0, -120).
                rect->setAnchoredPosition({(static_cast<float>(cell % cols) - (cols - 1) * 0.5f) * rowSize.x,
                                           -(static_cast<float>(cell / cols) + 0.5f) * rowSize.y});
            }
            // These are used below without null checks; the row is a copy of the template that
            // templateWhole() has already checked.
            auto* condition = part<engine::Text>(row, "TrophyCondition");
            auto* title = part<engine::Text>(row, "TrophyText");
            auto* desc = part<engine::Text>(row, "TrophyDesc");
            auto* img = part<engine::Image>(row, "TrophyImg");
            if (tm->isWon(t)) {
                setAlpha(condition, 0);
                title->setText(t.GetTrophyName(ja));
                desc->setText(t.GetTrophyInformation(ja));
                // Gold marks the last trophy in its kind's list, so the order given by listOf()
                // decides which one gets it. A kind with a single trophy shows it in gold once
                // won.
                img->color = i + 1 == list.size() ? kGold : kBlue;
                ++trophyNum;
            } else {
                condition->setText(std::to_string(t.val) + conditionSuffix(kind, ja));
                // Only alpha is set to 0, so the hidden parts stay in the row. Nothing has to
                // restore them later, because the next Refresh() starts from new copies.
                setAlpha(title, 0);
                setAlpha(desc, 0);
                setAlpha(img, 0);
            }
            ++trophyAllNum;
        }
    }
    trophyCount->setText(std::to_string(trophyNum) + "/" + std::to_string(trophyAllNum));
}

void TrophyList::OnCloseButton() { gameObject().setActive(false); }

void TrophyList::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(rowTemplate), REQUIRED_REF(tm), REQUIRED_REF(trophyParent), REQUIRED_REF(trophyCount)});
}

}  // namespace miru
