#include "companion/FukidashiManager.h"

#include "companion/MiruSDAction.h"
#include "companion/MiruSDMessage.h"
#include "platform/core/Check.h"
#include "platform/core/Logger.h"
#include "platform/model2d/AudioMouthInput.h"
#include "platform/model2d/AutoMouthInput.h"
#include "platform/model2d/MouthController.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/UnsetReferences.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/Utf8.h"

namespace miru {

// Sits on the mini-character model while the balloon holds its mouth, so that
// a rebuilt model (the old one destroyed) is noticed and its mouth taken anew.
class FukidashiManager::ModelWatch : public engine::Component {
public:
    FukidashiManager* owner = nullptr;
    void OnDestroy() override {
        if (owner == nullptr) return;
        owner->cmc = nullptr;
        owner->caudiomi = nullptr;
        owner->cautomi = nullptr;
        owner->watch_ = nullptr;
        owner = nullptr;
    }
};

namespace {

constexpr FukidashiManager::Padding kLeftOfHer{122, 218, 142, 157};
constexpr FukidashiManager::Padding kRightOfHer{218, 122, 142, 157};

// Length in UTF-16 units, as the mouth's timing counts characters.
size_t utf16Length(std::string_view text) {
    size_t n = 0;
    for (size_t pos = 0; pos < text.size();) n += engine::utf8::next(text, pos) >= 0x10000 ? 2 : 1;
    return n;
}

}  // namespace

FukidashiManager::~FukidashiManager() {
    if (watch_) watch_->owner = nullptr;
}

const char* FukidashiManager::HPLevelUpLine(int lv) {
    if (lv <= 9) return "ミルは強くなったにゃ！";
    if (lv <= 19) return "蹴りに磨きをかけるにゃ";
    if (lv <= 29) return "ミルは凄く強くなったにゃ！";
    if (lv <= 39) return "何回蹴っても疲れないにゃ";
    if (lv <= 49) return "誰にも負ける気がしないにゃ";
    return "また強くなってしまったにゃ";
}

const char* FukidashiManager::LoveLevelUpLine(int lv) {
    if (lv <= 9) return "気が利く奴だにゃ！";
    if (lv == 10) return "お前の事気に入ったにゃ！";
    if (lv <= 14) return "嬉しいにゃ～！";
    if (lv == 15) return "よっ相棒、にゃ！";
    if (lv <= 19) return "いつもありがとうにゃ！";
    if (lv == 20) return "凄く嬉しいにゃ！";
    if (lv <= 24) return "全部大事に取ってるにゃ！";
    if (lv == 25) return "これ以上ミルを手懐けてどうする気にゃ！";
    if (lv <= 29) return "宝物をいつもありがとうにゃ！";
    if (lv == 30) return "ずっと一緒にゃ！";
    if (lv <= 34) return "ぎゅーっ！";
    if (lv == 35) return "大好きだにゃ！";
    if (lv <= 39) return "好き過ぎて困るにゃ！";
    if (lv == 40) return "ミルは幸せだにゃ！";
    return "ごろにゃ～ん";
}

constexpr const char* kNotWired = "FukidashiManager is not wired: the line is not shown";

void FukidashiManager::Awake() {
    // The level-up lines, called by name from the levels, which sit below this
    // library; bound even when unwired, so that such a call is refused with a report.
    bindOperation("HPLevelUpMessage", [this](const engine::OperationArg& a) { HPLevelUpMessage(a.integer); });
    bindOperation("LoveLevelUpMessage", [this](const engine::OperationArg& a) { LoveLevelUpMessage(a.integer); });
    CHECK_OR_DISABLE(requiredReferencesSet(), "FukidashiManager left unset at " + engine::unsetReferenceReport(*this));
    // Her lines wrap and shrink inside the balloon's picture instead of spilling out.
    fukidashiText->wrap = true;
    if (fukidashiText->minFontSize == 0) fukidashiText->minFontSize = minFontSize;
}

void FukidashiManager::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(fukidashiRectTransform), REQUIRED_REF(fukidashi), REQUIRED_REF(csdm),
                           REQUIRED_REF(fukidashiText), REQUIRED_REF(fukidashiGroup)});
}

void FukidashiManager::OnDestroy() {
    if (watch_) watch_->owner = nullptr;
    watch_ = nullptr;
}

void FukidashiManager::RandomMessage() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    fukidashiText->setText(csdm->RandomMessage());
    Message();
}

void FukidashiManager::AngerMessage() { Show("にゃっ！！"); }
void FukidashiManager::NikkoriMessage() { Show("にゃ～♪"); }
void FukidashiManager::MimiMessage() { Show("耳はやめるにゃ"); }
void FukidashiManager::HPLevelUpMessage(int lv) { Show(HPLevelUpLine(lv)); }
void FukidashiManager::LoveLevelUpMessage(int lv) { Show(LoveLevelUpLine(lv)); }

