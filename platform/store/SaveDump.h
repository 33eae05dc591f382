#pragma once
// A readable listing of a preference store, for `save dump`.

#include <string>

#include "platform/store/PreferenceStore.h"

namespace engine {

/// JSON text of every key, sorted by key, one key per line:
///   {
///     "coinCount": {"type": "int", "value": 100},
///     "kickPower": {"type": "float", "value": 1.5}
///   }
/// A float prints as the shortest decimal that reads back as the same float;
/// a NaN or infinite float, which JSON cannot hold, as the string "NaN",
/// "Infinity" or "-Infinity". Text that is not valid UTF-8 has its bad bytes
/// replaced by U+FFFD. An empty store gives "{}".
std::string SaveDump(const PreferenceStore& store);

}  // namespace engine
