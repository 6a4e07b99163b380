// Script listings: the readable form of a scenario script that velmora-tool's
// asm and disasm commands, the engine tests and the sample game use.
//
// A script file is a sequence of commands, every byte stored complemented.
// A listing has one statement per line:
//
//   ; a comment runs to the end of the line
//   start:                        a label: the offset of what follows
//   loop: jlt 3, 10, loop         a label before a command
//   msg "こんにちは"              a mnemonic, its operands, its string
//   set 300, -0x10                numbers: decimal or 0x hex, negative allowed
//   bgm 1, "title"
//
// - Mnemonics (lower case) and their operands, in order, are the table of
//   script_ops.cpp. Operands are separated by commas (or spaces); a jump
//   target takes a label or a number (an offset from the script's first
//   byte). A number must fit its field as a signed or an unsigned value.
//   Operands marked unused may be left out (0).
// - The string comes last, in double quotes: UTF-8, written as CP932, in
//   which the full-width marks ＃ ＄ ↓ ∬ are ordinary characters. Escapes:
//   \" \\ \n and \xNN (one raw byte). At most 255 bytes (more with slen=).
// - Settings after the operands, for damaged-script fixtures: len=N writes N
//   as the LEN byte (the command's bytes stay as they are); slen=N writes N
//   into the string's length field whatever the string's real length.
// - .bytes 1F 04 00 00 "text"   raw bytes (hex, one or two digits each) and
//   strings without a length, stored complemented like everything else.
// - .cut N   the file ends after its first N bytes (once, anywhere in the
//   listing; labels keep their uncut offsets).
//
// The disassembler writes labels L_hhhh (the offset in hex) and shows as
// .bytes, with a comment saying why, every command that does not decode
// cleanly: an undefined opcode, a LEN below 4 or other than the table's, a
// command running past the end, bytes that no operand names but are not 0.
// Assembling its listing gives back the same bytes for any input.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tool {

struct AssembledScript {
  bool ok = false;
  std::vector<std::uint8_t> bytes;  // the file as stored: complemented
  std::string error;                // "line N: ..."
};
AssembledScript AssembleScript(std::string_view listingUtf8);

// Complements every byte: stored script bytes to the plain command bytes the
// engine decodes, and back.
std::vector<std::uint8_t> ComplementBytes(std::vector<std::uint8_t> bytes);

// The listing (UTF-8) of a stored script.
std::string DisassembleScript(const std::vector<std::uint8_t>& storedBytes);

}  // namespace tool
