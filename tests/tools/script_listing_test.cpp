// The script assembler and disassembler: encodings checked by hand, the
// command table's shape, disassembly that assembles back to the same bytes
// for any input, the assembler's messages, and the asm and disasm commands.
#include "tools/lib/script_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "tests/harness/util/temp_dir.h"
#include "tests/tools/tool_runner.h"
#include "tools/lib/script_ops.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Steps three characters at a time, two digits and one separator, so bytes must be written with
// exactly one space between them. An empty string gives no bytes.
Bytes Hex(std::string_view hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 3)
    out.push_back(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return out;
}

// Takes bytes as stored, that is complemented. The failed ASSERT leaves only this function, so a
// caller's loop goes on to its next case. The listing is printed with a failure because it is the
// step between the two byte strings.
void ExpectRoundTrip(const Bytes& stored, const std::string& what) {
  const std::string listing = tool::DisassembleScript(stored);
  tool::AssembledScript again = tool::AssembleScript(listing);
  ASSERT_TRUE(again.ok) << what << ": " << again.error << "\n" << listing;
  EXPECT_EQ(again.bytes, stored) << what << "\n" << listing;
}

TEST(ScriptListing, StoredBytesOfMsgAndJmp) {
  // Stored bytes are the plain ones with every bit flipped. Plain, this is 00 04 00 02 82 A0:
  // opcode 0, LEN 4, a text length of 2, then the character's two CP932 bytes.
  EXPECT_EQ(tool::AssembleScript("msg \"あ\"").bytes, Hex("FF FB FF FD 7D 5F"));
  EXPECT_EQ(tool::AssembleScript("jmp 8").bytes, Hex("F2 F7 FF FF F7 FF FF FF"));
}

// Plain bytes, worked out by hand from the command table.
TEST(ScriptListing, HandCheckedPlainBytes) {
  // Byte 0 is the opcode and byte 1 is LEN, which leaves out the text that follows. Labels do
  // count the text: in the "option" case 8 command bytes and 4 of text put L at 12 (0C). In the
  // "jge" case the 16-byte jump and the 4-byte "end" put "next" at 20 (14). "len=" and "slen="
  // change only the stored numbers, not the text, and ".cut" drops the bytes from its offset on;
  // damaged scripts can be written this way.
  const struct {
    const char* listing;
    const char* plain;
  } kCases[] = {
      {"set 300, 5", "04 08 2C 01 05 00 00 00"},
      {"jge 1, 2, next\nend\nnext: end", "0A 10 00 00 01 00 00 00 02 00 00 00 14 00 00 00 01 04 00 00 01 04 00 00"},
      {"boxmsg 10, -2, \"ab\"", "3E 0C 00 00 0A 00 FE FF 02 00 00 00 61 62"},
      {"bgm 1, \"t\"", "22 08 00 01 00 00 00 01 74"},
      {"bgmfadein 1, 0x10, \"ab\"", "25 0C 01 00 10 00 00 00 02 00 00 00 61 62"},
      {"option L, \"はい\"\nL:", "1D 08 04 00 0C 00 00 00 82 CD 82 A2"},
      {"slot 2, 3, 1, 2, 3, 4, 5, 6, 7, 8, 90, -45, 1000",
       "3D 20 02 03 01 00 02 00 03 00 04 00 05 00 06 00 07 00 08 00 5A 00 00 00 D3 FF FF FF E8 03 00 00"},
      {"msg \"＃＄↓∬\"", "00 04 00 08 81 94 81 90 81 AB 81 E8"},
      {R"(msg "\"\\\n\x00A")", "00 04 00 05 22 5C 0A 00 41"},
      {"day -1\nfill 1, 0xFF102030", "33 04 00 FF 16 08 01 00 30 20 10 FF"},
      {"bgmfade 500\nbgmfade 500, 7", "24 08 00 00 F4 01 00 00 24 08 00 07 F4 01 00 00"},
      {"shakestop", "51 08 00 00 00 00 00 00"},
      {"msg \"abc\" len=2", "00 02 00 03 61 62 63"},
      {"msg \"abc\" slen=10", "00 04 00 0A 61 62 63"},
      {"boxmsg 0 0 \"a\" slen=300", "3E 0C 00 00 00 00 00 00 2C 01 00 00 61"},
      {".bytes 1F 04 0 ff \"a\"", "1F 04 00 FF 61"},
      {"jmp 8\n.cut 5", "0D 08 00 00 08"},
      {"; only a comment\n\n  \r", ""},
  };
  for (const auto& c : kCases) {
    tool::AssembledScript script = tool::AssembleScript(c.listing);
    ASSERT_TRUE(script.ok) << c.listing << ": " << script.error;
    // Complementing twice gives the bytes back, so this turns the assembler's stored output into
    // the plain form of the table.
    EXPECT_EQ(tool::ComplementBytes(script.bytes), Hex(c.plain)) << c.listing;
  }
}

