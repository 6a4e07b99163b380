// The assembler of script listings (syntax in script_listing.h): one pass
// reads the lines and places every command and label, a second one resolves
// the labels and writes the bytes.
#include <algorithm>
#include <map>
#include <optional>

#include "tools/lib/script_listing.h"
#include "tools/lib/script_ops.h"
#include "tools/lib/script_strings.h"

namespace tool {
namespace {

struct Token {
  bool isString = false;
  std::string text;  // the word, or the string's CP932 bytes
};

struct Item {
  int line = 0;
  CommandFields command;  // a command when command.op is set, else raw bytes
  std::string raw;
  std::array<std::string, kMaxOperands> labels;  // per operand: the label it names
};

bool IsIdentifierStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }

bool IsIdentifier(std::string_view s) {
  return !s.empty() && IsIdentifierStart(s[0]) && std::all_of(s.begin(), s.end(), IsIdentifierChar);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::optional<std::int64_t> ParseNumber(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : s) {
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : 99;
    if (digit >= base) return std::nullopt;
    value = value * base + digit;
    if (value > (std::int64_t{1} << 40)) return std::nullopt;  // far beyond any field
  }
  return negative ? -value : value;
}

// A field of `width` bytes holds the value as a signed or an unsigned number.
bool Fits(std::int64_t value, int width) {
  const std::int64_t span = std::int64_t{1} << (8 * width);
  return value >= -span / 2 && value < span;
}

const char* TypeName(OperandType type) {
  static const char* const kNames[] = {"u8", "i8", "u16", "i16", "i32", "u32", "i32 target"};
  return kNames[static_cast<int>(type)];
}

class Assembler {
 public:
  bool Line(int number, std::string_view text);
  AssembledScript Finish();

 private:
  bool Fail(const std::string& message) {
    error_ = "line " + std::to_string(line_) + ": " + message;
    return false;
  }
  bool Tokenize(std::string_view text, std::size_t pos, std::vector<Token>* tokens);
  bool Command(const ScriptOp& op, const std::vector<Token>& tokens);
  bool ParseOperand(const ScriptOp& op, int index, const std::string& word, Item* item);
  bool Setting(const ScriptOp& op, const std::string& word, Item* item);
  bool Bytes(const std::vector<Token>& tokens);
  bool Cut(const std::vector<Token>& tokens);
  void Place(Item item);
  std::vector<std::uint8_t> Write();

