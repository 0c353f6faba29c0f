// Reading "rv-param.txt": markers, values, passed-over markers and the
// echoes in the log and on the console.
#include "links/link_parameters.hpp"

#include <gtest/gtest.h>

#include "histogram/41_norma.hpp"

#include "link_fixtures.hpp"
#include "support/harness.hpp"

namespace nl::test {
namespace {

struct ParamCase {
  const char* what;
  const char* file;  // lines, joined with CR LF
  int32_t np, k;
  double AVL;
  int32_t istep;
  const char* echo;  // the echo records, joined with "|"
};

const ParamCase kParamCases[] = {
    {"the example of the format", "#\n3\n#\n5\n#\n1.0\n#\n10", 3, 5, 1.0, 10,
     " np=           3| k=           5| istep=          10"},
    {"markers carry free text, other records are ignored",
     "radius first\n# np: radius\n2 and more\n\nnoise\n#k\n4\n# AVL\n5.\n#istep\n0", 2, 4, 5.0, 0,
     " np=           2| k=           4| istep=           0"},
    {"fewer markers than parameters: the rest are 0", "#\n7\n", 7, 0, 0.0, 0, " np=           7"},
    {"no marker at all", "3\n5\n1.0\n10", 0, 0, 0.0, 0, ""},
    {"an unreadable value passes its marker over; the search goes on after it",
     "#\nx\n9\n#\n3\n#\n2", 3, 2, 0.0, 0, " np=           3| k=           2"},
    {"a marker right after a marker is taken as the unreadable value", "#\n#\n5\n#\n6", 6, 0, 0.0,
     0, " np=           6"},
    {"the file ends after a marker", "#\n3\n#", 3, 0, 0.0, 0, " np=           3"},
    {"an empty file", "", 0, 0, 0.0, 0, ""},
};

TEST(LinkParameters, ReadByTheMarkerRule) {
  for (const ParamCase& c : kParamCases) {
    InFile in = InFile::memory(crlf(c.file), "rv-param.txt");
    OutFile log = OutFile::memory();
    OutFile console = OutFile::memory();
    const LinkParameters p = read_link_parameters(in, log, console);
    EXPECT_EQ(p.np, c.np) << c.what;
    EXPECT_EQ(p.k, c.k) << c.what;
    EXPECT_EQ(p.AVL, c.AVL) << c.what;
    EXPECT_EQ(p.istep, c.istep) << c.what;
    std::string echo;
    for (const std::string& r : records(log.contents())) echo += (echo.empty() ? "" : "|") + r;
    EXPECT_EQ(echo, c.echo) << c.what;
    EXPECT_EQ(console.contents(), log.contents()) << c.what;
  }
}

// A record of only a slash after a marker leaves the first item as it was, so
// it counts as a marker again; link counting and the normalisation read the
// file alike.
TEST(LinkParameters, SlashRecordAfterAMarkerIsAMarkerForBothReaders) {
  const std::string file = crlf("# np\n3\n/\n2\n# AVL\n1.5\n# istep\n10");
  InFile a = InFile::memory(file, "rv-param.txt");
  const LinkParameters links = read_link_parameter_file(a).values;
  InFile b = InFile::memory(file, "rv-param.txt");
  const NormaParameters norma = read_norma_parameters(b);
  EXPECT_TRUE(norma.failure.empty()) << norma.failure.kind;
  EXPECT_EQ(links.np, 3);
  EXPECT_EQ(links.k, 2);
  EXPECT_EQ(links.AVL, 1.5);
  EXPECT_EQ(links.istep, 10);
  EXPECT_EQ(norma.np, links.np);
  EXPECT_EQ(norma.k, links.k);
  EXPECT_EQ(norma.AVL, links.AVL);
  EXPECT_EQ(norma.istep, links.istep);
}

}  // namespace
}  // namespace nl::test