// Opcodes 0..88 but 31 and 32, unique mnemonics, LEN the smallest multiple
// of 4 covering the fields (55, 56, 57 are longer), no two fields sharing a
// byte, optional operands last.
TEST(ScriptListing, CommandTableShape) {
  for (int op = 0; op < 256; ++op) {
    const tool::ScriptOp* row = tool::FindScriptOp(static_cast<std::uint8_t>(op));
    ASSERT_EQ(row == nullptr, op == 31 || op == 32 || op > 88) << op;
    if (!row) continue;
    EXPECT_EQ(row->op, op);
    // Looking the name up must lead back to the very same row, which fails if two rows share a
    // mnemonic.
    EXPECT_EQ(tool::FindScriptOp(row->mnemonic), row) << row->mnemonic;
    // Who holds each byte of the command: -1 for nobody, 99 for the header, 98 for the string
    // length, otherwise the operand's index.
    std::vector<int> owner(row->len, -1);
    // The ASSERT returns from the lambda alone, before owner is indexed out of range; the checks
    // after the call still run.
    auto claim = [&](int offset, int width, int who) {
      for (int i = offset; i < offset + width; ++i) {
        ASSERT_LT(i, row->len) << row->mnemonic;
        EXPECT_EQ(owner[i], -1) << row->mnemonic << " byte " << i;
        owner[i] = who;
      }
    };
    claim(0, 2, 99);
    const tool::StringField field = tool::StringFieldOf(row->string);
    claim(field.offset, field.width, 98);
    bool optionalSeen = false;
    for (int i = 0; i < row->OperandCount(); ++i) {
      claim(row->operands[i].offset, tool::OperandWidth(row->operands[i].type), i);
      // Operands are given by position, so leaving one out is only clear when no required operand
      // follows it.
      EXPECT_FALSE(optionalSeen && !row->operands[i].optional) << row->mnemonic;
      optionalSeen |= row->operands[i].optional;
    }
    // One past the last byte held. (end + 3) / 4 * 4 rounds it up: 5 becomes 8, and 8 stays 8. The
    // header alone gives 2, which rounds to 4.
    int end = 0;
    for (int i = 0; i < row->len; ++i)
      if (owner[i] != -1) end = i + 1;
    if (op < 55 || op > 57) {
      EXPECT_EQ(row->len, std::max(4, (end + 3) / 4 * 4)) << row->mnemonic;
    }
  }
}

// A listing holding every mnemonic with every operand non-zero.
std::string EveryCommand() {
  // Each row gets the label c<opcode>, and each target names c13. That makes "jge" (10) refer
  // forward and "jmp" (13) refer to itself. Signed operands are -1 - i and unsigned ones opcode +
  // i + 1, so operands that swap places or lose their sign show: "show" (19) becomes 20, 21, -3,
  // -4. The opcode at the end of a string tells the rows' texts apart.
  std::string listing;
  for (const tool::ScriptOp& row : tool::ScriptOps()) {
    listing += std::string("c") + std::to_string(row.op) + ": " + row.mnemonic;
    for (int i = 0; i < row.OperandCount(); ++i) {
      const tool::OperandType type = row.operands[i].type;
      std::string value =
          type == tool::OperandType::kTarget ? "c13"
          : type == tool::OperandType::kI8 || type == tool::OperandType::kI16 || type == tool::OperandType::kI32
              ? std::to_string(-1 - i)
              : std::to_string(row.op + i + 1);
      listing += (i ? ", " : " ") + value;
    }
    if (row.string != tool::StringLength::kNone) listing += " \"名前" + std::to_string(row.op) + "\"";
    listing += "\n";
  }
  return listing;
}

