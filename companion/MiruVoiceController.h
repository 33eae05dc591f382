#pragma once
// Plays Miru's voice clips by name, all on one audio source routed to the
// mixer's voice group, so a new voice cuts off the one playing.

#include <map>
#include <memory>

#include "platform/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
class ClipLibrary;
}  // namespace engine

namespace miru {

class MiruVoiceController : public engine::Component {
public:
    enum class MiRuVoiceName : int {
        Choshiiinya = 0,
        Funfun = 1,
        Ganbarunya = 2,
        Kurukanya = 3,
        Kyohaatarisonayokan = 4,
        Kyomoshikkarikasegu = 5,
        Kyukei = 6,
        Madamadatooi = 7,
        Ooatarinya = 8,
        Tugigaarunya = 9,
        Yokuganbatteru = 10,
        Omaenakanaka = 11,
        Atattanya = 12,
        Dorewotukaunya = 13,
        Gameovernya = 14,
        Iikaimonositanya = 15,
        Iikanjinya = 16,
        Kekkoatsumattanya = 17,
        Kiaiireteikunya = 18,
        Korewotukaunya = 19,
        Kyomoganbarunya = 20,
        Mokuhyoutasseinya = 21,
        Mottainainya = 22,
        Naniwokaunya = 23,
        Nnya = 24,
        Nnyaltu = 25,
        Nyaaa = 26,
        Nyanya = 27,
        Onakasuitanya = 28,
        Otakaragetnya = 29,
        Powerupnya = 30,
        Sorosorogenkainya = 31,
        Umainya = 32,
        Ball1 = 33,
        Ball2 = 34,
        Ball3 = 35,
        Ball4 = 36,
        Ball5 = 37,
        Ball6 = 38,
        Ball7 = 39,
        Ball8 = 40,
        Ball9 = 41,
        Ball10 = 42,
        BallStart = 43,
        BallLast = 44,
        BallBonus = 45,
        BallNya1 = 46,
        BallNya2 = 47,
    };
    static constexpr int voiceNameCount = 48;

    using Clip = std::shared_ptr<const engine::AudioClip>;

    // One clip per voice, named after its field in the clip library. Awake
    // takes the ones still empty from the audio system's library.
    Clip voiceChoshiiinya;
    Clip voiceFunfun;
    Clip voiceGanbarunya;
    Clip voiceKurukanya;
    Clip voiceKyohaatarisonayokan;
    Clip voiceKyomoshikkarikasegu;
    Clip voiceKyukei;
    Clip voiceMadamadatooi;
    Clip voiceOoatarinya;
    Clip voiceTugigaarunya;
    Clip voiceYokuganbatteru;
    Clip voiceOmaenakanaka;
    Clip voiceAtattanya;
    Clip voiceDorewotukaunya;
    Clip voiceGameovernya;
    Clip voiceIikaimonositanya;
    Clip voiceIikanjinya;
    Clip voiceKekkoatsumattanya;
    Clip voiceKiaiireteikunya;
    Clip voiceKorewotukaunya;
    Clip voiceKyomoganbarunya;
    Clip voiceMokuhyoutasseinya;
    Clip voiceMottainainya;
    Clip voiceNaniwokaunya;
    Clip voiceNnya;
    Clip voiceNnyaltu;
    Clip voiceNyaaa;
    Clip voiceNyanya;
    Clip voiceOnakasuitanya;
    Clip voiceOtakaragetnya;
    Clip voicePowerupnya;
    Clip voiceSorosorogenkainya;
    Clip voiceUmainya;
    Clip voiceBall1;
    Clip voiceBall2;
    Clip voiceBall3;
    Clip voiceBall4;
    Clip voiceBall5;
    Clip voiceBall6;
    Clip voiceBall7;
    Clip voiceBall8;
    Clip voiceBall9;
    Clip voiceBall10;
    Clip voiceBallStart;
    Clip voiceBallLast;
    Clip voiceBallBonus;
    Clip voiceBallNya1;
    Clip voiceBallNya2;

    /// The source that plays the voice. When none is set, Awake makes one of
    /// its own on the mixer's voice group (none without an audio system).
    engine::AudioSource* asMiru = nullptr;
    /// Every voice with its clip, filled in Awake in enumeration order.
    std::map<MiRuVoiceName, Clip> voiceList;

    MiruVoiceController();
    ~MiruVoiceController() override;

    /// The clip field and the library name of a voice ("voiceNyaaa").
    Clip& clipOf(MiRuVoiceName voiceKey);
    static const char* clipName(MiRuVoiceName voiceKey);
    /// Sets every empty clip field from `library`.
    void LoadClips(engine::ClipLibrary& library);

    /// Plays the clip of `voiceKey` from its start, cutting off the voice playing.
    void MiruSpeach(MiRuVoiceName voiceKey);

    void requiredReferences(std::vector<RequiredReference>& out) const override;

    void Awake() override;

private:
    std::unique_ptr<engine::AudioSource> ownSource_;
};

}  // namespace miru
