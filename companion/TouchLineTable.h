#pragma once
// Miru's lines when the large model is touched, read from
// data/companion/touch_lines.json: for each touch component its named line
// sets. A broken file stops the load with an engine::DataError naming the
// file and the place.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class DataLoader;
class DataTable;
}  // namespace engine

namespace miru {

class TouchLineTable {
public:
    static constexpr const char* kFile = "companion/touch_lines.json";
    /// Stands for the year in a line ("{year}年もよろしくにゃ").
    static constexpr std::string_view kYear = "{year}";
    /// The action that calls the reaction controller's OkoriEgao instead of a trigger.
    static constexpr std::string_view kOkoriEgao = "OkoriEgao";

    struct Line {
        std::string text;
        /// An animation trigger of the model, kOkoriEgao, or empty for none.
        std::string action;
        bool operator==(const Line&) const = default;
    };
    using Set = std::vector<Line>;

    /// `required` names, per component, the sets that must be there.
    static TouchLineTable read(const engine::DataTable& table,
                               const std::map<std::string, std::vector<std::string>>& required);
    static TouchLineTable load(const engine::DataLoader& loader,
                               const std::map<std::string, std::vector<std::string>>& required);
    /// The game's table, with the sets of NekoHitTest and RigHitTest, loaded on first use.
    static const TouchLineTable& shared();

    /// The set `name` of `component`, the year put into its lines; empty when unknown.
    Set set(std::string_view component, std::string_view name, int year) const;

private:
    std::map<std::string, std::map<std::string, Set, std::less<>>, std::less<>> sets_;
};

}  // namespace miru
