/*
 * Holds the gallery's file names and turns the name of a shown picture into a flag of the settings
 * block. A picture's place in the table is also its place in cgSeen, so moving a row or variant
 * changes the meaning of flags already saved. MarkCgSeen changes memory only; SaveConfig is what
 * stores the flag.
 */
#include "data/cg_table.h"

#include <string>

#include "data/config_data.h"
#include "data/paths.h"

// Rows 34 to 47 are empty.
const char* const CgTable[kCgRows][kCgVariants] = {
    {"e001a.bmp", "e001b.bmp"},
    {"e002a.bmp", "e002b.bmp", "e002c.bmp"},
    {"e001c.bmp", "e001d.bmp"},
    {"e006a.bmp", "e006b.bmp"},
    {"e002d.bmp", "e002e.bmp", "e002f.bmp"},
    {"e007a.bmp", "e007c.bmp"},
    {"e021a.bmp", "e021b.bmp"},
    {"e006c.bmp", "e006d.bmp"},
    {"e010a.bmp", "e010b.bmp"},
    {"e007d.bmp", "e007f.bmp"},
    {"e011a.bmp", "e011b.bmp", "e011c.bmp"},
    {"e018a.bmp"},
    {"e010d.bmp", "e010e.bmp", "e010f.bmp"},
    {"e014a.bmp", "e014b.bmp"},
    {"e011d.bmp", "e011e.bmp", "e011f.bmp"},
    {"e015a.bmp", "e015c.bmp"},
    {"e003a.bmp", "e003b.bmp"},
    {"e004a.bmp", "e004b.bmp"},
    {"e005a.bmp", "e005b.bmp", "e005c.bmp"},
    {"e004c.bmp", "e004d.bmp"},
    {"e008a.bmp", "e008b.bmp"},
    {"e005d.bmp", "e005e.bmp", "e005f.bmp"},
    {"e009a.bmp", "e009b.bmp", "e009c.bmp"},
    {"e022a.bmp", "e022b.bmp"},
    {"e008c.bmp", "e008d.bmp"},
    {"e012a.bmp", "e012b.bmp", "e012c.bmp"},
    {"e009d.bmp", "e009e.bmp", "e009f.bmp"},
    {"e013a.bmp", "e013b.bmp", "e013c.bmp"},
    {"e012d.bmp", "e012e.bmp", "e012f.bmp"},
    {"e016a.bmp", "e016b.bmp"},
    {"e013d.bmp", "e013e.bmp", "e013f.bmp"},
    {"e017a.bmp", "e017b.bmp", "e017c.bmp"},
    {"e019a.bmp", "e019b.bmp"},
    {"e020a.bmp", "e020b.bmp"},
};

bool MarkCgSeen(std::string_view name) {
  // The table's names are lower-case ASCII; a double-byte character in the
  // given name never matches one of them.
  const std::string wanted = LowerSjis(std::string(name));
  for (int row = 0; row < kCgRows; ++row) {
    for (int variant = 0; variant < kCgVariants; ++variant) {
      const char* entry = CgTable[row][variant];
      // Short rows are filled up with null pointers, and comparing a string with null is
      // undefined, so the null test comes first.
      if (entry && wanted == entry) {
        // Row 2, variant 1 (e001d.bmp) sets flag 2 * 4 + 1 = 9; the last possible index, 47 * 4 +
        // 3 = 191, just fits the 192 flags.
        gConfig.cgSeen[row * kCgVariants + variant] = 1;
        return true;
      }
    }
  }
  return false;
}
