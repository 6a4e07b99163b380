// The assembler of script listings (syntax in script_listing.h): one pass
// reads the lines and writes every command's bytes, noting where labels are
// defined and used; the label operands are filled in at the end.
#include <algorithm>
#include <map>
#include <optional>
#include <span>

#include "tools/lib/script_listing.h"
#include "tools/lib/script_ops.h"
#include "tools/lib/script_strings.h"

namespace tool {
namespace {

// A string is kept as an offset and size because strings_ may move in memory while later strings
// of the line are appended.
struct Token {
  bool isString = false;
  std::string_view word;  // as written in the listing
  std::size_t at = 0;     // a string: where its CP932 bytes lie in the line's strings
  std::size_t size = 0;
};

// A label operand, written as 0 until every label is known.
struct LabelUse {
  // Undefined labels are found only after the last line, so the error needs the line of the use.
  int line = 0;
  std::size_t at = 0;  // of the field in the output
  std::string_view name;
};

bool IsIdentifierStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }

bool IsIdentifier(std::string_view s) {
  return !s.empty() && IsIdentifierStart(s[0]) && std::all_of(s.begin(), s.end(), IsIdentifierChar);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// 99 is above every base, so the callers' single test of digit against base also rejects
// characters that are no digits.
int DigitValue(char c) {
  return c >= '0' && c <= '9'   ? c - '0'
         : c >= 'a' && c <= 'f' ? c - 'a' + 10
         : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                : 99;
}

// Takes an optional sign, then decimal or 0x digits, and the whole word must be used up: "-0x10"
// is -16. A bare "0x" stays in base 10 and fails at the x.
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
    const int digit = DigitValue(c);
    if (digit >= base) return std::nullopt;
    value = value * base + digit;
    // Tested after every digit, so the next multiplication starts from at most 2^40 and cannot
    // overflow 64 bits.
    if (value > (std::int64_t{1} << 40)) return std::nullopt;  // far beyond any field
  }
  return negative ? -value : value;
}

// One or two hex digits, as .bytes takes them.
std::optional<std::uint8_t> ParseHexByte(std::string_view s) {
  if (s.empty() || s.size() > 2) return std::nullopt;
  int value = 0;
  for (char c : s) {
    const int digit = DigitValue(c);
    if (digit >= 16) return std::nullopt;
    value = value * 16 + digit;
  }
  return static_cast<std::uint8_t>(value);
}

// A field of `width` bytes holds the value as a signed or an unsigned number.
bool Fits(std::int64_t value, int width) {
  // One byte takes -128 to 255, so both -1 and 255 are accepted. The width must stay below 8 for
  // the shift to be valid.
  const std::int64_t span = std::int64_t{1} << (8 * width);
  return value >= -span / 2 && value < span;
}

const char* TypeName(OperandType type) {
  // Indexed by the enumerator's value, so the names must stay in the order of OperandType.
  static const char* const kNames[] = {"u8", "i8", "u16", "i16", "i32", "u32", "i32 target"};
  return kNames[static_cast<int>(type)];
}

// Tokens and labels are views into the listing, which outlives the assembler.
class Assembler {
 public:
  Assembler() { tokens_.reserve(32); }  // more than a line of .bytes has
  bool Line(int number, std::string_view text);
  AssembledScript Finish();

 private:
  using Labels = std::array<std::string_view, kMaxOperands>;  // per operand: the label it names

  // Returns false so that a caller can report and leave in one statement. The message takes its
  // number from line_, which the final steps set back to the line at fault.
  bool Fail(const std::string& message) {
    error_ = "line " + std::to_string(line_) + ": " + message;
    return false;
  }
  bool Tokenize(std::string_view text, std::size_t pos);
  // The view holds only until strings_ changes, so it is taken after the whole line has been
  // tokenized.
  std::string_view StringOf(const Token& token) const {
    return std::string_view(strings_).substr(token.at, token.size);
  }
  bool Command(const ScriptOp& op, std::span<const Token> tokens);
  bool ParseOperand(const ScriptOp& op, int index, std::string_view word, CommandFields* command, Labels* labels);
  bool Setting(const ScriptOp& op, std::string_view word, CommandFields* command);
  bool Bytes(std::span<const Token> tokens);
  bool Cut(std::span<const Token> tokens);
  bool ResolveLabels();
  bool ApplyCut();

  std::vector<std::uint8_t> out_;  // plain bytes
  std::vector<Token> tokens_;      // of the current line
  std::string strings_;            // the current line's strings, one after the other
  std::vector<LabelUse> labelUses_;
  // Offsets into out_, counted from the start of the output.
  std::map<std::string_view, std::size_t> labels_;
  // Only noted while reading and applied at the end, so .cut may stand on any line.
  std::optional<std::int64_t> cut_;
  int cutLine_ = 0;
  int line_ = 0;
  std::string error_;
};

