// What a box the backend could not show answers: a question is asked on the
// terminal when there is one, anything else is answered OK; each says why the
// box was not shown.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/msgbox.h"

namespace {

struct Outcome {
  int answer;
  std::string said;
  long unread;  // bytes of the input left
};

Outcome Answer(plat::UINT type, bool terminal, const std::string& input) {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::fputs(input.c_str(), in);
  std::rewind(in);
  int answer = plat::AnswerUnshownBox("\x8F\x49\x97\xB9", "Velmora", type, "no display", terminal, in, out);
  long at = std::ftell(in);
  std::rewind(out);
  std::string said;
  for (int c; (c = std::fgetc(out)) != EOF;) said += static_cast<char>(c);
  std::fclose(in);
  std::fclose(out);
  return {answer, said, static_cast<long>(input.size()) - at};
}

TEST(UnshownBox, QuestionsAskTheTerminalAndEverythingElseAnswersOk) {
  using namespace plat;
  struct Case {
    UINT type;
    bool terminal;
    std::string input;
    int answer;
    int prompts;
  } cases[] = {
      {MB_OKCANCEL | MB_ICONQUESTION, true, "c\n", IDCANCEL, 1},
      {MB_OKCANCEL | MB_ICONQUESTION, true, "  No\n", IDCANCEL, 1},
      {MB_OKCANCEL | MB_ICONQUESTION, true, "o\n", IDOK, 1},
      {MB_OKCANCEL | MB_ICONQUESTION, true, "yes\n", IDOK, 1},
      {MB_OKCANCEL | MB_ICONQUESTION, true, "what\n\nc\n", IDCANCEL, 3},
      {MB_OKCANCEL | MB_ICONQUESTION, true, "", IDOK, 1},  // the input ends: OK
      {MB_OKCANCEL | MB_ICONQUESTION, false, "c\n", IDOK, 0},
      {MB_OK, true, "c\n", IDOK, 0},
      {MB_OK | MB_ICONERROR, false, "", IDOK, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << (c.terminal ? " terminal " : " none ") << c.input);
    Outcome o = Answer(c.type, c.terminal, c.input);
    EXPECT_EQ(o.answer, c.answer);
    EXPECT_EQ(o.said.rfind("[Velmora] \xE7\xB5\x82\xE4\xBA\x86 (the box could not be shown: no display)\n", 0), 0u)
        << o.said;
    int prompts = 0;
    for (auto at = o.said.find("OK or Cancel? [o/c] "); at != std::string::npos;
         at = o.said.find("OK or Cancel? [o/c] ", at + 1))
      ++prompts;
    EXPECT_EQ(prompts, c.prompts) << o.said;
    if (c.prompts == 0) {
      EXPECT_EQ(o.unread, static_cast<long>(c.input.size()));  // nothing read
    }
  }
}

}  // namespace
