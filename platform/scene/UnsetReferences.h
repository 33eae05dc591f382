#pragma once
// The words of a failed wiring check: which of a component's required
// references are unset, named as the scene check names them.

#include <string>

namespace engine {

class Component;

/// "<object path>: <field>, <field>" for the references `c` requires and
/// has not got.
std::string unsetReferenceReport(const Component& c);

}  // namespace engine
