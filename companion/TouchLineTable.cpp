/*
 * Reads the touch lines into a map from component to set name to lines, and hands out copies with
 * the year written in. read is driven by the caller's list of required sets and checks each entry
 * through readLine, so a bad text or action stops the load and not a later touch. shared asks the
 * touch components themselves which sets they need, then keeps the result for the whole run.
 */
#include "companion/TouchLineTable.h"

#include <algorithm>

#include "companion/NekoHitTest.h"
#include "companion/RigHitTest.h"
#include "platform/core/Logger.h"
#include "platform/data/DataError.h"
#include "platform/data/DataLoader.h"
#include "platform/data/DataTable.h"

namespace miru {

namespace {

// The triggers of the model's state machine that a touch line may set.
constexpr std::string_view kTriggers[] = {"Atariso", "Buun", "Ganbaru", "Kakeyoru", "MaaMaa", "Okori", "SayuPyon"};

TouchLineTable::Line readLine(const engine::DataNode& entry) {
    if (!entry.isArray() || entry.size() < 1 || entry.size() > 2) entry.fail("expected [text] or [text, action]");
    TouchLineTable::Line line{entry[size_t{0}].asString(), {}};
    if (line.text.empty()) entry[size_t{0}].fail("empty line");
    // With one element the action stays empty, which RigHitTest::Say takes as no animation.
    if (entry.size() == 2) {
        const engine::DataNode action = entry[size_t{1}];
        line.action = action.asString();
        // Checked at load because RigHitTest::Say passes an action other than kOkoriEgao straight
        // to SetTrigger.
        const bool known = line.action == TouchLineTable::kOkoriEgao ||
                           std::find(std::begin(kTriggers), std::end(kTriggers), line.action) != std::end(kTriggers);
        if (!known) action.fail("unknown action \"" + line.action + "\"");
    }
    return line;
}

}  // namespace

TouchLineTable TouchLineTable::read(const engine::DataTable& table,
                                    const std::map<std::string, std::vector<std::string>>& required) {
    TouchLineTable out;
    const engine::DataNode root = table.root();
    // Only the required components and sets are read; others in the file are passed over without
    // an error.
    for (const auto& [component, names] : required) {
        const engine::DataNode sets = root[component];
        auto& into = out.sets_[component];
        for (const std::string& name : names) {
            const engine::DataNode list = sets[name];
            if (!list.isArray() || list.size() == 0) list.fail("expected a list of lines");
            Set set;
            for (const engine::DataNode& entry : list.elements()) set.push_back(readLine(entry));
            into.emplace(name, std::move(set));
        }
    }
    return out;
}

TouchLineTable TouchLineTable::load(const engine::DataLoader& loader,
                                    const std::map<std::string, std::vector<std::string>>& required) {
    return read(loader.load(kFile), required);
}

const TouchLineTable& TouchLineTable::shared() {
    // Nothing catches a broken table: the program stops with its file and place.
    static const TouchLineTable table = [] {
        try {
            // RigHitTest::setNames is static and reads a constant list. Making a default
            // RigHitTest here instead would call shared again while the table is still being
            // built.
            return load(engine::DataLoader(engine::DataLoader::findRoot()),
                        {{"NekoHitTest", NekoHitTest::setNames()}, {"RigHitTest", RigHitTest::setNames()}});
        } catch (const engine::DataError& e) {
            LOG_ERROR("TouchLineTable: ", e.what());
            throw;
        }
    }();
    return table;
}

TouchLineTable::Set TouchLineTable::set(std::string_view component, std::string_view name, int year) const {
    // The maps use std::less<>, so a string_view is looked up without building a std::string.
    const auto c = sets_.find(component);
    if (c == sets_.end()) return {};
    const auto s = c->second.find(name);
    if (s == c->second.end()) return {};
    // A copy, so the table keeps its {year} marks and can serve another year on the next call.
    Set out = s->second;
    const std::string yearText = std::to_string(year);
    // Replaces each mark in a line. The search resumes behind the inserted digits: with 2025,
    // "{year}年" becomes "2025年" and the next search starts at position 4.
    for (Line& line : out)
        for (size_t at = line.text.find(kYear); at != std::string::npos; at = line.text.find(kYear, at + yearText.size()))
            line.text.replace(at, kYear.size(), yearText);
    return out;
}

}  // namespace miru
