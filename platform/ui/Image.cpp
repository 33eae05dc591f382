#include "platform/ui/Image.h"

namespace engine {

void Image::setFillAmount(float amount) {
    fillAmount_ = amount >= 0 ? (amount <= 1 ? amount : 1.0f) : 0.0f;  // NaN fails both tests
}

}  // namespace engine
