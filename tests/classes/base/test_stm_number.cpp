// Number fields take what a writer puts and nothing else.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <iterator>
#include <sstream>
#include <string>

#include "classes/base/stm_number.h"

namespace {

// Holds the result as long long so that the int, 32-bit unsigned and unsigned char fields can all
// be compared in one type without loss.
struct Number_Outcome {
    bool good;
    long long value;  // the field after the read; 77 before it
    std::string rest;
};

template <class T>
Number_Outcome Read(const std::string& input, std::ios_base::fmtflags flags = std::ios_base::dec | std::ios_base::skipws) {
    std::istringstream is(input);
    is.flags(flags);
    // The starting 77 reveals whether a failed read left the field alone, where the standard >>
    // would store 0 or a limit value.
    T value = 77;
    is >> Stm_InNumber(value);
    // The verdict is taken before clear() wipes it.
    Number_Outcome outcome{!is.fail(), static_cast<long long>(value), {}};
    is.clear();
    // These iterators take raw characters from the buffer, so blanks in the rest are kept.
    outcome.rest.assign(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
    return outcome;
}

}  // namespace

// Digits are consumed even when the number turns out too large: "2147483648" fails and leaves
// nothing. A lone minus is consumed too, so "- 5" leaves " 5", while a leading blank or plus stays
// unread.
TEST(StmNumber, SignedFieldsTakeAMinusAndDigitsOnly) {
    const struct {
        const char* input;
        bool good;
        long long value;
        const char* rest;
    } cases[] = {
        {"0", true, 0, ""},
        {"42 ,", true, 42, " ,"},
        {"-42)", true, -42, ")"},
        {"007x", true, 7, "x"},
        {"2147483647", true, INT_MAX, ""},
        {"-2147483648", true, INT_MIN, ""},
        {"2147483648", false, 77, ""},
        {"-2147483649", false, 77, ""},
        {"99999999999999999999999", false, 77, ""},
        {" 5", false, 77, " 5"},
        {"+5", false, 77, "+5"},
        {"-", false, 77, ""},
        {"- 5", false, 77, " 5"},
        {"x", false, 77, "x"},
        {"", false, 77, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const Number_Outcome got = Read<int>(c.input);
        EXPECT_EQ(c.good, got.good);
        EXPECT_EQ(c.value, got.value);
        EXPECT_EQ(c.rest, got.rest);
    }
}

TEST(StmNumber, UnsignedFieldsTakeNoSign) {
    EXPECT_EQ(4294967295LL, Read<std::uint32_t>("4294967295").value);
    EXPECT_FALSE(Read<std::uint32_t>("4294967296").good);
    // The minus is refused before it is consumed, rather than wrapped to 4294967295.
    const Number_Outcome negative = Read<std::uint32_t>("-1");
    EXPECT_FALSE(negative.good);
    EXPECT_EQ(77, negative.value);
    EXPECT_EQ("-1", negative.rest);
    // An unsigned char field is read as a number from 0 to 255, not as a single character.
    EXPECT_FALSE(Read<unsigned char>("256").good);
    EXPECT_EQ(255, Read<unsigned char>("255").value);
}

TEST(StmNumber, DecimalWhateverTheStreamsBaseAndSkipFlag) {
    // Following the stream's base would give 16 here, and 8 below, where no base flag is set and a
    // leading 0 means octal.
    const Number_Outcome hex = Read<int>("10", std::ios_base::hex);
    EXPECT_EQ(10, hex.value);
    const Number_Outcome automatic = Read<int>("010", std::ios_base::fmtflags());
    EXPECT_EQ(10, automatic.value);
    const Number_Outcome prefixed = Read<int>("0x10");  // "0", then what follows it
    EXPECT_TRUE(prefixed.good);
    EXPECT_EQ(0, prefixed.value);
    EXPECT_EQ("x10", prefixed.rest);
    EXPECT_FALSE(Read<int>("\t5", std::ios_base::dec | std::ios_base::skipws).good);
}

TEST(StmNumber, AFailedStreamReadsNothing) {
    std::istringstream is("5");
    is.setstate(std::ios_base::failbit);
    int value = 77;
    is >> Stm_InNumber(value);
    EXPECT_EQ(77, value);
    is.clear();
    // The digit is still there, so the failed stream was not read at all.
    EXPECT_EQ('5', is.peek());
}
