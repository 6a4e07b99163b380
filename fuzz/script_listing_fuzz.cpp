// Arbitrary bytes as a stored script: the disassembler's listing must
// assemble back to the same bytes. The same bytes as a listing go through the
// assembler, which must fail cleanly or give a script that disassembles.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/lib/script_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> stored(data, data + size);
  const tool::AssembledScript again = tool::AssembleScript(tool::DisassembleScript(stored));
  if (!again.ok || again.bytes != stored) std::abort();
  const tool::AssembledScript listing =
      tool::AssembleScript(std::string_view(reinterpret_cast<const char*>(data), size));
  if (listing.ok) tool::DisassembleScript(listing.bytes);
  return 0;
}
