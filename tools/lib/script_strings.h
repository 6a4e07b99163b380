// String literals of script listings: UTF-8 in double quotes, CP932 in the
// script (escapes as script_listing.h describes them).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tool {

// The literal, quotes included, that ParseStringLiteral reads back as exactly
// these bytes: characters that convert both ways as themselves, \xNN for
// every other byte.
std::string FormatStringLiteral(std::string_view cp932);

// Reads the literal that starts at line[pos] (a '"'); on success stores its
// CP932 bytes and moves pos past the closing quote, otherwise stores a message.
bool ParseStringLiteral(std::string_view line, std::size_t& pos, std::string* cp932, std::string* error);

}  // namespace tool
