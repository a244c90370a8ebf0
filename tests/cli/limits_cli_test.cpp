#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "cli/run_vellora.h"
#include "support/test_support.h"

namespace vellora {
namespace {

// Running out of memory (here a limit of 40 MB of address space, which a
// small import stays well within) ends with a message and status 1, not an
// abort.
TEST(Limits, AnImportThatRunsOutOfMemoryEndsWithAMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space, so no address-space "
                    "limit can be set under it; the normal build runs this test";
#endif
    test::TempDir d;
    const std::string small = d.path() + "/small.json";
    std::ofstream(small) << R"([1,2,{},[{"name":"/s"},{"name":"a","asize":1}]])";
    const std::string big = d.path() + "/big.json";
    {
        std::ofstream out(big);
        out << R"([1,2,{},[{"name":"/big"})";
        char entry[64];
        for (int i = 0; i < 600'000; ++i) {
            std::snprintf(entry, sizeof entry, R"(,{"name":"file-%08d","asize":%d})", i, i);
            out << entry;
        }
        out << "]]";
    }
    const auto limited = [](const std::string& file) {
        return test::run_process({"/bin/sh", "-c", "ulimit -v 40000 && exec \"$0\" --cli \"$1\"",
                                  VELLORA_BIN, file});
    };
    const auto ok = limited(small);
    ASSERT_EQ(ok.status, 0) << ok.err;
    const auto r = limited(big);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error: Out of memory\n");
}

}  // namespace
}  // namespace vellora
