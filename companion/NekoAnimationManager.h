#pragma once
// Makes Miru react to game events: animation triggers, expressions, voice and the kick impact.

#include "platform/scene/Component.h"

namespace miru {

class NekoAnimationManager : public engine::Component {
public:
    /// True while the sweat state is on.
    bool ase = false;
    /// True once StartMove has run in this scene.
    bool isStartMoveEnd = false;

    // The reactions are virtual so a test can record which ones a caller made.
    virtual void Funfun();
    virtual void RouletteKick();
    virtual void Nyaaa();
    virtual void OnFunFunSE();
    virtual void Okori();
    virtual void Mottainai();
    virtual void Dondon();
    virtual void Buun();
    virtual void Kakeyoru();
    virtual void Iikaimono();
    virtual void Korekue();
    virtual void Chance();
    virtual void Richi();
    virtual void Yatta();
    virtual void Nakanaka();
    virtual void Madamada(bool voice);
    virtual void SayuPyon();
    virtual void OatariNextTrigger();
    virtual void ReachReset();
    virtual void RewardAction();
    virtual void Onakasuita(bool voice);
    virtual void Genkai();
    virtual void OkoriEgao();
    virtual void Egao();
    virtual void ExpNormal();
    virtual void AseStart();
    virtual void AseStop();
    virtual void MiruReturn();
    virtual void StartMove();
};

}  // namespace miru
