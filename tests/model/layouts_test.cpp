/*
 * Tests the table of panel layouts: the header template written for each layout, how a header is
 * matched back to its layout, and the key positions and hit tests on the panel picture. Layouts 0
 * to 5 belong to the M305 family and 6 up to kLayoutCount belong to the M705 family. A header's
 * key map sits at bytes 24 to 71, in four-byte groups, one group per key. Templates, recognition
 * and the in-use check all read that map.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "model/header_templates.h"
#include "model/layouts.h"
#include "support/byte_expectations.h"

namespace qf40 {
namespace {

// Parses whitespace-separated hex bytes into a record. The at() call throws if the text has more
// bytes than a record holds. The closing check catches text that is too short.
KeyRecord FromHex(const std::string& hex) {
  KeyRecord r{};
  std::istringstream in(hex);
  unsigned value = 0;
  std::size_t i = 0;
  while (in >> std::hex >> value) r.at(i++) = static_cast<std::uint8_t>(value);
  EXPECT_EQ(i, kRecordSize) << "fixture length";
  return r;
}

// Header template of the 2 x 3 M305 layout, written out from the description byte by byte.
const char* const kTemplate2 =
    "01 00 3F 58 00 01 00 FF 0A 4B 56 58 20 43 2D 4D 33 30 35 00 4B 56 58 2D "
    "2C B4 74 D4 2C 70 74 90 2C 2C 74 4C 8C B4 D4 D4 8C 70 D4 90 8C 2C D4 4C "
    "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF "
    "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF "
    "14 0A 04 0A 2C 00 00 00 00 00 FF FF 00 01 01 FF 01 01 4B 56 58 33 30 35 "
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";

TEST(HeaderTemplate, Layout2ByteForByte) {
  EXPECT_TRUE(test_support::SameBytes(HeaderTemplate(2), FromHex(kTemplate2)));
}

// Every template is compared with layout 2's. Only the model byte and the key map at 24..71 may
// differ. The model byte is 0 for the M305 layouts 0 to 5 and 1 for the rest, and the map has one
// filled group per key.
TEST(HeaderTemplate, TemplatesDifferOnlyInModelByteAndKeyMap) {
  const KeyRecord reference = HeaderTemplate(2);
  for (int layout = 0; layout < kLayoutCount; ++layout) {
    const KeyRecord t = HeaderTemplate(layout);
    for (std::size_t b = 0; b < kRecordSize; ++b) {
      if (b == header::kModelByte || (b >= 24 && b < 72)) continue;
      EXPECT_EQ(t[b], reference[b]) << "layout " << layout << " byte " << b;
    }
    EXPECT_EQ(t[header::kModelByte], layout <= 5 ? 0 : 1) << layout;
    EXPECT_EQ(CountKeyMapGroups(t), Layout(layout).keyCount) << layout;
  }
}

TEST(HeaderTemplate, SameGridSameMapInBothFamilies) {
  // Each pair is an M305 layout and the M705 layout with the same grid. Their key maps must be
  // equal byte for byte.
  const std::pair<int, int> sameGrid[] = {{0, 7}, {1, 8}, {2, 10}, {3, 11}, {4, 12}, {5, 13}};
  for (auto [m305, m705] : sameGrid) {
    const KeyRecord a = HeaderTemplate(m305);
    const KeyRecord b = HeaderTemplate(m705);
    EXPECT_TRUE(std::equal(a.begin() + 24, a.begin() + 72, b.begin() + 24)) << m305;
  }
  // Layout 6 has one key, so only the first four-byte group is filled and the second group starts
  // at byte 28 with 0xFF.
  const KeyRecord oneKey = HeaderTemplate(6);
  EXPECT_EQ(oneKey[24], 0x3C);
  EXPECT_EQ(oneKey[27], 0xC4);
  EXPECT_EQ(oneKey[28], 0xFF);
  const KeyRecord twelve = HeaderTemplate(5);
  EXPECT_EQ(twelve[68], 0xAC);
  EXPECT_EQ(twelve[71], 0x44);
}

TEST(RecognizeLayout, EveryTemplateIsRecognisedAsItsOwnLayout) {
  for (int layout = 0; layout < kLayoutCount; ++layout) {
    EXPECT_EQ(RecognizeLayout(HeaderTemplate(layout)), layout);
  }
}

TEST(RecognizeLayout, GroupCountAndModelByte) {
  struct Case {
    int groups;
    int modelByte;
    std::optional<int> layout;
  } cases[] = {
      {1, 5, 6},   {4, 5, 9},  {2, 5, std::nullopt}, {5, 0, std::nullopt}, {0, 0, std::nullopt},
      {12, 1, 13}, {12, 0, 5}, {9, 1, 12},           {7, 0, std::nullopt}, {3, 1, 8},
  };
  // A group counts as used when any of its four bytes differs from 0xFF; each group here gets one
  // such byte at its last offset. A nonzero model byte, 5 as well as 1, selects the M705 family.
  // Group counts that no layout of that family has, such as 2, 5, 7 or 0, give no layout.
  for (const auto& c : cases) {
    KeyRecord h{};
    h.fill(0xFF);
    for (int g = 0; g < c.groups; ++g) h[24 + 4 * g + 3] = 0x10;  // one non-FF byte per group
    h[header::kModelByte] = static_cast<std::uint8_t>(c.modelByte);
    EXPECT_EQ(RecognizeLayout(h), c.layout) << c.groups << " groups, model " << c.modelByte;
  }
}

// Blank key maps are the headers of a project before its layout: start-up (0xFF) and cleared (0).
TEST(HeaderHasKeyMap, EveryTemplateHasOneBlankHeadersNot) {
  for (int layout = 0; layout < kLayoutCount; ++layout) {
    EXPECT_TRUE(HeaderHasKeyMap(HeaderTemplate(layout))) << layout;
  }
  // A map filled wholly with 0x00 or wholly with 0xFF counts as blank. Setting just byte 47, the
  // last byte of the map, is enough to count as a key map.
  for (const int blank : {0x00, 0xFF}) {
    KeyRecord h{};
    h.fill(static_cast<std::uint8_t>(blank));
    EXPECT_FALSE(HeaderHasKeyMap(h)) << blank;
    h[header::kKeyMap + 47] = 0x10;  // one byte of the last group
    EXPECT_TRUE(HeaderHasKeyMap(h)) << blank;
  }
  // The first two groups are 0xFF and the rest 0x00. Mixed blank groups still count as no key map.
  KeyRecord mixed{};  // groups blank each in their own way
  mixed.fill(0x00);
  std::fill_n(mixed.begin() + header::kKeyMap, 8, 0xFF);
  EXPECT_FALSE(HeaderHasKeyMap(mixed));
}

TEST(KeyPositions, RowsOfTheLayoutTable) {
  // Keys run down each column: key 3 is the bottom of the first column at y 105, and key 4 tops
  // the next column at x 35.
  const KeyPositions p5 = PositionsOf(5);  // 3 x 4, four rows
  EXPECT_EQ(p5.x[3], 0);
  EXPECT_EQ(p5.y[3], 105);
  EXPECT_EQ(p5.x[4], 35);
  EXPECT_EQ(p5.y[4], 0);
  EXPECT_EQ(p5.x[11], 70);
  const KeyPositions p7 = PositionsOf(7);
  EXPECT_EQ(p7.y[1], 13 + 60);
  EXPECT_EQ(p7.keyWidth, 105);
  EXPECT_EQ(p7.keyCount, 2);
  // Layout 0 has two keys, but its table row holds three positions; keys 2 and 3 are listed to pin
  // those entries.
  const KeyPositions p0 = PositionsOf(0);  // three "rows" although two keys
  EXPECT_EQ(p0.x[2], 3);
  EXPECT_EQ(p0.x[3], 54);
}

TEST(KeyPositions, EveryKeyLiesInsideItsPicture) {
  for (int layout = 0; layout < kLayoutCount; ++layout) {
    const auto& info = Layout(layout);
    const KeyPositions p = PositionsOf(layout);
    const PictureGeometry picture = PictureOf(info.model);
    for (int i = 0; i < p.keyCount; ++i) {
      // Positions are relative to the picture's origin, so origin plus position plus key size must
      // stay within the picture's width and height.
      EXPECT_LE(p.x[i] + picture.originX + p.keyWidth, picture.width) << layout << "/" << i;
      EXPECT_LE(p.y[i] + picture.originY + p.keyHeight, picture.height) << layout << "/" << i;
    }
  }
}

TEST(HitTest, EdgesAreInsideAndLowerKeysWin) {
  const KeyPositions p = PositionsOf(2);  // M305: origin (42, 77), keys 42 x 32
  // a and b are the picture coordinates of key 0's top-left corner.
  const int a = p.x[0] + 42;
  const int b = p.y[0] + 77;
  EXPECT_EQ(HitTest(p, PanelModel::M305, a, b), 0);
  // Both edges are inclusive: the far corner a + 42, b + 32 still hits. One pixel before the left
  // edge misses, and so does a point past the bottom edge.
  EXPECT_EQ(HitTest(p, PanelModel::M305, a + 42, b + 32), 0);
  EXPECT_EQ(HitTest(p, PanelModel::M305, a - 1, b), std::nullopt);
  EXPECT_EQ(HitTest(p, PanelModel::M305, a, b + 33), std::nullopt);
  EXPECT_EQ(HitTest(p, PanelModel::M305, p.x[4] + 42 + 1, p.y[4] + 77 + 1), 4);

  // When two keys share a rectangle, the lower index wins. Empty positions, as before any layout,
  // hit nothing.
  KeyPositions overlapping = p;
  overlapping.x[1] = p.x[0];
  overlapping.y[1] = p.y[0];
  EXPECT_EQ(HitTest(overlapping, PanelModel::M305, a + 5, b + 5), 0);
  EXPECT_EQ(HitTest(KeyPositions{}, PanelModel::M305, 0, 0), std::nullopt) << "no layout yet";

  const KeyPositions m705 = PositionsOf(9);
  // M705 pictures use their own origin offsets of 52 and 42.
  EXPECT_EQ(HitTest(m705, PanelModel::M705, m705.x[3] + 52, m705.y[3] + 42), 3);
}

TEST(SelectionMarker, OverTheKeyOrOutOfView) {
  const KeyPositions p = PositionsOf(12);  // nine keys
  // The marker sits at the key's position offset by 503, 78.
  EXPECT_EQ(SelectionMarkerPlace(p, 0).x, 503 + p.x[0]);
  EXPECT_EQ(SelectionMarkerPlace(p, 0).y, 78 + p.y[0]);
  EXPECT_EQ(SelectionMarkerPlace(p, 8).x, 503 + p.x[8]);
  // Any key index outside the layout's nine, negative or past the table, moves the marker to 1503,
  // 1078: 1000 further on both axes, out of view.
  for (int key : {9, 11, 12, 40, -1}) {
    EXPECT_EQ(SelectionMarkerPlace(p, key).x, 1503) << key;
    EXPECT_EQ(SelectionMarkerPlace(p, key).y, 1078) << key;
  }
}

// Only keys in use beyond the layout's keys count; link keys (13 and up) belong to no layout.
TEST(KeysInUseOutside, KeypadKeysBeyondTheLayout) {
  // Slots 12 and 40 are link keys and must never be reported. Slots are zero-based, while the case
  // comments name keys from 1.
  KeyTable table;
  for (int slot : {0, 2, 7, 11, 12, 40}) table.at(slot, field::kInUse) = 1;
  struct Case {
    int layout;
    std::vector<int> outside;
  };
  const Case cases[] = {
      {5, {}},          // M305 3 x 4: all twelve fit
      {2, {7, 11}},     // M305 2 x 3: keys 8 and 12
      {0, {2, 7, 11}},  // M305 1 x 2
      {6, {2, 7, 11}},  // M705 1 x 1: key 1 fits
      {13, {}},         // M705 3 x 4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    EXPECT_EQ(KeysInUseOutside(table, c.layout), c.outside);
  }
}

}  // namespace
}  // namespace qf40
