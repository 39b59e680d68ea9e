/*
 * Checks percent-encoding of single texts and of whole forms byte by byte, without decoding
 * characters first, so multi-byte and stray bytes each become their own escape.
 */
#include <gtest/gtest.h>

#include "rt/net/UriEncode.h"

namespace {

struct Case {
  const char* input;
  const char* encoded;
};

TEST(EncodeURIComponent, EncodesEveryByteOutsideTheUnreservedSetAsUpperCaseHex) {
  const Case cases[] = {
      {"", ""},
      {"AZaz09", "AZaz09"},
      {"-_.!~*'()", "-_.!~*'()"},
      {" ", "%20"},
      {"a b", "a%20b"},
      {"+", "%2B"},
      {"&=?#/:;,@$", "%26%3D%3F%23%2F%3A%3B%2C%40%24"},
      {"[]{}|\\^`\"<>%", "%5B%5D%7B%7D%7C%5C%5E%60%22%3C%3E%25"},
      {"\n\t", "%0A%09"},
      {"\xC3\xA9", "%C3%A9"},                // é, two bytes
      {"\xE2\x82\xAC", "%E2%82%AC"},         // €, three bytes
      {"\xF0\x9F\x98\x80", "%F0%9F%98%80"},  // an emoji, four bytes
      {"\xff", "%FF"},                       // a stray byte is still encoded, never dropped
  };
  for (const Case& c : cases) EXPECT_EQ(rt::encodeURIComponent(c.input), c.encoded) << "input: " << c.input;
}

TEST(EncodeURIComponent, EncodesANulByteInsteadOfEndingTheText) {
  // The length is given explicitly, because a view built from the pointer alone would end at the
  // NUL byte.
  EXPECT_EQ(rt::encodeURIComponent(std::string_view("a\0b", 3)), "a%00b");
}

TEST(FormEncode, JoinsEncodedPairsInTheOrderGiven) {
  EXPECT_EQ(rt::formEncode({}), "");
  // A space inside a form value becomes %20, not a plus sign.
  EXPECT_EQ(rt::formEncode({{"a", "1"}, {"b", "x y&z"}, {"c", "\xC3\xA9"}}), "a=1&b=x%20y%26z&c=%C3%A9");
  // Repeated keys are kept in place, and an empty value keeps its equals sign.
  EXPECT_EQ(rt::formEncode({{"z", ""}, {"a=b", "c&d"}, {"z", "2"}}), "z=&a%3Db=c%26d&z=2");
}

}  // namespace
