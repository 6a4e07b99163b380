#include "script/script_command.h"

ScriptCommand::ScriptCommand(const std::uint8_t* base, std::uint32_t size, std::uint32_t at)
    : base_(base), size_(size), at_(at) {
  // The opcode is reported even when the rest of the header is cut off.
  if (base_ && at_ < size_) op_ = base_[at_];
  if (!Fits(0, 4)) return;
  len_ = base_[at_ + 1];
  b2_ = base_[at_ + 2];
  b3_ = base_[at_ + 3];
  // LEN 0 would run one command forever; below 4 the next command would
  // begin inside this header.
  if (len_ < 4) faulted_ = true;
}

bool ScriptCommand::Fits(std::uint64_t offset, std::uint64_t count) {
  if (!base_ || static_cast<std::uint64_t>(at_) + offset + count > size_) {
    faulted_ = true;
    return false;
  }
  return true;
}

std::uint8_t ScriptCommand::U8(std::uint32_t offset) { return Fits(offset, 1) ? base_[at_ + offset] : 0; }

std::uint16_t ScriptCommand::U16(std::uint32_t offset) {
  if (!Fits(offset, 2)) return 0;
  const std::uint8_t* p = base_ + at_ + offset;
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::int32_t ScriptCommand::I32(std::uint32_t offset) {
  if (!Fits(offset, 4)) return 0;
  const std::uint8_t* p = base_ + at_ + offset;
  std::uint32_t v = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  return static_cast<std::int32_t>(v);
}

std::string_view ScriptCommand::Text(std::uint32_t length) {
  if (!Fits(len_, length)) return {};
  return std::string_view(reinterpret_cast<const char*>(base_ + at_ + len_), length);
}

std::uint32_t ScriptCommand::Next(std::uint32_t stringLength) {
  // The next command may begin at the very end; its own header check then
  // halts the script there.
  if (!Fits(len_, stringLength)) return 0;
  return at_ + len_ + stringLength;
}

std::uint32_t ScriptCommand::Target(std::uint32_t offset) {
  std::int32_t target = I32(offset);
  return faulted_ ? 0 : CheckTarget(target);
}

std::uint32_t ScriptCommand::CheckTarget(std::int64_t target) {
  if (!IsValidScriptTarget(target, size_)) {
    faulted_ = true;
    return 0;
  }
  return static_cast<std::uint32_t>(target);
}

bool IsValidScriptTarget(std::int64_t target, std::uint32_t size) {
  return size >= 4 && target >= 0 && target <= static_cast<std::int64_t>(size) - 4;
}