TEST(ScriptListing, EveryMnemonicDisassemblesAndAssemblesBack) {
  tool::AssembledScript script = tool::AssembleScript(EveryCommand());
  ASSERT_TRUE(script.ok) << script.error;
  const std::string listing = tool::DisassembleScript(script.bytes);
  // ".bytes" is how the disassembler writes what it cannot show as a command, so a single one
  // means some row was not recognised.
  EXPECT_EQ(listing.find(".bytes"), std::string::npos) << listing;
  // The character after the mnemonic is part of the search; without it "bgmfade" would satisfy the
  // search for "bgm".
  for (const tool::ScriptOp& row : tool::ScriptOps())
    EXPECT_NE(listing.find(std::string("  ") + row.mnemonic +
                           (row.OperandCount() || row.string != tool::StringLength::kNone ? " " : "\n")),
              std::string::npos)
        << row.mnemonic;
  for (const char* line : {"  show 20, 21, -3, -4\n", "  fill 23, 0x00000018\n", "  bgm 35, \"名前34\"\n",
                           "  bgmfade -1, 38\n", "  jmp L_", "  boxmsg -1, -2, \"名前62\"\n"})
    EXPECT_NE(listing.find(line), std::string::npos) << line;
  ExpectRoundTrip(script.bytes, "every mnemonic");
  // Compared with the first listing, not with EveryCommand(), because the labels come back as L_
  // and an offset and no longer as c13.
  EXPECT_EQ(tool::DisassembleScript(tool::AssembleScript(listing).bytes), listing);
}

TEST(ScriptListing, DamagedScriptsComeBackByteForByte) {
  // Where LEN is below 4 the bad command takes 4 bytes, so reading moves on and finds the "end"
  // after it. An undefined opcode with a usable LEN is skipped by that LEN: 8 bytes for opcode 89.
  // For targets, only a command's start or the file's end gets a label: 8 and 32 (20) do, while 10
  // and -4 stay numbers. In the "boxmsg" case the length field holds 513 but its low byte, 1,
  // counts the text, so "slen=" has to keep the whole number.
  const struct {
    const char* what;
    const char* plain;
    const char* shown;  // in the listing
  } kCases[] = {
      {"empty file", "", "; 0 bytes"},
      {"cut inside the header", "C8 FF 01", ".bytes C8 FF 01  ; a command header cut short"},
      {"cut inside the operands", "0D 08 00 00 08", "op 13 jmp: runs past the end"},
      {"string past the end", "00 04 00 09 41 42", "op 0 msg: runs past the end"},
      {"LEN 0", "00 00 00 00 01 04 00 00", "op 0 msg: LEN 0 is below 4\n  end\n"},
      {"LEN 2", "0D 02 00 00 08 00 00 00", "LEN 2 is below 4"},
      {"LEN longer than the table's", "0D 0C 00 00 00 00 00 00 00 00 00 00", "op 13 jmp: LEN 12, not 8"},
      {"opcode 31", "1F 04 00 00 01 04 00 00", ".bytes 1F 04 00 00  ; op 31 is undefined\n  end\n"},
      {"opcode 89 with a LEN", "59 08 01 02 03 04 05 06 01 04 00 00", "op 89 is undefined\n  end\n"},
      {"unnamed header byte set", "0D 08 05 00 00 00 00 00", "no operand names are not 0"},
      {"boxmsg length with a high byte", "3E 0C 00 00 00 00 00 00 01 02 00 00 41", "boxmsg 0, 0, \"A\" slen=513"},
      {"targets: a start, inside a command, before the file, the end",
       "0D 08 00 00 08 00 00 00 0D 08 00 00 0A 00 00 00 0D 08 00 00 FC FF FF FF 0D 08 00 00 20 00 00 00",
       "L_0008:\n  jmp 10\n  jmp -4\n  jmp L_0020\nL_0020:\n"},
      {"text bytes that are no characters", "00 04 00 05 82 FF 7F 0D 41", R"(msg "\x82\xFF\x7F\x0DA")"},
  };
  for (const auto& c : kCases) {
    const Bytes stored = tool::ComplementBytes(Hex(c.plain));
    EXPECT_NE(tool::DisassembleScript(stored).find(c.shown), std::string::npos) << c.what << "\n"
                                                                                << tool::DisassembleScript(stored);
    // Finding the expected words is not enough: the listing must also carry every damaged byte
    // back.
    ExpectRoundTrip(stored, c.what);
  }
}

