/*
 * Joins a component's object path with the names of its required references that are unset; when
 * none is unset, the result is just the path and a colon.
 */
#include "platform/scene/UnsetReferences.h"

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace engine {

std::string unsetReferenceReport(const Component& c) {
    std::vector<Component::RequiredReference> refs;
    c.requiredReferences(refs);
    std::string report = c.gameObject().path() + ":";
    const char* separator = " ";
    for (const Component::RequiredReference& r : refs) {
        if (r.set) continue;
        report += separator;
        report += r.name;
        separator = ", ";
    }
    return report;
}

}  // namespace engine
