#include "companion/NekoAnimationManager.h"

namespace miru {

void NekoAnimationManager::Funfun() {}
void NekoAnimationManager::RouletteKick() {}
void NekoAnimationManager::Nyaaa() {}
void NekoAnimationManager::OnFunFunSE() {}
void NekoAnimationManager::Okori() {}
void NekoAnimationManager::Mottainai() {}
void NekoAnimationManager::Dondon() {}
void NekoAnimationManager::Buun() {}
void NekoAnimationManager::Kakeyoru() {}
void NekoAnimationManager::Iikaimono() {}
void NekoAnimationManager::Korekue() {}
void NekoAnimationManager::Chance() {}
void NekoAnimationManager::Richi() {}
void NekoAnimationManager::Yatta() {}
void NekoAnimationManager::Nakanaka() {}
void NekoAnimationManager::Madamada(bool /*voice*/) {}
void NekoAnimationManager::SayuPyon() {}
void NekoAnimationManager::OatariNextTrigger() {}
void NekoAnimationManager::ReachReset() {}
void NekoAnimationManager::RewardAction() {}
void NekoAnimationManager::Onakasuita(bool /*voice*/) {}
void NekoAnimationManager::Genkai() {}
void NekoAnimationManager::OkoriEgao() {}
void NekoAnimationManager::Egao() {}
void NekoAnimationManager::ExpNormal() {}
void NekoAnimationManager::AseStart() {}
void NekoAnimationManager::AseStop() {}
void NekoAnimationManager::MiruReturn() {}
void NekoAnimationManager::StartMove() {}

}  // namespace miru
