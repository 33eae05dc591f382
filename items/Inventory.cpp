/*
 * Keeps the item counts of a plain map and moves them to and from the preference store, with the
 * item codes as keys.
 */
#include "items/Inventory.h"

#include <algorithm>

#include "platform/core/Saturating.h"

namespace miru {

int Inventory::Count(const Counts& itemNum, std::string_view itemCodeName) {
    const auto it = itemNum.find(std::string(itemCodeName));
    return it == itemNum.end() ? 0 : it->second;
}

void Inventory::Add(Counts& itemNum, const std::string& itemCodeName, int num) {
    // try_emplace leaves an existing entry alone, so num is added just once: 2 on an absent code
    // gives 2, then -1 gives 1.
    const auto [it, created] = itemNum.try_emplace(itemCodeName, num);
    if (!created) it->second = engine::addSaturating(it->second, num);
}

void Inventory::LoadCounts(Counts& itemNum, const engine::PreferenceStore& prefs, const ItemCatalogue& catalogue) {
    for (const Item& item : catalogue.items()) {
        const std::string& code = item.itemCodeName;
        if (auto it = itemNum.find(code); it != itemNum.end()) {
            // A negative stored count is raised to 0.
            it->second = std::max(prefs.GetInt(code, 0), 0);
        } else if (const int stored = prefs.GetInt(code, -1); stored >= 0) {
            itemNum.emplace(code, stored);
        }
    }
}

void Inventory::SaveCounts(const Counts& itemNum, engine::PreferenceStore& prefs) {
    for (const auto& [code, count] : itemNum) prefs.SetInt(code, count);
}

}  // namespace miru