  std::vector<Item> items_;
  std::map<std::string, std::size_t, std::less<>> labels_;
  std::size_t size_ = 0;
  std::optional<std::int64_t> cut_;
  int cutLine_ = 0;
  int line_ = 0;
  std::string error_;
};

bool Assembler::Tokenize(std::string_view text, std::size_t pos, std::vector<Token>* tokens) {
  while (pos < text.size()) {
    const char c = text[pos];
    if (IsSpace(c) || c == ',') {
      ++pos;
    } else if (c == ';') {
      break;
    } else if (c == '"') {
      Token token{true, ""};
      std::string message;
      if (!ParseStringLiteral(text, pos, &token.text, &message)) return Fail(message);
      tokens->push_back(std::move(token));
    } else {
      const std::size_t start = pos;
      while (pos < text.size() && !IsSpace(text[pos]) && text[pos] != ',' && text[pos] != ';' && text[pos] != '"')
        ++pos;
      tokens->push_back({false, std::string(text.substr(start, pos - start))});
    }
  }
  return true;
}

bool Assembler::Line(int number, std::string_view text) {
  line_ = number;
  std::size_t pos = 0;
  for (;;) {  // labels: identifiers followed by ':'
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    std::size_t end = pos;
    while (end < text.size() && IsIdentifierChar(text[end])) ++end;
    if (end == pos || end >= text.size() || text[end] != ':' || !IsIdentifierStart(text[pos])) break;
    std::string name(text.substr(pos, end - pos));
    if (!labels_.emplace(name, size_).second) return Fail("label " + name + " defined twice");
    pos = end + 1;
  }
  std::vector<Token> tokens;
  if (!Tokenize(text, pos, &tokens)) return false;
  if (tokens.empty()) return true;
  if (tokens[0].isString) return Fail("a statement begins with a mnemonic or a directive, not a string");
  const std::string word = tokens[0].text;
  tokens.erase(tokens.begin());
  if (word == ".bytes") return Bytes(tokens);
  if (word == ".cut") return Cut(tokens);
  if (word[0] == '.') return Fail("unknown directive " + word + " (.bytes, .cut)");
  const ScriptOp* op = FindScriptOp(word);
  if (!op) return Fail("unknown mnemonic " + word);
  return Command(*op, tokens);
}

bool Assembler::Command(const ScriptOp& op, const std::vector<Token>& tokens) {
  Item item;
  item.line = line_;
  item.command.op = &op;
  const int count = op.OperandCount();
  int given = 0;
  bool hasString = false;
  for (const Token& token : tokens) {
    if (token.isString) {
      if (op.string == StringLength::kNone) return Fail(std::string(op.mnemonic) + " takes no string");
      if (hasString) return Fail("more than one string");
      hasString = true;
      item.command.text = token.text;
    } else if (token.text.find('=') != std::string::npos) {
      if (!Setting(op, token.text, &item)) return false;
    } else {
      if (given == count)
        return Fail(std::string(op.mnemonic) + " takes " + std::to_string(count) + " operand(s), got more");
      if (!ParseOperand(op, given++, token.text, &item)) return false;
    }
  }
  const int required = static_cast<int>(
      std::count_if(op.operands.begin(), op.operands.begin() + count, [](const Operand& o) { return !o.optional; }));
  if (given < required)
    return Fail(std::string(op.mnemonic) + " needs " + std::to_string(required) + " operand(s), got " +
                std::to_string(given));
  if (op.string != StringLength::kNone && !hasString) return Fail(std::string(op.mnemonic) + " needs a string");
  if (!item.command.slen && item.command.text.size() > 255)
    return Fail("string of " + std::to_string(item.command.text.size()) + " bytes is longer than 255");
  Place(std::move(item));
  return true;
}

bool Assembler::ParseOperand(const ScriptOp& op, int index, const std::string& word, Item* item) {
  const Operand& field = op.operands[index];
  if (field.type == OperandType::kTarget && IsIdentifier(word)) {
    item->labels[index] = word;
    return true;
  }
  std::optional<std::int64_t> value = ParseNumber(word);
  if (!value) return Fail("bad number " + word);
  if (!Fits(*value, OperandWidth(field.type)))
    return Fail(word + " does not fit " + field.name + " (" + TypeName(field.type) + ")");
  item->command.values[index] = *value;
  return true;
}

bool Assembler::Setting(const ScriptOp& op, const std::string& word, Item* item) {
  const std::size_t eq = word.find('=');
  const std::string key = word.substr(0, eq);
  std::optional<std::int64_t> value = ParseNumber(std::string_view(word).substr(eq + 1));
  if (key != "len" && key != "slen") return Fail("unknown setting " + key + " (len=, slen=)");
  if (!value) return Fail("bad number " + word.substr(eq + 1));
  if (key == "len") {
    if (*value < 0 || *value > 255) return Fail("len=" + std::to_string(*value) + " does not fit the LEN byte");
    item->command.len = static_cast<int>(*value);
    return true;
  }
  const StringField field = StringFieldOf(op.string);
  if (field.width == 0) return Fail(std::string(op.mnemonic) + " has no string length field");
  if (*value < 0 || *value >= (std::int64_t{1} << (8 * field.width)))
    return Fail("slen=" + std::to_string(*value) + " does not fit the string's length field");
  item->command.slen = *value;
  return true;
}

bool Assembler::Bytes(const std::vector<Token>& tokens) {
  Item item;
  item.line = line_;
  for (const Token& token : tokens) {
    std::optional<std::int64_t> value;
    if (token.isString) {
      item.raw += token.text;
    } else if (token.text.size() <= 2 && (value = ParseNumber("0x" + token.text))) {
      item.raw += static_cast<char>(*value);
    } else {
      return Fail("bad byte " + token.text + " (two hex digits)");
    }
  }
  Place(std::move(item));
  return true;
}

bool Assembler::Cut(const std::vector<Token>& tokens) {
  if (cut_) return Fail("a second .cut");
  std::optional<std::int64_t> value;
  if (tokens.size() != 1 || tokens[0].isString || !(value = ParseNumber(tokens[0].text)) || *value < 0)
    return Fail(".cut takes one size in bytes");
  cut_ = value;
  cutLine_ = line_;
  return true;
}

void Assembler::Place(Item item) {
  size_ += item.command.op ? item.command.op->len + item.command.text.size() : item.raw.size();
  items_.push_back(std::move(item));
}

std::vector<std::uint8_t> Assembler::Write() {
  std::vector<std::uint8_t> out;
  for (Item& item : items_) {
    line_ = item.line;
    if (!item.command.op) {
      out.insert(out.end(), item.raw.begin(), item.raw.end());
      continue;
    }
    for (int i = 0; i < kMaxOperands; ++i) {
      if (item.labels[i].empty()) continue;
      auto it = labels_.find(item.labels[i]);
      if (it == labels_.end()) {
        Fail("undefined label " + item.labels[i]);
        return out;
      }
      item.command.values[i] = static_cast<std::int64_t>(it->second);
    }
    std::vector<std::uint8_t> bytes = EncodeCommand(item.command);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  if (cut_) {
    line_ = cutLine_;
    if (*cut_ > static_cast<std::int64_t>(out.size())) {
      Fail(".cut " + std::to_string(*cut_) + " is past the end (" + std::to_string(out.size()) + " bytes)");
      return out;
    }
    out.resize(static_cast<std::size_t>(*cut_));
  }
  return out;
}

AssembledScript Assembler::Finish() {
  std::vector<std::uint8_t> bytes;
  if (error_.empty()) bytes = Write();
  if (!error_.empty()) return {false, {}, error_};
  return {true, ComplementBytes(std::move(bytes)), ""};
}

}  // namespace

AssembledScript AssembleScript(std::string_view listing) {
  Assembler assembler;
  int number = 1;
  for (std::size_t start = 0; start <= listing.size(); ++number) {
    std::size_t end = std::min(listing.find('\n', start), listing.size());
    if (!assembler.Line(number, listing.substr(start, end - start))) break;
    start = end + 1;
  }
  return assembler.Finish();
}

std::vector<std::uint8_t> ComplementBytes(std::vector<std::uint8_t> bytes) {
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(~b);
  return bytes;
}

}  // namespace tool
