// The level reader on hand-written documents: how it finds items and reads numbers, what it builds
// from each item, and the documents it refuses; the level list and the run-wide constants.
#include <gtest/gtest.h>

#include <string>

#include "Constants.h"
#include "Engine/Levels/LevelsPack/LevelsList.h"
#include "Engine/Levels/XMLPar/LevelDocument.h"
#include "Engine/Levels/XMLPar/XMLParser.h"
#include "rt/core/Error.h"

namespace game {
namespace {

// Wraps the body in the level root, so each test writes only its containers. The body has to be
// well-formed, since parse throws otherwise. The name matters to the refusal tests, which look for
// it in the error text.
LevelDocument doc(const std::string& body, const std::string& name = "Level_test") {
  return LevelDocument::parse(name, "<level>" + body + "</level>");
}

// Stands at (1, 2), the one place HERO_CELL provides. The two must change together: readLevel
// refuses a hero whose place is not among the level's cells.
const char* HERO = R"(<objects><object type="hero" row="1" column="2" direction="3" color="1"/></objects>)";
const char* HERO_CELL = R"(<cells><ob row="1" column="2" type="empty"/></cells>)";

TEST(XMLParser, TakesEveryChildOfEveryContainerOfItsNameInDocumentOrder) {
  // An empty objects element splits the cells into two containers, so a reader that stopped at the
  // first would return two entries instead of three. The XML comment must not count as a child,
  // and the element called anything is still a cell because the type attribute alone decides the
  // kind.
  const LevelDocument d = doc(R"(
    <cells><ob row="1" column="2" type="empty"/><!-- a note --><anything row="2" column="2" type="wall"/></cells>
    <objects/>
    <cells><cell row="3" column="2" type="lava"/></cells>)");
  const std::vector<CellDescription> cells = XMLParser::createCells(d);
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0], (CellDescription{1, 2, {CellKind::Empty, 0, 0, 0}}));
  EXPECT_EQ(cells[1], (CellDescription{2, 2, {CellKind::Wall, 0, 0, 0}}));
  EXPECT_EQ(cells[2], (CellDescription{3, 2, {CellKind::Lava, 0, 0, 0}}));
}

TEST(XMLParser, RowGivesXAndColumnGivesY) {
  // The two numbers differ so that swapped axes would show. Row 16 also fits only the 20-wide x
  // axis, as y ends at 13.
  const std::vector<CellDescription> cells =
      XMLParser::createCells(doc(R"(<cells><ob row="16" column="3" type="empty"/></cells>)"));
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].x, 16);
  EXPECT_EQ(cells[0].y, 3);
}

TEST(XMLParser, MissingContainersGiveEmptyLists) {
  // Here elems is absent while tutotial is present but empty; the last check leaves tutotial out
  // too. Absent and empty containers give the same result, so callers need not tell them apart.
  const LevelDocument d = doc(std::string(HERO_CELL) + HERO + "<tutotial/>");
  EXPECT_TRUE(XMLParser::getElems(d).empty());
  EXPECT_TRUE(XMLParser::getTutor(d).empty());
  EXPECT_TRUE(XMLParser::getTutor(doc(std::string(HERO_CELL) + HERO)).empty());
}

TEST(XMLParser, NumbersReadAsZeroWhenMissingEmptyOrNotAWholeNumber) {
  struct Case {
    const char* text;
    int value;
  };
  // The whole text has to be a number apart from surrounding spaces: "2.5" and "4x" give 0, not
  // the 2 or 4 a prefix parse would return. A value too large for a 32-bit int also gives 0 and is
  // not clamped.
  const Case cases[] = {{nullptr, 0}, {"", 0}, {"  ", 0}, {"7", 7}, {" 12 ", 12}, {"+3", 3}, {"-2", -2},
                        {"2.5", 0}, {"abc", 0}, {"4x", 0}, {"99999999999", 0}};
  for (const Case& c : cases) EXPECT_EQ(XMLParser::readNumber(c.text), c.value) << (c.text ? c.text : "(null)");
}