void FukidashiManager::Show(const char* line) {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    fukidashiText->setText(line);
    Message();
}

void FukidashiManager::Message() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    FadeGroup(1, showFadeSeconds);
    SetVoiceMouth(false);
    mouthTime = mouthSecondsPerCharacter * static_cast<float>(utf16Length(fukidashiText->text()));
    if (co != 0) StopCoroutine(co);
    co = StartCoroutine(MessageHide(hideDelaySeconds));
    randomMessageWait = chatterSeconds;
    LOG_DEBUG("FukidashiManager: \"", fukidashiText->text(), "\"");
}

void FukidashiManager::RandamMessageReset() { randomMessageWait = chatterSeconds; }

engine::Routine FukidashiManager::MessageHide(float delay) {
    co_await engine::WaitForSeconds{delay};
    SetVoiceMouth(true);
    FadeGroup(0, hideFadeSeconds);
    co = 0;
}

void FukidashiManager::Update() {
    if (!MiruSDAction::isModel) return;
    if (cmc == nullptr) TakeMouth();
    PlaceBalloon();
    const float dt = static_cast<float>(engine().time().deltaTime);
    if (randomMessageWait <= 0) RandomMessage();
    randomMessageWait -= dt;
    if (fukidashiGroup->alpha > 0) {
        if (mouthTime <= 0) SetVoiceMouth(true);
        mouthTime -= dt;
    }
}

void FukidashiManager::TakeMouth() {
    engine::GameObject* model = scene().find(modelName);
    if (model == nullptr) {
        if (!missingModelLogged_) LOG_WARN("FukidashiManager: no object \"", modelName, "\" for the mouth");
        missingModelLogged_ = true;
        return;
    }
    missingModelLogged_ = false;
    cmc = model->getComponent<engine::MouthController>();
    caudiomi = model->getComponent<engine::AudioMouthInput>();
    cautomi = model->getComponent<engine::AutoMouthInput>();
    if (cmc == nullptr) return;
    watch_ = &model->addComponent<ModelWatch>();
    watch_->owner = this;
}

void FukidashiManager::PlaceBalloon() {
    if (MiruSDAction::miruTransform == nullptr) return;  // she is not in the room
    const engine::Camera* camera = engine::Camera::main(engine());
    if (camera == nullptr) return;
    const int w = engine().screenWidth();
    const int h = engine().screenHeight();
    const engine::Vec3 s3 = camera->worldToScreenPoint(MiruSDAction::miruTransform->position(), w, h);
    const engine::Vec2 s{s3.x, s3.y};
    const engine::Vec2 v{s.x / static_cast<float>(w), s.y / static_cast<float>(h)};
    // The balloon opens towards the middle of the screen: right of her when she
    // stands on the left, below her when she stands high.
    // Rows tested in order: on the middle line she counts as high, and in the
    // lower half a middle x counts as right.
    const bool high = v.y >= 0.5f;
    const bool left = high ? v.x <= 0.5f : v.x < 0.5f;
    const bool mirror = left;
    fukidashi->sprite = mirror ? fukidashiRImage : fukidashiImage;
    ApplyPadding(mirror ? kRightOfHer : kLeftOfHer);
    fukidashiRectTransform->pivot = {left ? 0.0f : 1.0f, high ? 1.0f : 0.0f};
    fukidashiRectTransform->setScreenPosition({s.x + (left ? diffX : -diffX), s.y + (high ? -diffY : diffY)});
}

void FukidashiManager::ApplyPadding(const Padding& p) {
    if (p == padding) return;
    padding = p;
    // The text fills the balloon less the spacing.
    auto* textRect = fukidashiText->gameObject().getComponent<engine::UIRect>();
    if (textRect == nullptr) return;
    textRect->stretchToParent();
    textRect->sizeDelta = {-static_cast<float>(p.left + p.right), -static_cast<float>(p.top + p.bottom)};
    textRect->setAnchoredPosition({static_cast<float>(p.left - p.right) / 2, static_cast<float>(p.bottom - p.top) / 2});
}

void FukidashiManager::FadeGroup(float to, float seconds) {
    fade_.Kill();
    engine::CanvasGroup* g = fukidashiGroup;
    auto* tweens = engine().subsystem<engine::TweenManager>();
    if (tweens == nullptr) {
        g->alpha = to;
        return;
    }
    fade_ = tweens->To([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, to, seconds).SetTarget(g->gameObject());
}

// The mouth's inputs come with the model, which may be absent or rebuilt.
void FukidashiManager::SetVoiceMouth(bool followVoice) {
    if (caudiomi) caudiomi->setEnabled(followVoice);
    if (cautomi) cautomi->setEnabled(!followVoice);
}

}  // namespace miru
