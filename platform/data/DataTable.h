#pragma once
// One loaded data file: its JSON document and the name used in its errors.

#include <memory>
#include <string>
#include <string_view>

#include "platform/data/DataNode.h"

namespace engine {

class DataTable {
public:
    /// Parses `text`; a syntax error throws a DataError
    /// "file:line:column: syntax error ...", the column counted in characters.
    static DataTable parse(std::string_view text, std::string file);

    /// The file as named in errors.
    const std::string& file() const { return doc_->file; }
    /// The top-level value; valid as long as this table (moves included).
    DataNode root() const { return DataNode(doc_->json, doc_->file, ""); }

private:
    // Held on the heap so that nodes stay valid when the table is moved.
    struct Document {
        std::string file;
        DataNode::Json json;
    };
    explicit DataTable(std::unique_ptr<Document> doc) : doc_(std::move(doc)) {}

    std::unique_ptr<Document> doc_;
};

}  // namespace engine