TEST(XMLParser, BuildsEachCellTypeWithItsParameterAndOnlyTeleportsKeepAColour) {
  // Rows run from 1 to 9 in the order of the expected table. The param 3 of the empty cell is
  // dropped to 0, an arrow without one gets 0, and color 2 is dropped for the transporter but kept
  // for the teleport.
  const LevelDocument d = doc(R"(<cells>
      <ob row="1" column="1" type="empty" param="3"/>
      <ob row="2" column="1" type="locked"/>
      <ob row="3" column="1" type="arrow" param="2"/>
      <ob row="4" column="1" type="arrow"/>
      <ob row="5" column="1" type="transporter" param="1" color="2"/>
      <ob row="6" column="1" type="exit" param="1"/>
      <ob row="7" column="1" type="coloredWall" param="2"/>
      <ob row="8" column="1" type="key" param="1"/>
      <ob row="9" column="1" type="teleport" param="1" color="2"/>
    </cells>)");
  const std::vector<CellDescription> cells = XMLParser::createCells(d);
  const PropertieDescription expected[] = {
      {CellKind::Empty, 0, 0, 0},       {CellKind::Locked, 0, 0, 0}, {CellKind::Arrow, 2, 0, 0},
      {CellKind::Arrow, 0, 0, 0},       {CellKind::Transporter, 1, 0, 0}, {CellKind::Exit, 1, 0, 0},
      {CellKind::ColoredWall, 2, 0, 0}, {CellKind::Key, 1, 0, 0},   {CellKind::Teleport, 1, 2, 0},
  };
  // Must stop the test on a mismatch, because the loop below indexes the expected array by the
  // size of cells and would run past its end if the reader returned more.
  ASSERT_EQ(cells.size(), std::size(expected));
  for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i].propertie, expected[i]) << "cell " << i + 1;
}

TEST(XMLParser, ARepeatedPlaceGivesTwoEntries) {
  // Duplicates are neither merged nor refused here, so code that indexes cells by place has to
  // cope with seeing the same one twice.
  const std::vector<CellDescription> cells = XMLParser::createCells(
      doc(R"(<cells><ob row="4" column="4" type="empty"/><ob row="4" column="4" type="empty"/></cells>)"));
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0], cells[1]);
}

TEST(XMLParser, ElementEntriesKeepKindParameterAndCountAndIgnoreAWallsParameter) {
  // The empty count of the colored wall reads as 0, and the entry still stays in the list. The
  // wall loses its param 2, while the key and the transporter keep theirs.
  const LevelDocument d = doc(R"(<elems>
      <elem type="wall" param="2" count="1"/>
      <elem type="arrow" count="2"/>
      <elem type="transporter" param="3" count="1"/>
      <elem type="coloredWall" param="2" count=""/>
      <elem type="key" param="2" count="1"/>
    </elems>)");
  const std::vector<ElementEntry> entries = XMLParser::getElems(d);
  const ElementEntry expected[] = {
      {{CellKind::Wall, 0, 0, 0}, 1},        {{CellKind::Arrow, 0, 0, 0}, 2}, {{CellKind::Transporter, 3, 0, 0}, 1},
      {{CellKind::ColoredWall, 2, 0, 0}, 0}, {{CellKind::Key, 2, 0, 0}, 1},
  };
  ASSERT_EQ(entries.size(), std::size(expected));
  for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i], expected[i]) << "entry " << i + 1;
}

TEST(XMLParser, TheFactoryTakesTheColourOnlyForATeleportAndKnowsTheTenTypes) {
  EXPECT_EQ(XMLParser::createParametres("teleport", 1, 3, 0), (PropertieDescription{CellKind::Teleport, 1, 3, 0}));
  // Colour 3 is dropped for a key, but the last number, 7, passes through unchanged.
  EXPECT_EQ(XMLParser::createParametres("key", 2, 3, 7), (PropertieDescription{CellKind::Key, 2, 0, 7}));
  EXPECT_EQ(XMLParser::createParametres("wall", 2, 0, 0), (PropertieDescription{CellKind::Wall, 0, 0, 0}));
  // An unknown name yields an empty result and no exception, leaving the caller to report it.
  // Matching is case-sensitive, so "Wall" is as unknown as "water".
  EXPECT_FALSE(XMLParser::createParametres("water", 0, 0, 0));
  EXPECT_FALSE(XMLParser::createParametres("Wall", 0, 0, 0));
  for (const char* name :
       {"empty", "wall", "locked", "lava", "arrow", "transporter", "exit", "coloredWall", "key", "teleport"}) {
    // Goes from name to kind and back, so the two lookups must agree on each spelling. The
    // assertion guards the dereference that follows.
    const std::optional<CellKind> kind = cellKindFromName(name);
    ASSERT_TRUE(kind) << name;
    EXPECT_EQ(cellKindName(*kind), name);
  }
}