// Commas separate just as spaces do. A semicolon inside quotes does not start a comment, because
// the literal is consumed whole, and a quote also ends a word, so len=5"abc" gives two tokens.
bool Assembler::Tokenize(std::string_view text, std::size_t pos) {
  tokens_.clear();
  strings_.clear();
  while (pos < text.size()) {
    const char c = text[pos];
    if (IsSpace(c) || c == ',') {
      ++pos;
    } else if (c == ';') {
      break;
    } else if (c == '"') {
      const std::size_t at = strings_.size();
      std::string message;
      if (!ParseStringLiteral(text, pos, &strings_, &message)) return Fail(message);
      tokens_.push_back({true, {}, at, strings_.size() - at});
    } else {
      const std::size_t start = pos;
      while (pos < text.size() && !IsSpace(text[pos]) && text[pos] != ',' && text[pos] != ';' && text[pos] != '"')
        ++pos;
      tokens_.push_back({false, text.substr(start, pos - start), 0, 0});
    }
  }
  return true;
}

// Handles any labels first, then at most one statement. False means that error_ is set and reading
// should stop.
bool Assembler::Line(int number, std::string_view text) {
  line_ = number;
  std::size_t pos = 0;
  for (;;) {  // labels: identifiers followed by ':'
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    std::size_t end = pos;
    while (end < text.size() && IsIdentifierChar(text[end])) ++end;
    // Breaking off here leaves pos at the start of the word, so a mnemonic scanned in search of a
    // colon is still read in full by Tokenize.
    if (end == pos || end >= text.size() || text[end] != ':' || !IsIdentifierStart(text[pos])) break;
    const std::string_view name = text.substr(pos, end - pos);
    // A label stands for the offset of the next byte written, so several in a row, or one alone on
    // its line, mark whatever follows.
    if (!labels_.emplace(name, out_.size()).second) return Fail("label " + std::string(name) + " defined twice");
    pos = end + 1;
  }
  if (!Tokenize(text, pos)) return false;
  if (tokens_.empty()) return true;
  if (tokens_[0].isString) return Fail("a statement begins with a mnemonic or a directive, not a string");
  const std::string_view word = tokens_[0].word;
  const std::span<const Token> rest = std::span(tokens_).subspan(1);
  if (word == ".bytes") return Bytes(rest);
  if (word == ".cut") return Cut(rest);
  if (word[0] == '.') return Fail("unknown directive " + std::string(word) + " (.bytes, .cut)");
  const ScriptOp* op = FindScriptOp(word);
  if (!op) return Fail("unknown mnemonic " + std::string(word));
  return Command(*op, rest);
}

// Operands fill the fields from the left, while the string and the settings may stand anywhere
// among them. Nothing is written to out_ until all checks have passed.
bool Assembler::Command(const ScriptOp& op, std::span<const Token> tokens) {
  CommandFields command;
  command.op = &op;
  Labels labels;
  const int count = op.OperandCount();
  int given = 0;
  bool hasString = false;
  for (const Token& token : tokens) {
    if (token.isString) {
      if (op.string == StringLength::kNone) return Fail(std::string(op.mnemonic) + " takes no string");
      if (hasString) return Fail("more than one string");
      hasString = true;
      command.text = StringOf(token);
    } else if (token.word.find('=') != std::string_view::npos) {
      if (!Setting(op, token.word, &command)) return false;
    } else {
      if (given == count)
        return Fail(std::string(op.mnemonic) + " takes " + std::to_string(count) + " operand(s), got more");
      if (!ParseOperand(op, given++, token.word, &command, &labels)) return false;
    }
  }
  // Only the count is compared: as operands fill from the left, the ones left out are those at the
  // end.
  const int required = static_cast<int>(
      std::count_if(op.operands.begin(), op.operands.begin() + count, [](const Operand& o) { return !o.optional; }));
  if (given < required)
    return Fail(std::string(op.mnemonic) + " needs " + std::to_string(required) + " operand(s), got " +
                std::to_string(given));
  if (op.string != StringLength::kNone && !hasString) return Fail(std::string(op.mnemonic) + " needs a string");
  // An explicit slen= lifts this limit, as the length is then not taken from the text.
  if (!command.slen && command.text.size() > 255)
    return Fail("string of " + std::to_string(command.text.size()) + " bytes is longer than 255");
  // Recorded before the command is appended, while out_.size() is still the offset of its first
  // byte.
  for (int i = 0; i < count; ++i)
    if (!labels[i].empty()) labelUses_.push_back({line_, out_.size() + op.operands[i].offset, labels[i]});
  AppendCommand(command, out_);
  return true;
}

bool Assembler::ParseOperand(const ScriptOp& op, int index, std::string_view word, CommandFields* command,
                             Labels* labels) {
  const Operand& field = op.operands[index];
  // In a target field a word that could be an identifier is always a label, so hex needs its
  // prefix: "abc" names a label, "0xabc" is a number.
  if (field.type == OperandType::kTarget && IsIdentifier(word)) {
    (*labels)[index] = word;
    return true;
  }
  std::optional<std::int64_t> value = ParseNumber(word);
  if (!value) return Fail("bad number " + std::string(word));
  if (!Fits(*value, OperandWidth(field.type)))
    return Fail(std::string(word) + " does not fit " + field.name + " (" + TypeName(field.type) + ")");
  command->values[index] = *value;
  return true;
}

