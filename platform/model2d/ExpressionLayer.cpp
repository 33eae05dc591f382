/*
 * Keeps a list of expression weights and applies it to the model on each drive. Names are turned
 * into indices once per model data, and again after a new entry resets resolvedFor_.
 */
#include "platform/model2d/ExpressionLayer.h"

#include <algorithm>

#include "platform/core/Logger.h"
#include "platform/model2d/Model2D.h"

namespace engine {

void ExpressionLayer::SetWeight(std::string_view expression, float weight) {
    weight = std::clamp(weight, 0.0f, 1.0f);
    for (Entry& e : entries_)
        if (e.id == expression) {
            e.weight = weight;
            return;
        }
    entries_.push_back({std::string(expression), weight, -1});
    resolvedFor_ = nullptr;
}

float ExpressionLayer::weight(std::string_view expression) const {
    for (const Entry& e : entries_)
        if (e.id == expression) return e.weight;
    return 0;
}

void ExpressionLayer::Clear() {
    // Entries are kept rather than erased, so they hold their place in the order of application
    // and their resolved index.
    for (Entry& e : entries_) e.weight = 0;
}

void ExpressionLayer::drive(Model2D& model, float) {
    if (resolvedFor_ != &model.data()) {
        resolvedFor_ = &model.data();
        for (Entry& e : entries_) {
            e.index = model.data().expressionIndex(e.id);
            if (e.index < 0) LOG_WARN("ExpressionLayer: the model has no expression ", e.id);
        }
    }
    for (const Entry& e : entries_) model.applyExpression(e.index, e.weight);
}

}  // namespace engine
