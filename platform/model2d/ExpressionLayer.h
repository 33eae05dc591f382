#pragma once
// An expression layer set from code: expressions of the model's description,
// each shown with a weight in [0, 1] (0 hides it). They are applied in the
// order they were first given a weight, over the motions.

#include <string>
#include <string_view>
#include <vector>

#include "platform/model2d/Model2DDriver.h"
#include "platform/scene/Component.h"

namespace engine {

class ExpressionLayer : public Cloneable<ExpressionLayer>, public Model2DDriver {
public:
    ExpressionLayer() = default;
    ExpressionLayer(const ExpressionLayer& o) : Cloneable(o), entries_(o.entries_) {}

    /// Shows `expression` at `weight` (clamped to [0, 1]).
    void SetWeight(std::string_view expression, float weight);
    /// 0 for an expression never given a weight.
    float weight(std::string_view expression) const;
    /// Every weight back to 0.
    void Clear();

    Model2DStage stage() const override { return Model2DStage::Expression; }
    void drive(Model2D& model, float dt) override;

private:
    struct Entry {
        std::string id;
        float weight = 0;
        int index = -1;  // into the model's expressions; resolved on the first frame
    };
    std::vector<Entry> entries_;
    const void* resolvedFor_ = nullptr;
};

}  // namespace engine
