#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "layout/layout_fingerprint.h"

namespace vellora {
namespace {

// Reference values of SipHash-1-3 with a zero key (the hash CPython uses for
// bytes, with its hash seed set to 0).
TEST(LayoutFingerprint, SipHash13ReferenceValues) {
    const auto bytes = [](size_t n) {
        std::vector<uint8_t> v(n);
        std::iota(v.begin(), v.end(), uint8_t{0});
        return v;
    };
    EXPECT_EQ(siphash13(bytes(8)), 16921169381604339434ULL);
    EXPECT_EQ(siphash13(bytes(15)), 17514137373579004394ULL);
    EXPECT_EQ(siphash13(bytes(64)), 8493894268803903686ULL);
}

TEST(LayoutFingerprint, CountAndOrderMatter) {
    const std::vector<uint64_t> a = {1, 2, 3};
    const std::vector<uint64_t> b = {1, 2, 3, 0};
    const std::vector<uint64_t> c = {1, 3, 2};
    EXPECT_EQ(node_set_fingerprint(a), node_set_fingerprint(std::vector<uint64_t>{1, 2, 3}));
    EXPECT_NE(node_set_fingerprint(a), node_set_fingerprint(b));
    EXPECT_NE(node_set_fingerprint(a), node_set_fingerprint(c));
    EXPECT_NE(node_set_fingerprint({}), node_set_fingerprint(std::vector<uint64_t>{0}));
}

}  // namespace
}  // namespace vellora
