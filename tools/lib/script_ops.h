// The script commands as the assembler and disassembler know them: opcode,
// mnemonic, fixed length and the place of every operand. The rows themselves,
// with what each operand means, are in script_ops.cpp, the one place where
// mnemonics are defined. The listing syntax is in script_listing.h.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tool {

// u8..u32 are little-endian fields of that width; a target is a signed 32-bit
// offset from the script's first byte, written as a label or a number.
enum class OperandType : std::uint8_t { kU8, kI8, kU16, kI16, kI32, kU32, kTarget };

int OperandWidth(OperandType type);  // in bytes

struct Operand {
  const char* name = nullptr;  // null ends the list
  OperandType type = OperandType::kU8;
  std::uint8_t offset = 0;  // from the command's opcode byte: 2 is b2, 3 is b3
  bool optional = false;    // the game does not read it; may be left out of a listing (then 0)
};

// Where a command that carries a string keeps its length. kU16At8 is a 16-bit
// field whose low byte alone is the length.
enum class StringLength : std::uint8_t { kNone, kB2, kB3, kByte7, kByte8, kU16At8 };

struct StringField {
  int offset;
  int width;  // bytes of the field
};
StringField StringFieldOf(StringLength where);  // width 0 for kNone

inline constexpr int kMaxOperands = 13;

struct ScriptOp {
  std::uint8_t op;
  const char* mnemonic;
  std::uint8_t len;  // the LEN byte: header and fixed operands
  StringLength string;
  std::array<Operand, kMaxOperands> operands;  // in listing order, optional ones last

  int OperandCount() const;
};

std::span<const ScriptOp> ScriptOps();
const ScriptOp* FindScriptOp(std::uint8_t op);  // null for undefined opcodes (31, 32, above 88)
const ScriptOp* FindScriptOp(std::string_view mnemonic);

// One command as a listing gives it. Values are taken modulo their field's
// width; the string is CP932.
struct CommandFields {
  const ScriptOp* op = nullptr;
  std::array<std::int64_t, kMaxOperands> values{};
  std::string text;
  std::optional<int> len;            // the LEN byte written instead of op->len
  std::optional<std::int64_t> slen;  // the string length field written instead of text's length
};

// The command's plain bytes: op->len bytes of header and operands (zero
// where nothing is written), then the string.
std::vector<std::uint8_t> EncodeCommand(const CommandFields& command);
void AppendCommand(const CommandFields& command, std::vector<std::uint8_t>& out);  // the same bytes, after out's

// Writes value, taken modulo 2^(8 * width), little-endian at bytes[at].
void PutField(std::vector<std::uint8_t>& bytes, std::size_t at, int width, std::int64_t value);

}  // namespace tool
