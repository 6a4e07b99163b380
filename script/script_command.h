// A checked view of one script command. Scripts are outside input, so every
// header byte, operand, string and jump target is read through this view,
// which tests it against the script's size; a read that does not fit returns
// 0 and marks the command faulted. A handler reads all its operands first,
// then returns early through `Faulted()` before it changes anything:
//
//   std::uint32_t ScriptEngine::OpJump(ScriptCommand& c) {
//     std::uint32_t target = c.Target(4);
//     if (c.Faulted()) return 0;
//     gScene->mode = ModeScript;
//     return target;
//   }
//
// Layout: [op][LEN][b2][b3], fixed operands at +4.. little-endian inside the
// command, the string (CP932, no terminating zero) at command + LEN. Operands
// are read where the command says they are, whatever LEN says, so a valid
// script with a short LEN still runs; only the buffer bounds count.
#pragma once
#include <cstdint>
#include <string_view>

class ScriptCommand {
 public:
  // The command at offset `at` of a script of `size` bytes at `base`.
  ScriptCommand(const std::uint8_t* base, std::uint32_t size, std::uint32_t at);

  // The header; faulted when it does not fit or LEN is below 4.
  std::uint8_t Op() const { return op_; }
  std::uint8_t Len() const { return len_; }
  std::uint8_t B2() const { return b2_; }
  std::uint8_t B3() const { return b3_; }

  std::uint8_t U8(std::uint32_t offset);
  std::int8_t I8(std::uint32_t offset) { return static_cast<std::int8_t>(U8(offset)); }
  std::uint16_t U16(std::uint32_t offset);
  std::int16_t I16(std::uint32_t offset) { return static_cast<std::int16_t>(U16(offset)); }
  std::int32_t I32(std::uint32_t offset);
  // The string of `length` bytes at command + LEN.
  std::string_view Text(std::uint32_t length);
  // The offset of the next command: command + LEN + `stringLength`.
  std::uint32_t Next(std::uint32_t stringLength = 0);
  // A jump target read from the int32 operand at `offset`: an offset from the
  // script's first byte at which a command header fits.
  std::uint32_t Target(std::uint32_t offset);
  // Tests a jump offset given otherwise (an option's offset at pick time).
  std::uint32_t CheckTarget(std::int64_t target);

  // Marks the command faulted for a reason the handler finds (a variable
  // index outside the table).
  void Fail() { faulted_ = true; }

  std::uint32_t At() const { return at_; }
  bool Faulted() const { return faulted_; }

 private:
  bool Fits(std::uint64_t offset, std::uint64_t count);

  const std::uint8_t* base_;
  std::uint32_t size_;
  std::uint32_t at_;
  std::uint8_t op_ = 0, len_ = 0, b2_ = 0, b3_ = 0;
  bool faulted_ = false;
};

// True when a jump to `target` lands where a command header fits in a
// script of `size` bytes (0 <= target <= size - 4). The save record's restore
// uses the same test.
bool IsValidScriptTarget(std::int64_t target, std::uint32_t size);
