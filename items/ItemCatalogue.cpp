/*
 * Turns the item tables into Item records and checks the fields on the way in. load() lists and
 * sorts the files, append() reads one table through readItem() and refuses a repeated code, and
 * shared() keeps one loaded catalogue for the whole program. A bad node ends the load through
 * fail(), so no half-read table reaches a caller of load().
 */
#include "items/ItemCatalogue.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/Logger.h"
#include "platform/data/DataError.h"

namespace miru {

namespace {

Item::KindOfItem readKind(const engine::DataNode& node) {
    const std::string name = node.asString();
    // Relies on the kinds being numbered from 0 without gaps and on Gold being the last. A kind
    // added after it needs a new bound here and a name in kindName().
    for (int k = 0; k <= static_cast<int>(Item::KindOfItem::Gold); ++k) {
        const auto kind = static_cast<Item::KindOfItem>(k);
        if (name == Item::kindName(kind)) return kind;
    }
    node.fail("unknown item kind \"" + name + "\" (Normal, Food, Drink, Weapon or Gold)");
}

// Codes are preference keys as well, so they stay plain: lower-case ASCII
// letters and digits.
std::string readCode(const engine::DataNode& node) {
    std::string code = node.asString();
    const bool plain = !code.empty() && std::all_of(code.begin(), code.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
    if (!plain) node.fail("an item code is lower-case ASCII letters and digits, found \"" + code + "\"");
    return code;
}

Item readItem(const engine::DataNode& node) {
    Item item;
    item.itemCodeName = readCode(node["itemCodeName"]);
    item.kindOfItem = readKind(node["kindOfItem"]);
    item.level = node["level"].asInt(0, 4);
    item.power = node.getInt("power");
    item.HPExp = node.getInt("HPExp", 0);
    item.LoveExp = node.getInt("LoveExp", 0);
    // The default is built from the code read above: "sai" gives "items/sai".
    item.icon = node.getString("icon", "items/" + item.itemCodeName);
    item.itemName = node.getString("itemName");
    item.itemNameEn = node.getString("itemNameEn");
    item.information = node.getString("information");
    item.informationEn = node.getString("informationEn");
    item.itemEffect = node.getString("itemEffect", "");
    item.itemEffectEn = node.getString("itemEffectEn", "");
    return item;
}

}  // namespace

void ItemCatalogue::append(const engine::DataTable& table) {
    const engine::DataNode list = table.root()["items"];
    if (!list.isArray()) list.fail("expected an array of items");
    for (const engine::DataNode& node : list.elements()) {
        Item item = readItem(node);
        if (find(item.itemCodeName) != nullptr)
            node["itemCodeName"].fail("the item code \"" + item.itemCodeName + "\" is already in the catalogue");
        // Growing the vector can move the items, so pointers from find() hold only once the last
        // table is appended.
        items_.push_back(std::move(item));
    }
}

ItemCatalogue ItemCatalogue::load(const engine::DataLoader& loader) {
    namespace fs = std::filesystem;
    const fs::path folder = loader.root() / kFolder;
    const std::string folderName = folder.lexically_normal().string();
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // A folder that cannot be opened gives an empty listing and sets ec, so this test must come
    // before the one for no files, which would report the wrong cause.
    if (ec) throw engine::DataError(folderName, folderName + ": cannot list the item tables: " + ec.message());
    if (files.empty()) throw engine::DataError(folderName, folderName + ": no item tables (*.json)");
    // The listing comes in no fixed order. Sorting keeps the item order, and with it the indices
    // ItemManager::AddItem takes, the same on every machine.
    std::sort(files.begin(), files.end());

    ItemCatalogue catalogue;
    for (const fs::path& file : files) catalogue.append(loader.load(fs::path(kFolder) / file.filename()));
    LOG_DEBUG("ItemCatalogue: ", catalogue.size(), " items from ", folderName);
    return catalogue;
}

const ItemCatalogue& ItemCatalogue::shared() {
    // Nothing catches a broken table: the program stops with its file and place.
    static const ItemCatalogue catalogue = [] {
        try {
            return load(engine::DataLoader(engine::DataLoader::findRoot()));
        } catch (const engine::DataError& e) {
            // Logged here because the exception goes on to the caller.
            LOG_ERROR("ItemCatalogue: ", e.what());
            throw;
        }
    }();
    return catalogue;
}

const Item* ItemCatalogue::find(std::string_view itemCodeName) const {
    for (const Item& item : items_)
        if (item.itemCodeName == itemCodeName) return &item;
    return nullptr;
}

}  // namespace miru
