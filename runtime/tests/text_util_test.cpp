/*
 * Table-driven checks of three text helpers: telling web addresses apart, folding and trimming
 * text, and writing doubles as text. Each table row is one input with its expected result, and the
 * failure message prints the input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "rt/text/TextUtil.h"
#include "rt/value/Value.h"

namespace {

TEST(TextUtil, aWebAddressIsHttpOrHttpsInAnyCaseAndNothingElse) {
  const struct {
    const char* address;
    bool web;
  } cases[] = {
      {"http://a", true},      {"https://a", true},   {"HTTPS://x", true},    {"Http://a", true},
      {"hTtPs://a/b?c", true}, {"http://", true},     {"https://", true},     {"ftp://a", false},
      {"file:///etc/passwd", false}, {"", false},     {"http:/a", false},     {"http", false},
      {"httpx://a", false},    {" http://a", false},  {"ads/banner.png", false},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::isWebAddress(c.address), c.web) << "address: \"" << c.address << '"';
}

// Blanks inside the text stay, so "  a b  " becomes "a b", and text made only of blanks becomes
// empty.
TEST(TextUtil, lowerCaseFoldsOnlyAsciiLettersAndTrimDropsBlanksAtBothEnds) {
  EXPECT_EQ(rt::lowerCase("AbC-Z09 \xC3\x89"), "abc-z09 \xC3\x89");  // É stays as its bytes are
  EXPECT_EQ(rt::lowerCase(""), "");
  const struct {
    const char* text;
    const char* trimmed;
  } cases[] = {
      {"", ""}, {" \t\r\n\f\v", ""}, {"a", "a"}, {"  a b  ", "a b"}, {"\tvalue\r\n", "value"}, {"\fx\v", "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::trim(c.text), c.trimmed) << "text: \"" << c.text << '"';
}

// Negative zero loses its sign, 1e15 is written out in full, and exponents carry no padding zero
// (1e-7).
TEST(TextUtil, aNumberIsWrittenAsTheShortestTextThatReadsBackTheSame) {
  const struct {
    double number;
    const char* text;
  } cases[] = {
      {0.5, "0.5"},
      {3, "3"},
      {-0.0, "0"},
      {-2.25, "-2.25"},
      {1024, "1024"},
      {0.1 + 0.2, "0.30000000000000004"},
      {5.0 / 6, "0.8333333333333334"},
      {1e15, "1000000000000000"},
      {1e21, "1e+21"},
      {1e-7, "1e-7"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::numberToText(c.number), c.text) << "number: " << c.number;
}

}  // namespace
