// The command table of the script assembler and disassembler.
//
// Each row: opcode, mnemonic, LEN, where the string's length lies (if the
// command carries a string, which follows the LEN bytes), then the operands in
// the order a listing writes them. An operand is TYPE(position, name): U8, I8
// (signed), U16, I16, I32, U32 (printed in hex), T (jump target: a label or an
// offset); position 2 is b2, 3 is b3, 4 and up the fixed operands. UNUSED
// marks a byte the game never reads: optional, after the others, 0 when left
// out. Bytes that no operand names are 0 (the disassembler shows a command
// where they are not as raw bytes).
//
// String lengths: B3, B2 (header bytes), AT7, AT8 (the byte at +7 or +8),
// U16AT8 (the low byte of the uint16 at +8, high byte 0). A string is at most
// 255 bytes. The strings are message texts, option texts and file names
// (script\, bmp\, chara\, bgm\, voice\, se\ as the comment says).
#include "tools/lib/script_ops.h"

#include <unordered_map>

namespace tool {
namespace {

using T_ = OperandType;
constexpr Operand U8(std::uint8_t at, const char* name) { return {name, T_::kU8, at}; }
constexpr Operand I8(std::uint8_t at, const char* name) { return {name, T_::kI8, at}; }
constexpr Operand U16(std::uint8_t at, const char* name) { return {name, T_::kU16, at}; }
constexpr Operand I16(std::uint8_t at, const char* name) { return {name, T_::kI16, at}; }
constexpr Operand I32(std::uint8_t at, const char* name) { return {name, T_::kI32, at}; }
constexpr Operand U32(std::uint8_t at, const char* name) { return {name, T_::kU32, at}; }
constexpr Operand T(std::uint8_t at, const char* name) { return {name, T_::kTarget, at}; }
constexpr Operand UNUSED(std::uint8_t at) { return {"unused", T_::kU8, at, true}; }

constexpr StringLength NO = StringLength::kNone, B2 = StringLength::kB2, B3 = StringLength::kB3,
                       AT7 = StringLength::kByte7, AT8 = StringLength::kByte8, U16AT8 = StringLength::kU16At8;

// Compare-and-jump: jumps when vars[var] compares with value as signed numbers.
constexpr ScriptOp Compare(std::uint8_t op, const char* mnemonic) {
  return {op, mnemonic, 16, NO, {I32(4, "var"), I32(8, "value"), T(12, "target")}};
}

// Effect-slot geometry (dest x, y, width, height, source x, y, width, height)
// after b2 and b3, then three 32-bit values.
constexpr ScriptOp Slot(std::uint8_t op, const char* mnemonic, const char* b3, const char* at20, const char* at24,
                        const char* at28) {
  return {op,
          mnemonic,
          32,
          NO,
          {U8(2, "slot"), U8(3, b3), I16(4, "dx"), I16(6, "dy"), I16(8, "dw"), I16(10, "dh"), I16(12, "sx"),
           I16(14, "sy"), I16(16, "sw"), I16(18, "sh"), I32(20, at20), I32(24, at24), I32(28, at28)}};
}

// clang-format off
const ScriptOp kOps[] = {
  {0, "msg", 4, B3, {}},                                             // message text, with the window's markup
  {1, "end", 4, NO, {}},                                             // back to the title (replay: its screen)
  {2, "chain", 4, B3, {}},                                           // script\ name to go on in
  {3, "setmode", 4, NO, {U8(2, "mode")}},                            // store a scene mode
  {4, "set", 8, NO, {U16(2, "var"), I32(4, "value")}},               // vars[var] = value (var: b2 low, b3 high)
  {5, "add", 8, NO, {U16(2, "var"), I32(4, "value")}},               // vars[var] += value
  Compare(6, "jeq"),                                                 // equal
  Compare(7, "jne"),                                                 // not equal
  Compare(8, "jgt"),                                                 // greater
  Compare(9, "jlt"),                                                 // less
  Compare(10, "jge"),                                                // greater or equal
  Compare(11, "jle"),                                                // less or equal
  {12, "scene", 8, NO, {I32(4, "id")}},                              // scene id of the read marks
  {13, "jmp", 8, NO, {T(4, "target")}},
  {14, "wait", 8, NO, {I32(4, "ms")}},                               // timed wait
  {15, "bg", 4, B3, {U8(2, "layer")}},                               // bmp\ picture into a layer
  {16, "bgreset", 4, B3, {U8(2, "layer")}},                          // the same, resetting the layers
  {17, "clearsprites", 8, NO, {U16(6, "reload")}},                   // 1 reloads
  {18, "sprite", 4, B3, {U8(2, "slot")}},                            // chara\ picture into sprite 0..14
  {19, "show", 8, NO, {U8(2, "slot"), U8(3, "byte"), I16(4, "x"), I16(6, "y")}},  // x: the centre
  {20, "trans", 8, NO, {U8(2, "effect"), I32(4, "ms")}},             // transition 0..79
  {21, "effect", 8, NO, {U8(2, "kind"), I32(4, "ms")}},              // screen effect 0..15
  {22, "fill", 8, NO, {U8(2, "layer"), U32(4, "pixel")}},            // 0xAARRGGBB
  {23, "tint", 8, NO, {U8(4, "opacity"), U8(5, "r"), U8(6, "g"), U8(7, "b")}},  // of layer 1
  {24, "pan", 20, NO, {U8(2, "layer"), U8(3, "easing"), U8(4, "alpha"), I16(8, "fromx"), I16(10, "fromy"),
                       I16(12, "tox"), I16(14, "toy"), I32(16, "ms")}},
  {25, "copyrect", 20, NO, {U8(2, "dst"), I16(4, "dx"), I16(6, "dy"), U8(8, "src"), I16(12, "sx"), I16(14, "sy"),
                            I16(16, "w"), I16(18, "h")}},
  {26, "newlayer", 8, NO, {U8(2, "layer"), I16(4, "w"), I16(6, "h")}},
  {27, "choice", 4, NO, {U8(2, "set")}},                             // run choice set 0..99
  {28, "choicebegin", 4, NO, {}},                                    // a save from here rebuilds the options
  {29, "option", 8, B2, {T(4, "target")}},                           // option text; picking it jumps
  {30, "unlock", 4, NO, {U8(3, "cell")}},                            // scene-replay cell 0..19
  // 31 and 32 are undefined: write them with .bytes.
  {33, "ending", 4, NO, {I8(2, "flag")}},                            // ending flag 0..7
  {34, "bgm", 8, AT7, {U8(3, "loop")}},                              // bgm\ name
  {35, "bgmstop", 4, NO, {}},
  {36, "bgmfade", 8, NO, {I32(4, "ms"), UNUSED(3)}},                 // fade out
  {37, "bgmfadein", 12, AT8, {U8(2, "loop"), I32(4, "ms")}},         // bgm\ name
  {38, "bgmhalf", 4, NO, {}},
  {39, "voice", 8, AT7, {U8(3, "loop")}},                            // voice\ name
  {40, "se", 8, AT7, {U8(2, "channel"), U8(3, "loop")}},             // se\ name; channel 0..8
  {41, "sestop", 4, NO, {U8(2, "channel")}},
  {42, "waitvoice", 4, NO, {U8(2, "slot")}},                         // voice slot 0..19
  {43, "stopvoice", 4, NO, {U8(2, "slot")}},
  {44, "sefade", 8, NO, {U8(2, "channel"), I32(4, "ms"), UNUSED(3)}},
  {45, "sefadein", 12, AT8, {U8(2, "channel"), U8(3, "loop"), I32(4, "ms")}},  // se\ name; loop must be 1
  {46, "voiceprep", 8, AT7, {U8(2, "slot")}},                        // voice\ name
  {47, "voiceprepch", 8, AT7, {U8(2, "slot")}},                      // voice\ name
  {48, "seprep", 8, AT7, {U8(2, "channel")}},                        // se\ name
  {49, "voiceplay", 4, NO, {U8(2, "slot"), U8(3, "speaker")}},       // speaker 0..17
  {50, "seplay", 4, NO, {U8(2, "channel"), U8(3, "loop")}},
  {51, "day", 4, NO, {I8(3, "day")}},                                // below 0 keeps the day
  {52, "weather", 4, NO, {U8(3, "weather")}},
  {53, "eyecatch", 4, NO, {U8(3, "kind")}},
  {54, "overlaylayer", 4, NO, {U8(2, "layer")}},
  {55, "nop12", 12, NO, {}},
  {56, "nop8", 8, NO, {}},
  {57, "nop8b", 8, NO, {}},
  {58, "keep", 4, NO, {U8(2, "byte")}},
  {59, "jending", 8, NO, {I8(2, "flag"), T(4, "target")}},           // jumps when ending flag 0..7 is set
  {60, "effimg", 4, B3, {I8(2, "slot")}},                            // bmp\ picture into effect slot 0..9
  Slot(61, "slot", "motion", "range", "angle", "ms"),                // targets, easing range, rotation target
  {62, "boxmsg", 12, U16AT8, {I16(4, "x"), I16(6, "y")}},            // message text in a box
  {63, "particles", 4, NO, {U8(3, "kind")}},
  {64, "winstyle", 4, NO, {U8(2, "style")}},                         // window style 0..2
  {65, "redrawpage", 4, NO, {}},
  Slot(66, "slotmask", "mask", "fixedangle", "startangle", "delay"), // start values, mask 0..28
  {67, "slotsine", 16, NO, {U8(2, "slot"), I32(4, "angle"), I16(8, "amplitude"), I32(12, "ms")}},
  {68, "colourfade", 12, NO, {U8(2, "byte"), I32(4, "ms"), U8(8, "opacity"), U8(9, "r"), U8(10, "g"),
                              U8(11, "b")}},
  {69, "waitslots", 8, NO, {I32(4, "ms"), UNUSED(2)}},
  {70, "resetslots", 4, NO, {}},
  {71, "slotstart", 4, NO, {U8(2, "slot")}},
  {72, "bakeslots", 4, NO, {I8(2, "last")}},
  {73, "auxbyte", 4, NO, {U8(3, "byte")}},
  {74, "spriteface", 8, NO, {U8(2, "slot"), U8(3, "face"), I32(4, "ms")}},
  {75, "idle", 8, NO, {U8(3, "kind"), I32(4, "ms"), UNUSED(2)}},     // the unused b2 is a slot number
  {76, "newpage", 4, NO, {}},
  {77, "winfade", 8, NO, {I32(4, "ms")}},
  {78, "numeyecatch", 4, NO, {U8(2, "number")}},                     // 0..25
  {79, "windowoff", 4, NO, {}},
  {80, "shake", 12, NO, {U8(2, "kind"), U8(3, "repeat"), I16(4, "amplitude"), I32(8, "period")}},
  {81, "shakestop", 8, NO, {UNUSED(4)}},
  {82, "overlay", 4, NO, {U8(2, "kind")}},                           // 1 noise, 2 cloud
  {83, "overlaystop", 4, NO, {}},
  {84, "waitclick", 4, NO, {}},
  {85, "slotsinestart", 12, NO, {U8(2, "slot"), I32(4, "angle"), I16(8, "alphabase")}},
  {86, "clearslot", 4, NO, {I8(2, "slot")}},
  {87, "setconfig", 4, NO, {U8(2, "byte")}},                         // settings byte, saved at once
  {88, "charaimg", 4, B3, {I8(2, "slot")}},                          // chara\ picture into effect slot 0..9
};
// clang-format on

}  // namespace

int OperandWidth(OperandType type) {
  switch (type) {
    case OperandType::kU8:
    case OperandType::kI8: return 1;
    case OperandType::kU16:
    case OperandType::kI16: return 2;
    default: return 4;
  }
}

StringField StringFieldOf(StringLength where) {
  switch (where) {
    case StringLength::kNone: return {0, 0};
    case StringLength::kB2: return {2, 1};
    case StringLength::kB3: return {3, 1};
    case StringLength::kByte7: return {7, 1};
    case StringLength::kByte8: return {8, 1};
    case StringLength::kU16At8: return {8, 2};
  }
  return {0, 0};
}

int ScriptOp::OperandCount() const {
  int n = 0;
  while (n < kMaxOperands && operands[n].name) ++n;
  return n;
}

std::span<const ScriptOp> ScriptOps() { return kOps; }

const ScriptOp* FindScriptOp(std::uint8_t op) {
  static const std::array<const ScriptOp*, 256> kByOpcode = [] {
    std::array<const ScriptOp*, 256> rows{};
    for (const ScriptOp& row : kOps) rows[row.op] = &row;
    return rows;
  }();
  return kByOpcode[op];
}

const ScriptOp* FindScriptOp(std::string_view mnemonic) {
  static const std::unordered_map<std::string_view, const ScriptOp*> kByMnemonic = [] {
    std::unordered_map<std::string_view, const ScriptOp*> rows;
    for (const ScriptOp& row : kOps) rows.emplace(row.mnemonic, &row);
    return rows;
  }();
  auto it = kByMnemonic.find(mnemonic);
  return it == kByMnemonic.end() ? nullptr : it->second;
}

void PutField(std::vector<std::uint8_t>& bytes, std::size_t at, int width, std::int64_t value) {
  for (int i = 0; i < width; ++i)
    bytes[at + i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
}

void AppendCommand(const CommandFields& command, std::vector<std::uint8_t>& out) {
  const ScriptOp& op = *command.op;
  const std::size_t at = out.size();
  out.resize(at + op.len, 0);
  out[at] = op.op;
  out[at + 1] = static_cast<std::uint8_t>(command.len.value_or(op.len));
  for (int i = 0; i < op.OperandCount(); ++i)
    PutField(out, at + op.operands[i].offset, OperandWidth(op.operands[i].type), command.values[i]);
  const StringField field = StringFieldOf(op.string);
  if (field.width == 0) return;
  PutField(out, at + field.offset, field.width, command.slen.value_or(static_cast<std::int64_t>(command.text.size())));
  out.insert(out.end(), command.text.begin(), command.text.end());
}

std::vector<std::uint8_t> EncodeCommand(const CommandFields& command) {
  std::vector<std::uint8_t> bytes;
  AppendCommand(command, bytes);
  return bytes;
}

}  // namespace tool