TEST(XMLParser, ReadsObjectsAndTutorialSteps) {
  const LevelDocument d = doc(std::string(HERO_CELL) + HERO + R"(<tutotial>
      <clip type="CLICK" clip="lvlOneTutor" target="[object WallPropertie]"/>
      <clip type="CLICK" clip="lvl4Tutor" target="null"/>
    </tutotial>)");
  const std::vector<ObjectDescription> objects = XMLParser::createObjects(d);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0], (ObjectDescription{"hero", 1, 2, 3, 1}));
  // Steps keep their attributes as plain text: target "null" stays a four-letter string and is not
  // turned into an empty value.
  const std::vector<TutorialStepDescription> steps = XMLParser::getTutor(d);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0], (TutorialStepDescription{"CLICK", "lvlOneTutor", "[object WallPropertie]"}));
  EXPECT_EQ(steps[1], (TutorialStepDescription{"CLICK", "lvl4Tutor", "null"}));
}

TEST(XMLParser, RefusesUnplayableDocumentsNamingTheLevelAndTheItem) {
  struct Case {
    const char* what;
    std::string body;
    // Fragments that must each occur somewhere in the message, so the wording around them is free
    // to change.
    std::vector<std::string> mentions;
  };
  // Items are counted from 1 and the count runs on across containers: with HERO_CELL first, the
  // bad cell in the second container is "cell 2". The bad-cell cases also carry a valid hero, so a
  // missing hero cannot be the cause of the refusal. Valid places are x 0 to 19 and y 0 to 13,
  // hence 20 and 14 are the first values outside.
  const Case cases[] = {
      {"an unknown cell type",
       std::string(R"(<cells><ob row="1" column="2" type="empty"/><ob row="2" column="2" type="water"/></cells>)") + HERO,
       {"Level_bad:", "cell 2", "type=\"water\"", "unknown cell type \"water\""}},
      {"a cell outside the grid", std::string(HERO_CELL) + R"(<cells><ob row="20" column="3" type="empty"/></cells>)" + HERO,
       {"Level_bad:", "cell 2", "row=\"20\"", "(20, 3) is outside the 20 by 14 grid"}},
      {"a cell below the grid", std::string(HERO_CELL) + R"(<cells><ob row="3" column="14" type="empty"/></cells>)" + HERO,
       {"cell 2", "(3, 14) is outside"}},
      {"a negative place", std::string(HERO_CELL) + R"(<cells><ob row="-1" column="0" type="empty"/></cells>)" + HERO,
       {"cell 2", "(-1, 0) is outside"}},
      {"no hero", HERO_CELL, {"Level_bad:", "no hero"}},
      {"an empty objects element", std::string(HERO_CELL) + "<objects/>", {"Level_bad:", "no hero"}},
      {"a hero off its cells",
       std::string(HERO_CELL) + R"(<objects><object type="hero" row="5" column="5" direction="0" color="1"/></objects>)",
       {"Level_bad:", "object 1", "(5, 5) is not a cell of the level"}},
      {"a hero outside the grid",
       std::string(HERO_CELL) + R"(<objects><object type="hero" row="1" column="30" direction="0" color="1"/></objects>)",
       {"object 1", "(1, 30) is outside"}},
      {"an unknown object type",
       std::string(HERO_CELL) + R"(<objects><object type="ghost" row="1" column="2"/></objects>)",
       {"object 1", "unknown object type \"ghost\""}},
  };
  for (const Case& c : cases) {
    // Parsed outside the try block because these documents are well-formed; the refusal has to
    // come from readLevel.
    const LevelDocument d = doc(c.body, "Level_bad");
    try {
      XMLParser::readLevel(d);
      // Reached only when nothing was thrown; without it an accepted document would pass
      // unnoticed.
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const rt::Error& e) {
      for (const std::string& m : c.mentions)
        EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << c.what << ": \"" << e.what() << "\" lacks " << m;
    }
  }
}