// Random commands through the encoder, some with a byte changed or cut
// short, and plain random bytes.
TEST(ScriptListing, RandomScriptsComeBackByteForByte) {
  // The seed is fixed and mt19937 gives the same sequence everywhere, so a failing round can be
  // repeated by its number.
  std::mt19937 rng(20240611);
  const auto ops = tool::ScriptOps();
  // Mixes characters that need an escape with bytes that can start or end a two-byte CP932
  // character, so that texts hold whole pairs, broken pairs and stray bytes.
  const std::uint8_t kTextBytes[] = {'a', '"', '\\', '\n', 0, 0x81, 0x82, 0xA0, 0xB1, 0xE0, 0xFC, 0xFF, 0x40, 0x7F};
  for (int round = 0; round < 400; ++round) {
    Bytes plain;
    // Odd rounds build commands, which get deep into the decoder; even rounds use raw bytes, which
    // mostly test how it recovers.
    if (round % 2) {
      for (int n = rng() % 12; n > 0; --n) {
        tool::CommandFields c;
        c.op = &ops[rng() % ops.size()];
        // About two in three values are below 40, small enough for a target to land on or inside a
        // command of the script; the others use all 32 bits.
        for (int i = 0; i < c.op->OperandCount(); ++i) c.values[i] = rng() % 3 ? rng() % 40 : rng();
        if (c.op->string != tool::StringLength::kNone)
          for (int k = rng() % 10; k > 0; --k) c.text += static_cast<char>(kTextBytes[rng() % sizeof kTextBytes]);
        Bytes bytes = tool::EncodeCommand(c);
        plain.insert(plain.end(), bytes.begin(), bytes.end());
      }
      // The empty check comes first because % 0 is undefined. The new byte may hit an opcode, a
      // LEN, an operand or text.
      if (!plain.empty() && rng() % 2) plain[rng() % plain.size()] = static_cast<std::uint8_t>(rng());
      // The new size is always below the old one, so at least one byte goes, and the cut may leave
      // nothing at all.
      if (!plain.empty() && rng() % 4 == 0) plain.resize(rng() % plain.size());
    } else {
      plain.resize(rng() % 80);
      for (std::uint8_t& b : plain) b = static_cast<std::uint8_t>(rng());
    }
    ExpectRoundTrip(tool::ComplementBytes(plain), "round " + std::to_string(round));
  }
}

