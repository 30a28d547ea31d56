#include "host/process/exit_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> TableCodes() {
  std::vector<std::string> codes;
  for (const ExitCodeMeaning& e : kExitCodes) codes.push_back(e.code);
  return codes;
}

// The manual's table of exit codes lists the codes of the one table (which --help prints), in
// its order: a code added to the host and not to the manual, or the other way round, is caught.
TEST(ExitCodes, TheManualListsTheCodesOfTheTable) {
  std::ifstream in(DEMO_SOURCE_DIR "/docs/exit-codes.md");
  ASSERT_TRUE(in) << "docs/exit-codes.md";
  // The table's rows begin "| CODE |".
  std::vector<std::string> manual;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("| ", 0) != 0) continue;
    const size_t end = line.find(" |", 2);
    const std::string cell = line.substr(2, end == std::string::npos ? 0 : end - 2);
    if (!cell.empty() && cell.find_first_not_of("0123456789") == std::string::npos) manual.push_back(cell);
  }
  EXPECT_EQ(manual, TableCodes());
}

// Every code the host ends with by name has its line in the table.
TEST(ExitCodes, EveryNamedCodeIsInTheTable) {
  const std::vector<std::string> codes = TableCodes();
  for (int code : {kExitBadUsage, kExitOutputFault, kExitHangup, kExitSigint, kExitSigquit, kExitBrokenPipe,
                   kExitSigterm}) {
    EXPECT_NE(std::find(codes.begin(), codes.end(), std::to_string(code)), codes.end()) << code;
  }
}

}  // namespace
