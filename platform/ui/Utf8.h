#pragma once
// Walking UTF-8 text one code point at a time.

#include <cstddef>
#include <string_view>

namespace engine::utf8 {

/// The code point at `pos` and the position after it. A malformed byte reads
/// as U+FFFD and advances by one, so a walk always ends.
char32_t next(std::string_view text, size_t& pos);

/// Number of code points.
size_t length(std::string_view text);

/// The byte length of the first `count` code points (all of it when shorter).
size_t prefixBytes(std::string_view text, size_t count);

}  // namespace engine::utf8