TEST(XMLParser, RefusesAnElementTheMenuDoesNotOffer) {
  // The first three are valid cell types that still may not appear as elements; the empty and
  // unknown names are refused in the same way. The valid wall placed before each makes the
  // offender element 2.
  for (const char* kind : {"teleport", "lava", "exit", "", "door"}) {
    const LevelDocument d = doc(std::string(R"(<elems><elem type="wall" count="1"/><elem type=")") + kind +
                                    R"(" count="1"/></elems>)",
                                "Level_bad");
    try {
      XMLParser::getElems(d);
      ADD_FAILURE() << kind << " was accepted";
    } catch (const rt::Error& e) {
      EXPECT_NE(std::string(e.what()).find("Level_bad: element 2"), std::string::npos) << e.what();
    }
  }
}

TEST(XMLParser, RefusesTextThatIsNotALevelDocument) {
  EXPECT_THROW(LevelDocument::parse("Level_x", "<level><cells></level>"), rt::Error);
  try {
    // Well-formed text with the wrong root. Parsing and reading share the try block, so either may
    // refuse it, as long as the message names the level.
    XMLParser::createCells(LevelDocument::parse("Level_x", "<other/>"));
    ADD_FAILURE() << "a document without a level element was accepted";
  } catch (const rt::Error& e) {
    EXPECT_NE(std::string(e.what()).find("Level_x"), std::string::npos) << e.what();
  }
}

TEST(LevelsList, HoldsTheTwentyFourBuiltInLevelsAndNothingElse) {
  const LevelsList& list = LevelsList::levels();
  // Equal addresses show that both calls return one shared list, not a copy.
  EXPECT_EQ(&list, &LevelsList::levels());
  EXPECT_EQ(list.count(), Constants::LEVELS_COUNT);
  EXPECT_EQ(list.GetXMLLevel(1).name(), "Level_1");
  EXPECT_EQ(list.GetXMLLevel(24).name(), "Level_24");
  // Levels are numbered from 1, so 0 and 25 are the nearest numbers outside the range, and both
  // throw instead of being clamped.
  EXPECT_THROW(list.GetXMLLevel(0), rt::Error);
  EXPECT_THROW(list.GetXMLLevel(25), rt::Error);
}

TEST(LevelsList, EveryReadOfALevelGivesTheSameFreshDescription) {
  const LevelDescription first = XMLParser::readLevel(5);
  // A second read must match the first, so reading uses nothing up. The single-part readers called
  // by number below must agree with the full description as well.
  const LevelDescription second = XMLParser::readLevel(5);
  EXPECT_EQ(first.number, 5);
  EXPECT_EQ(first.cells, second.cells);
  EXPECT_EQ(first.objects, second.objects);
  EXPECT_EQ(first.elems, second.elems);
  EXPECT_EQ(first.tutor, second.tutor);
  EXPECT_EQ(XMLParser::createCells(5), first.cells);
  EXPECT_EQ(XMLParser::createObjects(5), first.objects);
  EXPECT_EQ(XMLParser::getElems(5), first.elems);
  EXPECT_EQ(XMLParser::getTutor(5), first.tutor);
}

TEST(Constants, StartAtLevelOneWithTheFullAdvertCountdownAndResetToIt) {
  EXPECT_EQ(Constants::SCREEN_WIDTH, 640);
  EXPECT_EQ(Constants::SCREEN_HEIGHT, 480);
  EXPECT_EQ(Constants::LEVELS_COUNT, 24);
  EXPECT_EQ(Constants::levelsCOUNTTOAD, 5);
  // Both values are moved away from their defaults, so the checks pass only if reset restores
  // them. They are shared by the whole process, and the reset also keeps these values from
  // reaching later tests.
  Constants::CURRENT_LEVEL = 17;
  Constants::levelsForAD = -1;
  Constants::reset();
  EXPECT_EQ(Constants::CURRENT_LEVEL, 1);
  EXPECT_EQ(Constants::levelsForAD, 5);
}

}  // namespace
}  // namespace game
