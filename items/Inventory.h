#pragma once
// The item inventory kept in the status record (item code -> count) and its
// storage: one integer per item under the item's own code. An absent code was
// never obtained; a code with 0 was obtained and used up, and still counts as
// collected.

#include <map>
#include <string>
#include <string_view>

#include "items/ItemCatalogue.h"
#include "platform/store/PreferenceStore.h"

namespace miru {

class Inventory {
public:
    using Counts = std::map<std::string, int>;

    /// The count held, 0 when the code is absent.
    static int Count(const Counts& itemNum, std::string_view itemCodeName);
    /// Adds `num` (may be negative), creating the entry with `num`.
    static void Add(Counts& itemNum, const std::string& itemCodeName, int num);

    /// Reads each catalogue item's key: a code already held takes the stored
    /// count (0 when the key is absent); a code not held is added only when
    /// its key holds 0 or more, so items never stored stay out of the map.
    static void LoadCounts(Counts& itemNum, const engine::PreferenceStore& prefs, const ItemCatalogue& catalogue);
    /// Writes every entry under its code.
    static void SaveCounts(const Counts& itemNum, engine::PreferenceStore& prefs);
};

}  // namespace miru
