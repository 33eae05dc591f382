#pragma once
// The item catalogue: every item of the game, read from the item tables of the
// data folder "items/ItemObject" (every .json file there, in name order, and
// the items of each file in file order). A table that is not well formed stops
// the load with an engine::DataError naming the file and the place.

#include <string_view>
#include <vector>

#include "items/Item.h"
#include "platform/data/DataLoader.h"

namespace miru {

class ItemCatalogue {
public:
    static constexpr const char* kFolder = "items/ItemObject";

    /// Reads every item table of kFolder under the loader's root.
    static ItemCatalogue load(const engine::DataLoader& loader);
    /// The catalogue of the game's data folder, loaded on first use. Its items
    /// live as long as the program, so pointers to them may be kept anywhere.
    static const ItemCatalogue& shared();

    /// Adds the items of one table ({"items": [ ... ]}); a code already in the
    /// catalogue is an error at the repeated item.
    void append(const engine::DataTable& table);

    const std::vector<Item>& items() const { return items_; }
    size_t size() const { return items_.size(); }
    /// The item with that code, or null.
    const Item* find(std::string_view itemCodeName) const;

private:
    std::vector<Item> items_;
};

}  // namespace miru
