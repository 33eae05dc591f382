#pragma once
// Reading and writing the status record in the preference store (the keys are
// in Status.h). Shared by the table's status owner and display and the home
// screen's status holder.

#include "items/ItemCatalogue.h"
#include "platform/core/DateTime.h"
#include "platform/store/PreferenceStore.h"
#include "player/Status.h"

namespace miru {

class StatusStore {
public:
    /// Reads the record; absent keys read as 0 and HP is never read. With
    /// `mikoshiRule` a kick power below 1.5 becomes 1.5 while a "mikoshi" is
    /// held (the tables apply it, the home screen does not). A missing
    /// "nowTime" becomes `now`.
    static void Load(Status& status, const engine::PreferenceStore& prefs, const ItemCatalogue& catalogue,
                     engine::DateTime now, bool mikoshiRule);
    /// Writes every saved field, the stamp and every item count. The stamp is
    /// the record's `nowTime` once a stamp was ever saved, else `now`.
    static void Save(const Status& status, engine::PreferenceStore& prefs, engine::DateTime now);
};

}  // namespace miru