TEST(ScriptListing, AssemblerErrorsNameTheLine) {
  const std::string tooLong = "msg \"" + std::string(256, 'a') + "\"";
  std::string tooLongWide = "msg \"";
  // Each of these characters takes 2 bytes in CP932 and 3 in UTF-8. 128 of them give the 256 in
  // the message, which shows that the limit applies to the encoded text and not to the source.
  for (int i = 0; i < 128; ++i) tooLongWide += "あ";
  tooLongWide += "\"";
  // The listing is a std::string because two of the cases are built above; the messages are
  // literals.
  const struct {
    std::string listing;
    const char* error;
  } kCases[] = {
      {"end\nfoo 1", "line 2: unknown mnemonic foo"},
      {"jmp nowhere", "line 1: undefined label nowhere"},
      {tooLong, "line 1: string of 256 bytes is longer than 255"},
      {tooLongWide, "line 1: string of 256 bytes is longer than 255"},
      {"wait 12x", "line 1: bad number 12x"},
      {"wait 0x", "line 1: bad number 0x"},
      {"show 0, 0, x, 0", "line 1: bad number x"},
      {"setmode 256", "line 1: 256 does not fit mode (u8)"},
      {"show 0, 0, -32769, 0", "line 1: -32769 does not fit x (i16)"},
      {"jeq 1, 2", "line 1: jeq needs 3 operand(s), got 2"},
      {"end 1", "line 1: end takes 0 operand(s), got more"},
      {"msg", "line 1: msg needs a string"},
      {"jmp 0, \"x\"", "line 1: jmp takes no string"},
      {"msg \"a\" \"b\"", "line 1: more than one string"},
      {"a:\na: end", "line 2: label a defined twice"},
      {"msg \"abc", "line 1: string not closed"},
      {R"(msg "\q")", "line 1: unknown escape \\q (\\\" \\\\ \\n \\xNN)"},
      {"msg \"😀\"", "line 1: character U+1F600 has no CP932 form"},
      {"msg \"\xFF\"", "line 1: invalid UTF-8 in a string"},
      {"bgm 0, \"a\" slen=256", "line 1: slen=256 does not fit the string's length field"},
      {"end slen=1", "line 1: end has no string length field"},
      {"msg \"a\" len=256", "line 1: len=256 does not fit the LEN byte"},
      {"msg \"a\" foo=1", "line 1: unknown setting foo (len=, slen=)"},
      {".bytes 123", "line 1: bad byte 123 (two hex digits)"},
      {"end\n.cut 5", "line 2: .cut 5 is past the end (4 bytes)"},
      {".cut 1\n.cut 1", "line 2: a second .cut"},
      {".org 4", "line 1: unknown directive .org (.bytes, .cut)"},
      {"\"msg\"", "line 1: a statement begins with a mnemonic or a directive, not a string"},
  };
  for (const auto& c : kCases) {
    tool::AssembledScript script = tool::AssembleScript(c.listing);
    EXPECT_FALSE(script.ok) << c.listing;
    // A failed assembly must hand back no bytes, not even those of the good lines before the
    // error, such as the "end" in the first case.
    EXPECT_TRUE(script.bytes.empty()) << c.listing;
    EXPECT_EQ(script.error, c.error) << c.listing;
  }
}

// Binary mode keeps line-ending bytes as they are. A file that cannot be opened reads as an empty
// string, so the exit status has to be checked before two files are compared.
std::string Content(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ScriptTool, AsmDisasmAsmThroughTheBinary) {
  if (!std::filesystem::exists(testing_support::ToolPath())) GTEST_SKIP() << "velmora-tool not built";
  testing_support::TempDir dir;
  // Quotes the path so that a space in the temporary directory's name does not split it into two
  // arguments.
  auto q = [&dir](const char* name) { return std::string("'") + (dir.path() / name).string() + "'"; };
  // The added line holds undefined opcode 31, so the trip through the binary covers raw bytes as
  // well as each command.
  dir.Write("a.txt", EveryCommand() + ".bytes 1F 04 00 00\n");
  ASSERT_EQ(testing_support::RunTool("asm " + q("a.txt") + " " + q("a.s")).status, 0);
  testing_support::ToolOutcome listing = testing_support::RunTool("disasm " + q("a.s"));
  ASSERT_EQ(listing.status, 0);
  EXPECT_NE(listing.out.find("  charaimg "), std::string::npos) << listing.out;
  // "disasm" prints its listing, so the captured output is saved as the source of the second
  // "asm".
  dir.Write("b.txt", listing.out);
  ASSERT_EQ(testing_support::RunTool("asm " + q("b.txt") + " " + q("b.s")).status, 0);
  // The assembled files are compared, not the two texts, whose labels differ.
  EXPECT_EQ(Content(dir.path() / "b.s"), Content(dir.path() / "a.s"));

  dir.Write("bad.txt", "end\njmp nowhere\n");
  testing_support::ToolOutcome bad = testing_support::RunTool("asm " + q("bad.txt") + " " + q("bad.s"));
  // Exit status 1 stands for input that was refused, 2 for a command called without its argument,
  // as with the bare "disasm" below.
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, "velmora-tool: line 2: undefined label nowhere\n");
  // The first line assembles, yet no output file may appear, so a bad source cannot leave half a
  // script behind.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "bad.s"));
  EXPECT_EQ(testing_support::RunTool("disasm").status, 2);
  testing_support::ToolOutcome help = testing_support::RunTool("help");
  EXPECT_NE(help.out.find("  asm SRC OUT"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("  disasm FILE"), std::string::npos) << help.out;
}

}  // namespace
