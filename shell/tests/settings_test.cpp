/*
 * Checks the path from an application descriptor in XML to the values the shell reads from it, and
 * the variables that GameConfig keeps beside them. Most tests build a descriptor, pass it to
 * ALSettings::loadXML and then query ALSettings, so the load has to come before the queries that
 * depend on it. Both classes are used through static calls whose state outlives a single test,
 * which is why the fixture resets them. Warnings are part of the tested behaviour and are read
 * back from the harness's log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/GameConfig.h"
#include "qvgamewrapper/SettingsKeys.h"
#include "rt/core/Error.h"
#include "rt/testing/Harness.h"

using shell::ALSettings;
using shell::GameConfig;

namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

// Builds a descriptor with fixed fields and the given settings as text elements. Keeping the
// settings as a list of pairs, not a map, preserves order and lets a key appear twice. Values go
// in unescaped, so one holding "&" or "<" would alter the XML itself; the tests write #AMPERSAND#
// instead.
std::string descriptor(const Settings& settings) {
  std::string xml = "<application xmlns=\"urn:quorvel:application:1\"><id>com.quorvel.lumvar</id>"
                    "<versionNumber>2.0.1</versionNumber><initialWindow><renderMode>gpu</renderMode>"
                    "<aspectRatio>portrait</aspectRatio></initialWindow><description>";
  for (const auto& [key, value] : settings) xml += "<text lang=\"" + key + "\">" + value + "</text>";
  return xml + "</description></application>";
}

class SettingsTest : public ::testing::Test {
protected:
  // Without these resets a variable or setting left by one test would still be there in the next.
  // The harness is a member, so it is still alive while they run.
  void TearDown() override {
    ALSettings::reset();
    GameConfig::reset();
  }
  // Logs go to the harness so that warnings can be checked.
  rt::testing::Harness harness;
};

// An absent value, as opposed to an empty text: the tests below rely on the two comparing unequal.
const std::optional<std::string> NONE;

TEST_F(SettingsTest, theDescriptorFieldsAndSettingsAreReadAfterTheNamespaceRewrite) {
  // The prefix stands on an element in one place and on an attribute in another, and both must be
  // found under their plain names. The blanks around the id and around "googleplay" must be gone
  // when they are read.
  ALSettings::loadXML(
      "<?xml version=\"1.0\"?>\n"
      "<application xmlns=\"urn:quorvel:application:1\" xmlns:aaa=\"urn:quorvel:settings:1\">\n"
      "  <aaa:id>  com.quorvel.lumvar  </aaa:id>\n"
      "  <versionNumber>2.0.1</versionNumber>\n"
      "  <initialWindow><renderMode>gpu</renderMode><aspectRatio>portrait</aspectRatio></initialWindow>\n"
      "  <description>\n"
      "    <text aaa:lang=\"ctx\"> googleplay </text>\n"
      "    <text lang=\"dbg\">logcat</text>\n"
      "    <text lang=\"xyz\">a XMLNS value and AAA:prefix</text>\n"
      "  </description>\n"
      "</application>\n");
  EXPECT_EQ(ALSettings::applicationId(), "com.quorvel.lumvar");
  EXPECT_EQ(ALSettings::version(), "2.0.1");
  EXPECT_EQ(ALSettings::renderMode(), "gpu");
  EXPECT_EQ(ALSettings::orientation(), "portrait");
  EXPECT_EQ(ALSettings::getSetting("ctx"), "googleplay");
  EXPECT_EQ(ALSettings::getSetting("dbg"), "logcat");
  // The rewrite reaches setting values too: "xmlns" became "ns" and "aaa:" went away, in any case.
  EXPECT_EQ(ALSettings::getSetting("xyz"), "a ns value and prefix");
}

TEST_F(SettingsTest, theNamespaceRewriteAppliesItsThreeReplacementsInOrderIgnoringCase) {
  // Works on plain text, so no load is needed. In xmlns:AAA="v" no colon follows the prefix, so
  // removing "aaa:" alone would not reduce it to ns.
  EXPECT_EQ(ALSettings::stripXMLNamespaces("<a XMLNS=\"u\" xmlns:AAA=\"v\"><aaa:b Aaa:lang=\"k\"/></a>"),
            "<a ns=\"u\" ns=\"v\"><b lang=\"k\"/></a>");
}

TEST_F(SettingsTest, getSettingTellsAbsentFromEmptyAndComparesKeysAndValuesExactly) {
  ALSettings::loadXML(descriptor({{"zap", ""}, {"mod", "Multi"}, {"gsa", "True"}, {"qui", "true"}}));
  // The expected value is wrapped in an optional to say "present but empty", which is a different
  // result from NONE.
  EXPECT_EQ(ALSettings::getSetting("zap"), std::optional<std::string>(""));
  EXPECT_TRUE(ALSettings::has("zap"));
  EXPECT_FALSE(ALSettings::isTrue("zap"));
  EXPECT_EQ(ALSettings::getSetting("ZAP"), NONE);
  EXPECT_EQ(ALSettings::getSetting("lov"), NONE);
  EXPECT_EQ(ALSettings::getSetting("mod"), "Multi");
  // Only the exact text "true" counts, so "True" reads as false although the key is present.
  EXPECT_FALSE(ALSettings::isTrue("gsa"));
  EXPECT_TRUE(ALSettings::isTrue("qui"));
}

TEST_F(SettingsTest, aKeyGivenTwiceKeepsTheLaterTextWithAWarningThatShowsNoValue) {
  // Both values end in SECRETKEY, so the single search below would catch either of them in a log
  // line.
  ALSettings::loadXML(descriptor({{"flr", "FIRSTSECRETKEY"}, {"flr", "SECONDSECRETKEY"}}));
  EXPECT_EQ(ALSettings::getSetting("flr"), "SECONDSECRETKEY");
  // Asserted before the loop, so that the log is known to hold the warning when its lines are
  // searched.
  ASSERT_TRUE(harness.logged("setting \"flr\" is given more than once; the later value is used"));
  for (const auto& line : harness.log()) {
    EXPECT_EQ(line.text.find("SECRETKEY"), std::string::npos) << line.text;
  }
}

TEST_F(SettingsTest, getSubSettingFindsTheFirstItemOfThatNameAndOnlyItsSecondField) {
  struct Case {
    std::string value;
    std::string name;
    std::optional<std::string> expected;
  };
  // Items split at ";" and fields at ",". An item without a comma has no second field and gives
  // NONE, while "a," has an empty one and gives "". In "b,2,9" the third field is dropped.
  const std::vector<Case> cases{
      {"a,1;b,2;b,3", "b", "2"},
      {"a,1;b", "b", NONE},
      {"b,2,9", "b", "2"},
      {"a,1", "c", NONE},
      {"", "a", NONE},
      {"b,1; a,2", "a", NONE},  // no blanks are trimmed
      {"a, 1 ;b,2", "a", " 1 "},
      {"a,;b,2", "a", ""},
      {"id,AB12;key,x#AMPERSAND#y", "key", "x#AMPERSAND#y"},
  };
  for (const Case& c : cases) {
    ALSettings::loadXML(descriptor({{"sky", c.value}}));
    EXPECT_EQ(ALSettings::getSubSetting("sky", c.name), c.expected) << c.value << " / " << c.name;
  }
  // Here the setting itself is missing, which gives the same NONE as a missing item.
  ALSettings::loadXML(descriptor({}));
  EXPECT_EQ(ALSettings::getSubSetting("sky", "a"), NONE);
}

TEST_F(SettingsTest, aDescriptorThatIsNotXmlThrowsAndLeavesEveryKeyAbsent) {
  // Gives "ctx" a value first, so that NONE after the failed load shows the old settings were
  // dropped and not kept.
  ALSettings::loadXML(descriptor({{"ctx", "amazon"}}));
  for (const std::string text : {"", "not xml at all", "<application><description>", "<a></b>"}) {
    EXPECT_THROW(ALSettings::loadXML(text), rt::Error) << text;
    EXPECT_EQ(ALSettings::getSetting("ctx"), NONE) << text;
    EXPECT_EQ(ALSettings::applicationId(), "") << text;
  }
}

// dataFolderOf takes the descriptor's text directly and does not throw on a bad one. An absent
// descriptor, unreadable XML, a missing id, or an id such as "../escape" that would act as a path
// all fall back to com.quorvel.lumvar.
TEST_F(SettingsTest, theDataFolderIsNamedAfterTheDescriptorsIdWhenThatIsAPlainName) {
  const std::optional<std::string> none;
  struct Case {
    std::optional<std::string> descriptor;
    std::string folder;
  } cases[] = {
      {"<application xmlns=\"urn:x\"><id>com.quorvel.hub</id></application>", "com.quorvel.hub"},
      {"<application><id>com.quorvel.lumvar</id></application>", "com.quorvel.lumvar"},
      {none, "com.quorvel.lumvar"},
      {"not xml", "com.quorvel.lumvar"},
      {"<application/>", "com.quorvel.lumvar"},
      {"<application><id>../escape</id></application>", "com.quorvel.lumvar"},
      {"<application><id>/tmp/x</id></application>", "com.quorvel.lumvar"},
      {"<application><id>..</id></application>", "com.quorvel.lumvar"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ALSettings::dataFolderOf(c.descriptor), c.folder) << c.descriptor.value_or("(none)");
}

// The field readers return plain texts, so a missing field reads as "" where a missing setting
// reads as NONE.
TEST_F(SettingsTest, aDescriptorWithoutDescriptionOrFieldsGivesEmptyTextsAndNoSettings) {
  ALSettings::loadXML("<application/>");
  EXPECT_TRUE(ALSettings::settings().empty());
  EXPECT_EQ(ALSettings::applicationId(), "");
  EXPECT_EQ(ALSettings::renderMode(), "");
  EXPECT_EQ(ALSettings::orientation(), "");
  EXPECT_EQ(ALSettings::version(), "");
}

TEST_F(SettingsTest, aNumberThatDoesNotParseTakesItsDefaultWithAWarning) {
  struct Case {
    std::string key;
    std::optional<std::string> value;
    std::optional<double> expected;
    bool warns;
  };
  // The default depends on the key: 0 for "ask", 1 for "ads", none for "rat". An absent key takes
  // it silently, but a present empty one warns. "1e999" is beyond the range of a double and counts
  // as unparsable. "bgc" takes hexadecimal or whole numbers, so 0xFF8800 gives 16746496 and "1.5"
  // is refused, though "cox" accepts "2.5".
  const std::vector<Case> cases{
      {"ask", NONE, 0, false},       {"ask", "3", 3, false},          {"ask", "three", 0, true},
      {"ask", " 4 ", 4, false},      {"ads", NONE, 1, false},         {"ads", "0.75", 0.75, false},
      {"ads", "1e999", 1, true},     {"ads", "", 1, true},            {"rat", NONE, std::nullopt, false},
      {"rat", "5", 5, false},        {"rat", "5x", std::nullopt, true},       {"cox", "2.5", 2.5, false},
      {"wid", "800", 800, false},    {"wid", "wide", std::nullopt, true},     {"bgc", NONE, 0, false},
      {"bgc", "0xFF8800", 0xFF8800, false}, {"bgc", "255", 255, false}, {"bgc", "0xZZ", 0, true},
      {"bgc", "1.5", 0, true},
  };
  for (const Case& c : cases) {
    // Rows share keys, so the warning from "three" would otherwise still be found when " 4 " is
    // checked for none.
    harness.clearLog();
    Settings settings;
    // An absent value leaves the element out altogether; writing it empty would test the other
    // case.
    if (c.value) settings.push_back({c.key, *c.value});
    ALSettings::loadXML(descriptor(settings));
    const std::string label = c.key + "=" + (c.value ? *c.value : "<absent>");
    EXPECT_EQ(ALSettings::getNumber(c.key), c.expected) << label;
    EXPECT_EQ(harness.logged("setting \"" + c.key + "\" is not a number"), c.warns) << label;
  }
}

TEST_F(SettingsTest, secretValuesAndTheirSubSettingsAreCutInLogTexts) {
  ALSettings::loadXML(descriptor({{"flr", "FLURRYKEY123"},
                                  {"mat", "id,ADV77;key,CONVERSIONKEY"},
                                  {"grs", "id,9;key,ab#AMPERSAND#cdefg"},
                                  {"adm", "ADMOB-ID-1"},
                                  {"tft", "abc"}}));
  // The gramble key is stored with #AMPERSAND# but appears here with "&", so the decoded form has
  // to be cut as well. The conversion key stands both inside its whole setting and alone, and must
  // vanish from both places.
  const std::string redacted = ALSettings::redactSecrets(
      "flurry FLURRYKEY123, mat id,ADV77;key,CONVERSIONKEY and CONVERSIONKEY, gramble ab&cdefg, admob ADMOB-ID-1");
  EXPECT_EQ(redacted.find("FLURRYKEY123"), std::string::npos);
  EXPECT_EQ(redacted.find("CONVERSIONKEY"), std::string::npos);
  EXPECT_EQ(redacted.find("ab&cdefg"), std::string::npos);
  EXPECT_NE(redacted.find("FLU***"), std::string::npos);
  // Ids are not secrets; values too short to hide anything stay.
  EXPECT_NE(redacted.find("ADMOB-ID-1"), std::string::npos);
  EXPECT_EQ(ALSettings::redactSecrets("abc"), "abc");
}

TEST_F(SettingsTest, everyKeyOfTheTableIsThreeLowerCaseLettersAndListedOnce) {
  std::vector<std::string> seen;
  for (const shell::SettingKey& entry : shell::settingKeys()) {
    ASSERT_EQ(entry.key.size(), 3u);
    for (char c : entry.key) EXPECT_TRUE(c >= 'a' && c <= 'z') << entry.key;
    // Counted before the key is added to the list, so a match means an earlier entry has the same
    // key.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), entry.key), 0) << entry.key;
    seen.emplace_back(entry.key);
  }
  EXPECT_TRUE(shell::findSettingKey("dvi")->secret);
  // An unknown key gives a null pointer, which callers must check before reading the entry.
  EXPECT_EQ(shell::findSettingKey("nope"), nullptr);
}

TEST_F(SettingsTest, theVarSettingSplitsAtBarsWhenItHoldsOneElseAtSemicolons) {
  using Pairs = std::vector<GameConfig::VarPair>;
  struct Case {
    std::string value;
    Pairs expected;
  };
  // A single bar makes ";" an ordinary character, so "a,1|b,2;3" gives b the value "2;3". A
  // trailing bar still yields an item, with an empty name and no value.
  const std::vector<Case> cases{
      {"a,1|b,2;3", {{"a", "1"}, {"b", "2;3"}}},
      {"a,1;b,2", {{"a", "1"}, {"b", "2"}}},
      {"a", {{"a", NONE}}},
      {"a,1,extra", {{"a", "1"}}},
      {"a,1|", {{"a", "1"}, {"", NONE}}},
      {"x,;y,z", {{"x", ""}, {"y", "z"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(GameConfig::parseVarSetting(c.value), c.expected) << c.value;
}

TEST_F(SettingsTest, aVariableWrittenWithoutAValueReadsAsUnset) {
  GameConfig::set("a", "1");
  EXPECT_EQ(GameConfig::get("a"), "1");
  // Setting a variable to no value undoes the earlier "1", so isSet cannot tell it from one that
  // was never set.
  GameConfig::set("a", NONE);
  EXPECT_FALSE(GameConfig::isSet("a"));
  EXPECT_FALSE(GameConfig::isSet("never"));
}

TEST_F(SettingsTest, braceSubstitutionReplacesEachNameInTurnAndEndsOnEveryText) {
  GameConfig::set("n", "3");
  GameConfig::set("channelName", "news");
  GameConfig::set("outer", "[{n}]");
  GameConfig::set("self", "again {self}");
  GameConfig::set("twice", "{twice}{twice}");
  struct Case {
    std::string text;
    std::string expected;
  };
  // A substituted text is searched again: "{outer}" becomes "[{n}]" and then "[3]". Unset names
  // become "null". In "{{n}}" the name runs from the first "{" to the first "}", which leaves the
  // last brace behind.
  const std::vector<Case> cases{
      {"{n} and {m}", "3 and null"},
      {"Follow {channelName}!", "Follow news!"},
      {"no braces", "no braces"},
      {"open { only", "open { only"},
      {"close } only", "close } only"},
      {"{outer}", "[3]"},
      {"}{n}", "}3"},          // a "}" before the first "{" no longer stops the substitution
      {"}} {n", "}} {n"},      // no "}" after the "{": unchanged
      {"{}", "null"},
      {"{{n}}", "null}"},      // the name is "{n"
  };
  for (const Case& c : cases) EXPECT_EQ(GameConfig::replaceText(c.text), c.expected) << c.text;

  // A value that brings its own name back stops after the bounded number of passes.
  const std::string selfish = GameConfig::replaceText("{self}");
  // rfind with position 0 tests for a prefix, here showing that at least two passes took place.
  EXPECT_EQ(selfish.rfind("again again", 0), 0u);
  EXPECT_NE(selfish.find("{self}"), std::string::npos);
  // Replacing "{twice}" puts two in its place, so the names never run out. The size limit checks
  // that the text stays small when the passes stop.
  const std::string doubling = GameConfig::replaceText("{twice}");
  EXPECT_LT(doubling.size(), 10'000u);
  EXPECT_TRUE(harness.logged("brace substitution stopped"));
}

}  // namespace
