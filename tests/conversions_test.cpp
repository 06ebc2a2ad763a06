/*
 * Checks four conversions against tables of inputs and expected results: error text, application
 * title, key code and packed colour. Each test walks its whole table with non-fatal expectations,
 * so one wrong row does not hide the rest. The failing input is printed with the failure.
 */
#include <gtest/gtest.h>

#include <Qt>

#include "color_triple.h"
#include "error_box.h"
#include "virtual_key.h"

// The last character decides: a blank (32) and a comma (44) sort before the stop (46) and get
// nothing, a slash (47) and '7' (55) get one. Empty text stays empty.
TEST(ErrorBoxText, FullStopOnlyAfterCharactersSortingAfterIt) {
  const struct {
    const char* message;
    const char* shown;
  } cases[] = {
      {"Range check error", "Range check error."},
      {"Integer overflow", "Integer overflow."},
      {"Already ends.", "Already ends."},
      {"Ends with a blank ", "Ends with a blank "},
      {"Ends with a comma,", "Ends with a comma,"},  // ',' sorts before '.'
      {"Ends with a slash/", "Ends with a slash/."},
      {"Ends with 7", "Ends with 7."},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorBoxText(c.message), QString(c.shown)) << c.message;
}

// The first letter keeps its case, so "zelvra" stays lower while "ZELVRA.EXE" gives "Zelvra".
TEST(ApplicationTitle, FileNameUpToFirstStopWithLaterLettersLowered) {
  const struct {
    const char* path;
    const char* title;
  } cases[] = {
      {"/usr/bin/zelvra", "zelvra"},
      {"/opt/ZELVRA.EXE", "Zelvra"},
      {"/x/My.App.Exe", "My"},
      {"ZeLvRa", "Zelvra"},
      {"/x/.hidden", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ApplicationTitle(c.path), QString(c.title)) << c.path;
}

// A Cyrillic letter in either case gives the Latin key it shares: 0x0412 and 0x0432 both give 68,
// the D key. Keys outside the table give 0.
TEST(VirtualKey, LatinAndRussianLayoutLettersMapToTheirKeys) {
  const struct {
    int qtKey;
    int virtualKey;
  } cases[] = {
      {Qt::Key_Escape, 27}, {Qt::Key_D, 68}, {Qt::Key_U, 85}, {'d', 68},       {'u', 85},
      {0x0412, 68},         {0x0432, 68},    {0x0413, 85},    {0x0433, 85},    {0x0424, 'A'},
      {0x042F, 'Z'},        {0x0423, 'E'},   {Qt::Key_A, 65}, {Qt::Key_F1, 0}, {Qt::Key_Space, 0},
      {0x0401, 0},  // Ё sits on the key left of 1, not a letter key here
  };
  for (const auto& c : cases)
    EXPECT_EQ(VirtualKeyFromQtKey(c.qtKey), c.virtualKey) << std::hex << c.qtKey;
}

TEST(ColorToFloats, EachByteOver255) {
  const struct {
    int packed;
    TColorTriple expected;
  } cases[] = {
      {0x000000, {0.0f, 0.0f, 0.0f}}, {0xFFFFFF, {1.0f, 1.0f, 1.0f}},
      {0x0000FF, {1.0f, 0.0f, 0.0f}},                                  // red is the low byte
      {0xFF0000, {0.0f, 0.0f, 1.0f}}, {0x33CC66, {0.4f, 0.8f, 0.2f}},  // 102, 204, 51
  };
  for (const auto& c : cases) {
    const TColorTriple color = ColorToFloats(c.packed);
    // Exact comparison: 102 / 255 must round to the same float as 0.4f.
    EXPECT_EQ(color.r, c.expected.r) << std::hex << c.packed;
    EXPECT_EQ(color.g, c.expected.g) << std::hex << c.packed;
    EXPECT_EQ(color.b, c.expected.b) << std::hex << c.packed;
  }
}
