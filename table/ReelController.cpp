/*
 * Moves one symbol strip by its local height and decides where it comes to rest. FixedUpdate
 * drives the strip through `turn`: Reel_Move sets it turning, Reel_Stop schedules Turn_Off, which
 * starts the seeking, and the remaining states follow one per physics step once a candidate is
 * accepted. While seeking, PreLine names the candidate and decide judges it by the item effect or
 * by the stop symbols held in the SlotController. The settled symbol is reported to that same
 * controller, so a reel's result steers the reels that stop after it.
 */
#include "table/ReelController.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Logger.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TweenManager.h"
#include "table/SlotController.h"

namespace miru {

namespace {
int symbolAt(const std::array<int, ReelController::egara_num>& current, float y) {
    // Height -2.3 floors to -3, so the index is 3 and the strip gives symbol 1. The double modulo
    // also brings a negative step count, from a height above rest, into 0 to 16.
    const int steps = -static_cast<int>(std::floor(y));
    const int n = ReelController::egara_num;
    return current[static_cast<size_t>(((steps % n) + n) % n)];
}
}  // namespace

ReelController::ReelController() { bindOperation("Turn_Off", [this] { Turn_Off(); }); }

void ReelController::Start() {
    initpos = transform().localPosition();
    for (int i = 0; i < egara_num; ++i) {
        engine::GameObject* picture = imgobj[static_cast<size_t>(current[static_cast<size_t>(i)])];
        if (picture == nullptr) continue;
        engine::GameObject& o = engine().instantiate(*picture, &gameObject());
        o.setActive(true);
        o.transform().setLocalPosition({0, static_cast<float>(i), 0});
        tmp_obj[static_cast<size_t>(i)] = &o;
    }
    // On a low-memory notice, let go of what nothing uses.
    engine::Engine& e = engine();
    // The callback captures the engine and not the reel; the kept id lets OnDestroy remove it.
    lowMemoryListener = e.device().onLowMemory([&e] { e.releaseUnusedResources(); });
    // The reel breathes while the table is open.
    if (auto* tweens = engine().subsystem<engine::TweenManager>())
        tweens->ScaleX(transform(), 1.05f, 0.8f)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetTarget(gameObject());
}

void ReelController::OnDestroy() {
    if (lowMemoryListener != 0) engine().device().removeLowMemoryListener(lowMemoryListener);
    lowMemoryListener = 0;
}

float ReelController::y() const { return transform().localPosition().y - initpos.y; }

void ReelController::setY(float value) {
    engine::Vec3 p = initpos;
    p.y += value;
    transform().setLocalPosition(p);
}

void ReelController::Reel_Move() { turn = Turning; }

void ReelController::Reel_Stop(float n) { Invoke("Turn_Off", n); }

void ReelController::Turn_Off() { turn = Seeking; }

int ReelController::PreLine() const {
    // A whole position is no candidate, rest included: the step after the
    // decision moves the strip down, and from a whole position that would
    // show the next symbol. Inside (-0.75, 0) of a position one movement of
    // less than a quarter keeps the decided symbol under the line.
    const float frac = std::fmod(y(), 1.0f);
    // fmod keeps the sign of y: -2.3 gives -0.3 and is a candidate, -2.8 gives -0.8 and is not.
    if (frac == 0.0f || frac <= -0.75f) return -1;
    const float at = y();
    return symbolAt(current, at);
}

int ReelController::Line() const { return symbolAt(current, y()); }

int ReelController::CheckReel(int buf, int reel1, int reel2, bool reachGet, bool hitGet) {
    if (reel1 != -1 && reel2 != -1) {
        if (reel1 != reel2) {
            LOG_DEBUG(reel1, " ", reel2, " ", buf, " リーチじゃない");
            return stopHere;
        }
        // The other two match, so the hit draw rules. With 1 and 1 stopped, a hit seeks on until a
        // 1 comes, and a miss stops at the first symbol that is not 1.
        if (hitGet) {
            if (buf != reel1) return keepSeeking;
            LOG_DEBUG(reel1, " ", reel2, " ", buf, " 当たり");
            return stopHere;
        }
        if (buf == reel1) return keepSeeking;
        LOG_DEBUG(reel1, " ", reel2, " ", buf, " ヒット回避");
        return stopHere;
    }
    if (reel1 != -1 || reel2 != -1) {
        const int s = reel1 != -1 ? reel1 : reel2;
        // One other reel has stopped, say on 1: with reachGet only a 1 stops this reel, without it
        // anything but a 1 does.
        return (buf == s) == reachGet ? stopHere : keepSeeking;
    }
    return stopHere;
}

int ReelController::CheckReel(int buf, int reel1, int reel2) const {
    return CheckReel(buf, reel1, reel2, sc != nullptr && sc->reachGet, sc != nullptr && sc->hitGet);
}

void ReelController::otherLines(int& reel1, int& reel2) const {
    // Without a slot both answers are -1, and CheckReel then accepts the first candidate.
    const int l = sc ? sc->lineL : -1, c = sc ? sc->lineC : -1, r = sc ? sc->lineR : -1;
    if (line_ID == 0) {
        reel1 = c;
        reel2 = r;
    } else if (line_ID == 1) {
        reel1 = l;
        reel2 = r;
    } else {
        reel1 = l;
        reel2 = c;
    }
}

bool ReelController::decide(int b) {
    using Effect = SlotController::SpecialReelEffect;
    // An item effect bypasses the reach and hit draws. The strip has a single seven, so forcing it
    // can keep the reel seeking for nearly a whole pass, about 1.6 seconds at speed 10.
    const Effect effect = sc ? sc->specialReelEffect : Effect::NONE;
    switch (effect) {
        case Effect::ALL_SEVEN_ALWAYS: return b == 2;
        case Effect::ALL_CAPSULE_ALWAYS: return b == 1;
        case Effect::ALL_COIN_ALWAYS:
            if (b == 0) LOG_DEBUG("コイン確定エフェクトによりコイン確定");
            return b == 0;
        case Effect::ALL_STONE_ALWAYS: return b == 3;
        default: {
            int reel1 = -1, reel2 = -1;
            otherLines(reel1, reel2);
            return CheckReel(b, reel1, reel2) == stopHere;
        }
    }
}

void ReelController::FixedUpdate() {
    // The strip wraps from -16 to 0. Its first and last symbols are both 0, so the symbol on the
    // line stays the same; a strip with different ends would swap it in view.
    if (y() <= 1.0f - static_cast<float>(egara_num)) setY(0);
    switch (turn) {
        case Turning:
            setY(y() - static_cast<float>(engine().time().fixedDeltaTime) * static_cast<float>(speed));
            break;
        case Seeking: {
            const int b = PreLine();
            if (b != -1 && decide(b)) {
                turn = Decided;
                decided = b;
                decidedY = std::floor(y());
                if (aSource && stopSE) aSource->PlayOneShot(stopSE);
            }
            // One physics step's movement, never the frame's: a slow frame
            // runs more steps instead of one long jump past the candidates.
            setY(y() - static_cast<float>(engine().time().fixedDeltaTime) * static_cast<float>(speed));
            break;
        }
        // A step without movement, so the report comes two physics steps after the decision.
        case Decided: turn = Settling; break;
        case Settling: {
            // Set before the report, so that a setter which restarts this reel does not have its
            // new state overwritten.
            turn = Stopped;
            // Settle on the position that was decided, whatever the strip
            // moved since: the reported symbol is always the decided one.
            setY(decidedY);
            const int symbol = Line();
            if (sc) {
                if (line_ID == 0)
                    sc->SetLineL(symbol);
                else if (line_ID == 1)
                    sc->SetLineC(symbol);
                else
                    sc->SetLineR(symbol);
            }
            break;
        }
        default: break;
    }
}

void ReelController::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(sc),
                           REQUIRED_SOUND(aSource), REQUIRED_SOUND(stopSE)});
}

}  // namespace miru
