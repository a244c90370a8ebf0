// The logic at the bottom of the program that every part shares: arithmetic
// on sizes that saturates instead of wrapping, and the one UTF-8 sequence
// check.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tree/quantities.h"
#include "tree/utf8.h"

namespace vellora {
namespace {

constexpr uint64_t kMaxU = std::numeric_limits<uint64_t>::max();
constexpr int64_t kMaxI = std::numeric_limits<int64_t>::max();

TEST(Quantities, SaturateInsteadOfWrapping) {
    const struct {
        uint64_t now, then;
        int64_t difference;
    } differences[] = {
        {5, 3, 2},        {3, 5, -2},      {kMaxU, 0, kMaxI},
        {0, kMaxU, -kMaxI}, {kMaxU, kMaxU, 0},
    };
    for (const auto& c : differences)
        EXPECT_EQ(size_difference(c.now, c.then), c.difference) << c.now << " " << c.then;
    EXPECT_EQ(add_saturating(kMaxU - 1, 5), kMaxU);
    EXPECT_EQ(add_saturating(2, 3), 5u);
    EXPECT_EQ(subtract_saturating(2, 3), 0u);
    EXPECT_EQ(subtract_saturating(3, 2), 1u);
    EXPECT_EQ(magnitude(std::numeric_limits<int64_t>::min()), uint64_t{1} << 63);
    EXPECT_EQ(magnitude(-7), 7u);
}

TEST(Utf8Sequence, LengthsAndInvalidParts) {
    const struct {
        std::string bytes;
        size_t length;
        size_t invalid;
        bool incomplete;
    } cases[] = {
        {"a", 1, 1, false},
        {"\xC3\xA9", 2, 1, false},
        {"\xE2\x88\x92", 3, 1, false},
        {"\xF0\x9F\x93\x81", 4, 1, false},
        {"\xC0\xAF", 0, 1, false},          // overlong lead byte
        {"\xE0\x80\x80", 0, 1, false},      // overlong three-byte form
        {"\xED\xA0\x80", 0, 1, false},      // a surrogate
        {"\xF4\x90\x80\x80", 0, 1, false},  // above U+10FFFF
        {"\xE2\x88x", 0, 2, false},         // broken after two bytes
        {"\xF0\x9F\x93", 0, 3, true},       // the text ends inside it
        {"\x80", 0, 1, false},              // a lone continuation byte
    };
    for (const auto& c : cases) {
        const Utf8Sequence seq = utf8_sequence_at(c.bytes, 0);
        EXPECT_EQ(seq.length, c.length) << c.bytes;
        if (seq.length == 0) {
            EXPECT_EQ(seq.invalid, c.invalid) << c.bytes;
            EXPECT_EQ(seq.incomplete, c.incomplete) << c.bytes;
        }
    }
}

TEST(Utf8Sequence, CodePointsOfEveryLength) {
    const std::string text = "a\xC3\xA9\xE2\x88\x92\xF0\x9F\x93\x81\xFF";
    size_t i = 0;
    std::vector<uint32_t> points;
    while (i < text.size()) points.push_back(next_code_point(text, i));
    EXPECT_EQ(points, (std::vector<uint32_t>{'a', 0xE9, 0x2212, 0x1F4C1, 0xFFFD}));
}

}  // namespace
}  // namespace vellora