// Sets a length explicitly instead of leaving it to be derived, so a listing can state one that
// differs from the real size. If a key is repeated, the last value counts.
bool Assembler::Setting(const ScriptOp& op, std::string_view word, CommandFields* command) {
  const std::size_t eq = word.find('=');
  const std::string_view key = word.substr(0, eq);
  std::optional<std::int64_t> value = ParseNumber(word.substr(eq + 1));
  if (key != "len" && key != "slen") return Fail("unknown setting " + std::string(key) + " (len=, slen=)");
  if (!value) return Fail("bad number " + std::string(word.substr(eq + 1)));
  if (key == "len") {
    if (*value < 0 || *value > 255) return Fail("len=" + std::to_string(*value) + " does not fit the LEN byte");
    command->len = static_cast<int>(*value);
    return true;
  }
  const StringField field = StringFieldOf(op.string);
  if (field.width == 0) return Fail(std::string(op.mnemonic) + " has no string length field");
  // Unlike operands, lengths are unsigned only: a one-byte field takes 0 to 255, a two-byte field
  // up to 65,535.
  if (*value < 0 || *value >= (std::int64_t{1} << (8 * field.width)))
    return Fail("slen=" + std::to_string(*value) + " does not fit the string's length field");
  command->slen = *value;
  return true;
}

// Strings go in as their bare bytes, without a length or terminator: .bytes 01 "AB" ff writes 01
// 41 42 FF.
bool Assembler::Bytes(std::span<const Token> tokens) {
  for (const Token& token : tokens) {
    std::optional<std::uint8_t> value;
    if (token.isString) {
      const std::string_view bytes = StringOf(token);
      out_.insert(out_.end(), bytes.begin(), bytes.end());
    } else if ((value = ParseHexByte(token.word))) {
      out_.push_back(*value);
    } else {
      return Fail("bad byte " + std::string(token.word) + " (two hex digits)");
    }
  }
  return true;
}

bool Assembler::Cut(std::span<const Token> tokens) {
  if (cut_) return Fail("a second .cut");
  std::optional<std::int64_t> value;
  // The order of the tests matters: the token is looked at only once exactly one is known to
  // exist.
  if (tokens.size() != 1 || tokens[0].isString || !(value = ParseNumber(tokens[0].word)) || *value < 0)
    return Fail(".cut takes one size in bytes");
  cut_ = value;
  cutLine_ = line_;
  return true;
}

// Runs after all lines are read, so forward and backward references are handled alike. Each field
// receives the label's offset from the start of the output, not a distance from the command.
bool Assembler::ResolveLabels() {
  for (const LabelUse& use : labelUses_) {
    auto it = labels_.find(use.name);
    if (it == labels_.end()) {
      line_ = use.line;
      return Fail("undefined label " + std::string(use.name));
    }
    PutField(out_, use.at, OperandWidth(OperandType::kTarget), static_cast<std::int64_t>(it->second));
  }
  return true;
}

bool Assembler::ApplyCut() {
  if (!cut_) return true;
  line_ = cutLine_;
  // A cut can only shorten. A size equal to the output changes nothing, and a smaller one may end
  // in the middle of a command.
  if (*cut_ > static_cast<std::int64_t>(out_.size()))
    return Fail(".cut " + std::to_string(*cut_) + " is past the end (" + std::to_string(out_.size()) + " bytes)");
  out_.resize(static_cast<std::size_t>(*cut_));
  return true;
}

AssembledScript Assembler::Finish() {
  // Labels are resolved before the cut, since a field to be filled may lie in the part that is cut
  // off. After an earlier error neither step runs, so the first message is kept.
  if (!error_.empty() || !ResolveLabels() || !ApplyCut()) return {false, {}, error_};
  // Complementing comes last because labels and the cut work on the plain bytes.
  return {true, ComplementBytes(std::move(out_)), ""};
}

}  // namespace

AssembledScript AssembleScript(std::string_view listing) {
  Assembler assembler;
  int number = 1;
  // The <= gives a last line without a newline its turn, and an empty listing one empty line. For
  // "a\nb" the starts are 0 and 2, then 4 ends the loop.
  for (std::size_t start = 0; start <= listing.size(); ++number) {
    std::size_t end = std::min(listing.find('\n', start), listing.size());
    // The result of a failed line is not lost: Finish returns the error kept in the assembler.
    if (!assembler.Line(number, listing.substr(start, end - start))) break;
    start = end + 1;
  }
  return assembler.Finish();
}

// Applying it twice restores the input, so it converts in both directions: 01 becomes FE and FE
// becomes 01.
std::vector<std::uint8_t> ComplementBytes(std::vector<std::uint8_t> bytes) {
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(~b);
  return bytes;
}

}  // namespace tool
