#pragma once
// The tear-off calendar of the six-day rokuyo cycle and what the day does to
// the offering box and the skill marks. The day itself is one process-wide
// value, `RokuyoSystem::rokuyo`, that the shooter, the table controller, the
// slot and the items read to bend their rules; it changes the moment an
// advance is asked for, while the page and the box follow a few frames later.
//
// The component lives on the scene object "Rokuyo" of each table scene.

#include <array>
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
class BoxCollider;
class Button;
class GameObject;
class Material;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace miru {

class RokuyoSystem : public engine::Component {
public:
    /// The days in cycle order; `rokuyo` holds these numbers, 5 wraps to 0.
    enum Rokuyo : int {
        sensyo = 0,
        tomobiki = 1,
        sakimake = 2,
        butsumetsu = 3,
        taian = 4,
        syakko = 5,
    };
    static constexpr int dayCount = 6;

    /// The current day, 0..5; drawn when a table scene starts, never saved.
    static inline int rokuyo = sensyo;
    /// Tests: back to the first day.
    static void resetForTests() { rokuyo = sensyo; }

    /// The scene object other components find the calendar under.
    static constexpr const char* objectName = "Rokuyo";

    // Scene references, set when the table is built.
    engine::GameObject* calendar = nullptr;       ///< top page: a renderer whose material has "_Flip" and "_MainTex"
    engine::GameObject* calendarUnder = nullptr;  ///< the page beneath it
    std::array<std::string, dayCount> rokuyoTex;  ///< page pictures by day
    engine::Transform* saisenbakoTransform = nullptr;
    engine::BoxCollider* saisenCollider = nullptr;
    std::shared_ptr<const engine::AudioClip> pageSE;
    std::shared_ptr<const engine::AudioClip> saisenChangeSE;
    std::shared_ptr<const engine::AudioClip> batsuSE;
    engine::AudioSource* aSource = nullptr;
    engine::Material* saisenbakoMaterial = nullptr;
    engine::ParticleSystem* saisenEffect = nullptr;
    engine::Button* kickButton = nullptr;
    engine::GameObject* kickBatsu = nullptr;
    /// Present on the high-rate table only; all three or none.
    engine::GameObject* bridgeBatsu = nullptr;
    engine::GameObject* pushBatsu = nullptr;
    engine::GameObject* itemBatsu = nullptr;

    /// The pages' own materials, taken when the scene starts.
    engine::Material* calendarMat = nullptr;
    engine::Material* calendarUnderMat = nullptr;

    // Offering-box settings of the days that resize it.
    static constexpr float smallScaleX = 0.8f;   ///< sensyo, tomobiki
    static constexpr float largeScaleX = 1.2f;   ///< taian
    static constexpr float tinyScaleX = 0.5f;    ///< syakko
    static constexpr float sensyoColliderX = 0.9791782f;
    static constexpr float taianColliderX = 1.5f;
    static constexpr float syakkoColliderX = 0.5f;
    static constexpr engine::Color taianColor{0.316f, 0.316f, 1.0f, 1.0f};
    static constexpr engine::Color syakkoColor{0.93f, 0.01f, 0.13f, 1.0f};
    /// Frames of a page turn, and of a box resize after its one-second pause.
    static constexpr int flipFrames = 20;
    static constexpr int resizeFrames = 120;
    static constexpr double resizeDelay = 1.0;

    void requiredReferences(std::vector<RequiredReference>& out) const override;

    void Start() override;

    /// Advances the day by one (5 wraps to 0) and turns the page. Never
    /// refused; each call turns its own page, also during another turn.
    void CalendarChange(bool isContinued);
    /// Shows the current day on the pages and, unless `isContinued`, applies
    /// its offering-box size and skill marks.
    void RokuyoChange(bool isContinued);

    /// Number of page turns and box resizes under way (for tests and diagnostics).
    int flipsRunning() const { return flipsRunning_; }
    int resizesRunning() const { return resizesRunning_; }

private:
    /// Every needed reference is set and both pages have their materials.
    bool wired() const;
    engine::Routine Flip(bool isContinued);
    engine::Routine SaisenScale(float nowScaleX, float toScaleX, engine::Color color);

    void startResize(float toScaleX, engine::Color color);
    void setColliderWidth(float x);
    void showMarks(bool show);
    void playOnce(const std::shared_ptr<const engine::AudioClip>& clip);

    int flipsRunning_ = 0;
    int resizesRunning_ = 0;
};

}  // namespace miru
