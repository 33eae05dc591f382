#pragma once
// Plays Miru's voice clips by name.

#include "platform/scene/Component.h"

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

    /// Plays the clip of `voiceKey`.
    void MiruSpeach(MiRuVoiceName voiceKey);
};

}  // namespace miru
