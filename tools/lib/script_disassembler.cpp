// The disassembler: walks the commands as the engine would (the next one at
// LEN plus the string length) and writes each as the listing line that
// assembles to the same bytes, or as .bytes where no such line exists.
#include <algorithm>
#include <cstdio>

#include "tools/lib/script_listing.h"
#include "tools/lib/script_ops.h"
#include "tools/lib/script_strings.h"

namespace tool {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Piece {
  std::size_t offset = 0;
  std::size_t size = 0;
  CommandFields command;  // a command when command.op is set, else raw bytes
  std::string reason;     // why raw
};

std::int64_t ReadField(const Bytes& b, std::size_t at, OperandType type) {
  const int width = OperandWidth(type);
  std::uint32_t v = 0;
  for (int i = 0; i < width; ++i) v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
  switch (type) {
    case OperandType::kI8: return static_cast<std::int8_t>(v);
    case OperandType::kI16: return static_cast<std::int16_t>(v);
    case OperandType::kI32:
    case OperandType::kTarget: return static_cast<std::int32_t>(v);
    default: return v;
  }
}

Piece Raw(std::size_t at, std::size_t size, std::string reason) { return {at, size, {}, std::move(reason)}; }

std::string Named(const ScriptOp& op) { return "op " + std::to_string(op.op) + " " + op.mnemonic; }

// The command at `at` (at least 4 bytes remain), decoded, or raw bytes.
// `encoded` is room for the decoded command's bytes.
Piece Decode(const Bytes& b, std::size_t at, Bytes& encoded) {
  const std::size_t remaining = b.size() - at;
  const int len = b[at + 1];
  const ScriptOp* op = FindScriptOp(b[at]);
  if (!op) {
    return Raw(at, len >= 4 && static_cast<std::size_t>(len) <= remaining ? len : 4,
               "op " + std::to_string(b[at]) + " is undefined");
  }
  if (len < 4) return Raw(at, 4, Named(*op) + ": LEN " + std::to_string(len) + " is below 4");
  auto pastEnd = [&] { return Raw(at, remaining, Named(*op) + ": runs past the end of the file"); };
  if (op->len > remaining) return pastEnd();
  const StringField field = StringFieldOf(op->string);
  const std::size_t textSize = field.width ? b[at + field.offset] : 0;  // the low byte of a 16-bit field
  const std::size_t size = len + textSize;
  if (size > remaining) return pastEnd();
  if (len != op->len)
    return Raw(at, size, Named(*op) + ": LEN " + std::to_string(len) + ", not " + std::to_string(op->len));

  Piece piece = Raw(at, size, "");
  piece.command.op = op;
  for (int i = 0; i < op->OperandCount(); ++i)
    piece.command.values[i] = ReadField(b, at + op->operands[i].offset, op->operands[i].type);
  piece.command.text.assign(b.begin() + at + len, b.begin() + at + size);
  if (field.width == 2 && b[at + field.offset + 1] != 0)
    piece.command.slen = ReadField(b, at + field.offset, OperandType::kU16);
  encoded.clear();
  AppendCommand(piece.command, encoded);
  if (!std::equal(b.begin() + at, b.begin() + at + size, encoded.begin()))
    return Raw(at, size, Named(*op) + ": bytes that no operand names are not 0");
  return piece;
}

std::vector<Piece> Split(const Bytes& b) {
  std::vector<Piece> pieces;
  pieces.reserve(b.size() / 4 + 1);  // a piece is at least 4 bytes but the last
  Bytes encoded;
  for (std::size_t at = 0; at < b.size(); at += pieces.back().size)
    pieces.push_back(b.size() - at < 4 ? Raw(at, b.size() - at, "a command header cut short by the end of the file")
                                       : Decode(b, at, encoded));
  return pieces;
}

void AppendLabel(std::string& out, std::size_t offset) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "L_%04zx", offset);
  out += buf;
}

class Printer {
 public:
  explicit Printer(const Bytes& plain)
      : plain_(plain), pieces_(Split(plain)), isStart_(plain.size() + 1), isTarget_(plain.size() + 1) {
    for (const Piece& p : pieces_) isStart_[p.offset] = true;
    isStart_[plain.size()] = true;
    for (const Piece& p : pieces_)
      for (int i = 0; p.command.op && i < p.command.op->OperandCount(); ++i)
        if (p.command.op->operands[i].type == OperandType::kTarget && IsStart(p.command.values[i]))
          isTarget_[static_cast<std::size_t>(p.command.values[i])] = true;
  }

  std::string Listing() {
    out_ = "; " + std::to_string(plain_.size()) + " bytes\n";
    out_.reserve(64 + 4 * plain_.size());  // about what .bytes lines take
    for (const Piece& p : pieces_) {
      if (isTarget_[p.offset]) Label(p.offset);
      if (p.command.op)
        Command(p.command);
      else
        RawLines(p);
    }
    if (isTarget_[plain_.size()]) Label(plain_.size());
    return std::move(out_);
  }

 private:
  bool IsStart(std::int64_t v) const {
    return v >= 0 && static_cast<std::uint64_t>(v) < isStart_.size() && isStart_[static_cast<std::size_t>(v)];
  }

  void Label(std::size_t offset) {
    AppendLabel(out_, offset);
    out_ += ":\n";
  }

  void Value(const Operand& field, std::int64_t v) {
    if (field.type == OperandType::kTarget && IsStart(v)) {
      AppendLabel(out_, static_cast<std::size_t>(v));
      return;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, field.type == OperandType::kU32 ? "0x%08llX" : "%lld", static_cast<long long>(v));
    out_ += buf;
  }

  void Command(const CommandFields& c) {
    const ScriptOp& op = *c.op;
    int shown = op.OperandCount();  // optional operands only when not 0, up to
                                    // the last of them
    while (shown > 0 && op.operands[shown - 1].optional && c.values[shown - 1] == 0) --shown;
    out_ += "  ";
    out_ += op.mnemonic;
    for (int i = 0; i < shown; ++i) {
      out_ += i ? ", " : " ";
      Value(op.operands[i], c.values[i]);
    }
    if (op.string != StringLength::kNone) {
      out_ += shown ? ", " : " ";
      out_ += FormatStringLiteral(c.text);
    }
    if (c.slen) out_ += " slen=" + std::to_string(*c.slen);
    out_ += '\n';
  }

  void RawLines(const Piece& p) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < p.size; i += 16) {
      char line[8 + 16 * 3] = "  .bytes";
      char* end = line + 8;
      for (std::size_t j = i; j < std::min(p.size, i + 16); ++j) {
        const std::uint8_t b = plain_[p.offset + j];
        *end++ = ' ';
        *end++ = kHex[b >> 4];
        *end++ = kHex[b & 15];
      }
      out_.append(line, end);
      if (i == 0) {
        out_ += "  ; ";
        out_ += p.reason;
      }
      out_ += '\n';
    }
  }

  const Bytes& plain_;
  std::vector<Piece> pieces_;
  std::vector<bool> isStart_;   // per offset up to the end of the file: a piece starts here
  std::vector<bool> isTarget_;  // and a jump names it
  std::string out_;
};

}  // namespace

std::string DisassembleScript(const std::vector<std::uint8_t>& storedBytes) {
  const Bytes plain = ComplementBytes(storedBytes);
  return Printer(plain).Listing();
}

}  // namespace tool
