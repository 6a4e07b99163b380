// The CP932 to Unicode table behind the glyph service.
#include <gtest/gtest.h>

#include "platform/freetype/cp932_table.h"

namespace {

TEST(FontCp932Table, MapsTheCodePage) {
  struct Case {
    std::uint32_t code;
    char32_t expect;
  } cases[] = {
      {'A', U'A'},         {0x5C, U'\\'},       {0xA1, U'\uFF61'},   {0xDF, U'\uFF9F'},
      {0x8140, U'\u3000'}, {0x82A0, U'\u3042'}, {0x889F, U'\u4E9C'}, {0x8740, U'\u2460'},  // NEC special
      {0xFA40, U'\u2170'},                                                                 // IBM extension
      {0x81, 0},           {0x80, 0},           {0xA0, 0},           {0x8100, 0},
      {0x817F, 0},         {0x85A0, 0},         {0x10000, 0},        {0xFFFFFFFF, 0},
  };
  // Zero means no mapping. It is expected for a lead byte alone, for 0x80 and 0xA0, for the
  // impossible trail bytes 0x00 and 0x7F, for an unassigned pair, and for codes above 16 bits,
  // which must not be cut down to valid ones.
  for (const auto& c : cases) EXPECT_EQ(plat::Cp932ToUnicode(c.code), c.expect) << std::hex << c.code;
}

}  // namespace
