// scripts/ctest-tally over JUnit files shaped as ctest writes them: passes,
// failures and skips apart, and only skips that depend on the processor
// counted as allowed ones.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/harness/util/temp_dir.h"

#ifndef VELMORA_SOURCE_DIR
#error "VELMORA_SOURCE_DIR must name the source tree"
#endif

namespace {

struct Case {
  const char* status;
  const char* inner;  // what ctest writes inside the testcase
};

// Builds one test's entry, using its name as the class name too, so that a row of the table can
// join several entries into one report.
std::string Testcase(const std::string& name, const Case& c) {
  return "\t<testcase name=\"" + name + "\" classname=\"" + name + "\" time=\"0.01\" status=\"" + c.status + "\">\n" +
         c.inner + "</system-out>\n\t</testcase>\n";
}

std::string Tally(const std::string& junit) {
  testing_support::TempDir dir;
  dir.Write("j.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuite name=\"(empty)\"\n\t>\n" + junit +
                         "</testsuite>\n");
  std::string out;
  FILE* p = popen((std::string(VELMORA_SOURCE_DIR) + "/scripts/ctest-tally '" + dir.str() + "/j.xml'").c_str(), "r");
  // An empty result matches none of the expected texts, so a script that could not be started
  // fails the test.
  if (!p) return out;
  char buf[512];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // The script has to exit with 0 even when it counts failed tests, as two of the rows do.
  EXPECT_EQ(pclose(p), 0);
  return out;
}

const Case kPassed{"run", "\t\t<system-out>Running main()\n[  PASSED  ] 1 test.\n"};
const Case kFailed{"fail", "\t\t<failure message=\"\"/>\nx.cpp:3: Failure\nFailed\n"};
const Case kPackageSkip{
    "notrun", "\t\t<skipped message=\"SKIP_REGULAR_EXPRESSION_MATCHED\"/>\nx.cpp:4: Skipped\nXvfb missing\n\n"};
// The output line beginning with "processor:" is what sets this skip apart from the package one;
// status and skip message are the same.
const Case kProcessorSkip{"notrun",
                          "\t\t<skipped message=\"SKIP_REGULAR_EXPRESSION_MATCHED\"/>\nx.cpp:5: Skipped\n"
                          "processor: no SIMD kernels on this processor\n\n"};
// Also marked notrun and skipped, yet it must count as a failure, because a test whose program is
// gone has not been skipped on purpose.
const Case kNotFound{"notrun", "\t\t<skipped message=\"Unable to find executable\"/>\n"};

TEST(CtestTally, CountsSkipsApartAndNamesThoseThatDoNotDependOnTheProcessor) {
  struct Row {
    std::string junit, expected;
  } rows[] = {
      {Testcase("A.Passes", kPassed) + Testcase("A.Fails", kFailed), "passed 1\nfailed 1\nskipped 0\n"},
      {Testcase("A.Passes", kPassed) + Testcase("R.Window", kPackageSkip) + Testcase("S.Simd", kProcessorSkip),
       "passed 1\nfailed 0\nskipped 1\nunexplained R.Window: Xvfb missing\n"},
      {Testcase("G.Gone", kNotFound), "passed 0\nfailed 1\nskipped 0\n"},
      {"", "passed 0\nfailed 0\nskipped 0\n"},
  };
  // In the second row the processor's skip makes up the count of 1, and R.Window is named on a
  // line of its own with the reason from its output.
  for (const Row& r : rows) EXPECT_EQ(Tally(r.junit), r.expected) << r.junit;
}

}  // namespace
