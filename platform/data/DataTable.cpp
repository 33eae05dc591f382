#include "platform/data/DataTable.h"

#include "platform/data/DataError.h"

namespace engine {
namespace {

// Line and column (1-based, the column in UTF-8 characters) of the byte at
// `offset`.
std::pair<size_t, size_t> lineAndColumn(std::string_view text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return {line, column};
}

// The parser reports the last byte it read: the bad character itself, or the
// one that ended a bad token (a newline after "tru" is shown as the end of
// its line). At the end of the input, the place just past the last byte.
size_t faultOffset(std::string_view text, size_t lastRead) {
    if (lastRead == 0 || lastRead > text.size()) return text.size();
    return lastRead - 1;
}

// "[json.exception.parse_error.101] parse error at line 1, column 8: syntax
// error while parsing ..." -> "syntax error while parsing ...".
std::string problemOf(const std::string& what) {
    size_t column = what.find("column ");
    size_t colon = column == std::string::npos ? std::string::npos : what.find(": ", column);
    if (colon != std::string::npos) return what.substr(colon + 2);
    size_t bracket = what.find("] ");
    return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

}  // namespace

DataTable DataTable::parse(std::string_view text, std::string file) {
    auto doc = std::make_unique<Document>();
    doc->file = std::move(file);
    try {
        doc->json = DataNode::Json::parse(text.begin(), text.end());
    } catch (const DataNode::Json::parse_error& e) {
        auto [line, column] = lineAndColumn(text, faultOffset(text, e.byte));
        throw DataError(doc->file, doc->file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                                       problemOf(e.what()));
    }
    return DataTable(std::move(doc));
}

}  // namespace engine
