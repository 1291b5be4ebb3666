// Storing a key with the store button: the count check, and the bytes written in both modes.
#include "app/PanelData.h"

namespace test {
namespace {

// Compared exactly against the text of the refusal box.
const QString kCountError = QStringLiteral("總位元組數錯誤，請輸入正確的數值");

class StoreKeyTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    NewProject(2);
  }
  void SetCells(std::initializer_list<std::pair<int, const char*>> cells) {
    for (const auto& [cell, text] : cells) DataCell(cell)->setText(QString::fromUtf8(text));
  }
  // Data cell n sits at record offset 8 + n, so cell 0 is byte 8 and cell 99 is byte 107.
  std::uint8_t DataByte(int slot, int cell) {
    return Byte(slot, 8 + static_cast<std::size_t>(cell));
  }
};

TEST_F(StoreKeyTest, CountAboveItsMaximumIsRefusedAndNothingChanges) {
  struct Case {
    int cell;
    const char* text;
    bool refused;
  };
  // Cells 0, 48 and 66 hold counts. Cell 0 takes up to 2D (2E and FF are refused), and cells 48
  // and 66 take up to F (10 is refused). Text that cannot be read, such as G1, is not refused,
  // while 10X in cell 48 is.
  const Case cases[] = {
      {0, "2E", true},  {48, "10", true}, {66, "10", true}, {0, "FF", true},   {0, "2D", false},
      {0, "G1", false}, {0, "9", false},  {48, "F", false}, {66, "0F", false}, {48, "10X", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in cell " + std::to_string(c.cell));
    // A changed session makes the new-project item ask first, and the queued No answers that
    // question.
    if (session().Changed()) dialogs.AnswerChoice(app::Dialogs::Answer::No);
    Trigger("N2x31");  // a fresh project for every case
    dialogs.Reset();
    DataCell(c.cell)->setText(QString::fromLatin1(c.text));
    // A snapshot of the whole table, so the test can show that a refused store writes nothing.
    const qf40::KeyTable before = session().Table();
    if (c.refused) dialogs.ExpectMessage();
    Store();
    if (c.refused) {
      ASSERT_EQ(dialogs.calls().size(), 1u);
      EXPECT_EQ(dialogs.calls()[0].title, QStringLiteral("錯誤"));
      EXPECT_EQ(dialogs.calls()[0].text, kCountError);
      EXPECT_EQ(dialogs.calls()[0].icon, app::Dialogs::Icon::Error);
      EXPECT_TRUE(session().Table() == before);
      EXPECT_FALSE(session().Changed());
      EXPECT_EQ(DataCell(c.cell)->text(), QString::fromLatin1(c.text)) << "the text stays";
    } else {
      EXPECT_TRUE(dialogs.calls().empty());
      // Byte 0 of the record becomes 1 once the key is stored.
      EXPECT_EQ(Byte(0, 0), 1);
      EXPECT_TRUE(session().Changed());
    }
    dialogs.Reset();
  }
}

TEST_F(StoreKeyTest, HexModeBytes) {
  ClickName(1);  // key 2, prepared; showing it fills the fields that follow
  SetCells({{0, "03"},
            {1, "7"},
            {2, "ABC"},
            {3, "G0"},
            {5, "ab"},
            {48, "9"},
            {65, "300"},
            {83, "x"},
            {84, "12"},
            {94, "-1"},
            {87, "256"},
            {99, "5"}});
  List(8)->setCurrentIndex(3);  // 4800
  List(5)->setCurrentIndex(1);  // odd
  List(6)->setCurrentIndex(1);  // 7 bits
  List(7)->setCurrentIndex(0);  // 2 bits
  List(2)->setCurrentIndex(5);
  List(3)->setCurrentIndex(22);  // 125 ms
  Box(1)->setChecked(true);
  Edit(183)->setText(QStringLiteral("7"));
  Edit(184)->setText(QStringLiteral("x"));
  Edit(185)->setText(QStringLiteral("300"));
  Store();

  // In key 2's header, byte 0 marks it stored and byte 2 is its slot index. Byte 5 is the
  // send-mode code (item 22 gives 26), byte 6 is the option of box 1 (3), and the name "OK" starts
  // at offset 114, ending with 0.
  const Record r = RecordOf(1);
  EXPECT_EQ(r[0], 1);
  EXPECT_EQ(r[2], 1) << "slot index";
  EXPECT_EQ(r[3], 0x36);
  EXPECT_EQ(r[4], 5);
  EXPECT_EQ(r[5], 26);
  EXPECT_EQ(r[6], 3);
  EXPECT_EQ(r[7], 0xFF);
  EXPECT_EQ(r[111], 0xFF);
  EXPECT_EQ(r[114], 'O');
  EXPECT_EQ(r[115], 'K');
  EXPECT_EQ(r[116], 0);
  struct Cell {
    int cell;
    std::uint8_t byte;
  };
  // Cells of hexadecimal mode hold their letters in upper case, so "ab" is AB.
  const Cell cells[] = {{0, 0x03},  {1, 0x07},  {2, 0xAB},  {3, 0xF0},  {4, 0xFF}, {5, 0xAB},
                        {48, 0x09}, {49, 0xFF}, {65, 44},   {83, 0xFF}, {84, 12},  {94, 0xFF},
                        {87, 0},    {99, 5},    {66, 0xFF}, {46, 0xFF}};
  // Empty cells within a count store 0xFF. Cells 65, 84, 87 and 99 read decimal and keep the low
  // byte: 300 gives 300 − 256 = 44, and 256 gives 0. Text such as x or −1 gives 0xFF.
  for (const Cell& c : cells) EXPECT_EQ(DataByte(1, c.cell), c.byte) << "cell " << c.cell;

  // The global numbers go into every record, the header included.
  for (int slot = 0; slot < 64; ++slot) {
    // Edit183's 7 lands at bytes 1 and 108, Edit184's x gives 255 at 109 and 112, and Edit185's
    // 300 gives 44 at 110 and 113, in each of the 64 records.
    EXPECT_EQ(Byte(slot, 1), 7) << slot;
    EXPECT_EQ(Byte(slot, 108), 7) << slot;
    EXPECT_EQ(Byte(slot, 109), 255) << slot;
    EXPECT_EQ(Byte(slot, 112), 255) << slot;
    EXPECT_EQ(Byte(slot, 110), 44) << slot;
    EXPECT_EQ(Byte(slot, 113), 44) << slot;
  }

  // Shown again: counted empties read "FF", and the name cell says "OK".
  EXPECT_EQ(DataCell(3)->text(), QStringLiteral("F0"));
  EXPECT_EQ(DataCell(4)->text(), QString()) << "cell 4 lies beyond the count of 3";
  EXPECT_EQ(DataCell(49)->text(), QStringLiteral("FF"));
  EXPECT_EQ(DataCell(65)->text(), QStringLiteral("44"));
  EXPECT_EQ(NameCell(1)->text(), QStringLiteral("OK"));
  // Byte 3 of the record is shown again in Edit98, as "36".
  EXPECT_EQ(Edit(98)->text(), QStringLiteral("36"));
  EXPECT_TRUE(session().Changed());
}

TEST_F(StoreKeyTest, ListsAndBoxesGiveTheirCodes) {
  struct Case {
    int sendModeItem;
    std::array<bool, 5> boxes;
    int readStepItem;
    std::uint8_t sendMode, option, readStep;
  };
  // Send-mode codes are not always the item index: 22 gives 26, 57 gives 201, and no item gives
  // 0xFF. Boxes 1 to 5 give options 3, 1, 2, 4 and 5, and 0 with none checked. With boxes 1 and 4
  // both checked, the option is 4. Read-step item 3 or no item gives 0xFF. Every case overwrites
  // key 1's record.
  const Case cases[] = {
      {0, {}, 3, 0, 0, 0xFF},
      {1, {true, false, false, false, false}, 3, 1, 3, 0xFF},
      {21, {false, true, false, false, false}, 3, 21, 1, 0xFF},
      {22, {false, false, true, false, false}, 3, 26, 2, 0xFF},
      {57, {false, false, false, true, false}, 9, 201, 4, 9},
      {-1, {false, false, false, false, true}, -1, 0xFF, 5, 0xFF},
      {2, {true, false, false, true, false}, 255, 2, 4, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sendModeItem);
    List(3)->setCurrentIndex(c.sendModeItem);
    List(4)->setCurrentIndex(c.readStepItem);
    for (int box = 0; box < 5; ++box) Box(box + 1)->setChecked(c.boxes[box]);
    Store();
    EXPECT_EQ(Byte(0, 5), c.sendMode);
    EXPECT_EQ(Byte(0, 6), c.option);
    EXPECT_EQ(Byte(0, 7), c.readStep);
  }
}

// A name the user gave survives later stores; "OK" names only a key stored for the first time.
TEST_F(StoreKeyTest, StoreKeepsARenamedName) {
  Store();
  EXPECT_EQ(NameCell(0)->text(), QStringLiteral("OK"));
  RightClickAndChoose(0, "N12");
  NameCell(0)->setText(QStringLiteral("ABCDE"));
  QTest::keyClick(NameCell(0), Qt::Key_Return);
  // The name starts at offset 114, so its fifth letter lands at 118. Return writes the name right
  // away, before any store.
  EXPECT_EQ(Byte(0, 118), 'E');
  DataCell(1)->setText(QStringLiteral("41"));
  Store();
  const Record r = RecordOf(0);
  // A 0 follows the five letters, at offset 119.
  const std::uint8_t expected[] = {'A', 'B', 'C', 'D', 'E', 0};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(r[114 + i], expected[i]) << i;
  EXPECT_EQ(NameCell(0)->text(), QStringLiteral("ABCDE"));
  EXPECT_EQ(r[8 + 1], 0x41) << "the store itself went through";
}

// Enter in a name cell shows what the record holds: a name cut to 99 bytes shows cut.
TEST_F(StoreKeyTest, RenameShowsTheNameAsStored) {
  Store();
  RightClickAndChoose(0, "N12");
  NameCell(0)->setText(QString(120, QLatin1Char('n')));
  QTest::keyClick(NameCell(0), Qt::Key_Return);
  // Only 99 of the 120 letters are kept, and the cell shows the cut name.
  EXPECT_EQ(NameCell(0)->text(), QString(99, QLatin1Char('n')));
}

TEST_F(StoreKeyTest, EnterOnAFocusedButtonPressesIt) {
  DataCell(1)->setText(QStringLiteral("41"));
  Button(1)->setFocus();
  QTest::keyClick(Button(1), Qt::Key_Return);
  EXPECT_EQ(Byte(0, 0), 1) << "Enter on 儲存 stores";
  EXPECT_TRUE(session().Changed());
  Button(2)->setFocus();
  QTest::keyClick(Button(2), Qt::Key_Enter);
  // Keypad Enter on the clear button sets byte 0 back to 0.
  EXPECT_EQ(Byte(0, 0), 0) << "Enter on 清除 clears";
}

TEST_F(StoreKeyTest, AsciiModeBytes) {
  // The mode is switched before the new project is made.
  Trigger("ASCII1");
  NewProject(2);
  // In ASCII mode these three values go into the stored record's bytes 1, 112 and 113 as plain
  // numbers. That record's bytes 108 to 110 become 0xFF, while other records keep their copies.
  Edit(183)->setText(QStringLiteral("3"));
  Edit(184)->setText(QStringLiteral("4"));
  Edit(185)->setText(QStringLiteral("5"));
  SetCells({{0, "Enter"},
            {1, " Space"},
            {2, "Space"},
            {3, "a"},
            {5, "FF"},
            {6, "F5"},
            {7, "Crtl"},
            {48, "\x02"},
            {84, "A"},
            {65, "←"}});
  // A count cell holds the byte it stores: "Enter" is 13 bytes, "3" would be 0x33, 51.
  Store();
  EXPECT_EQ(DataByte(0, 0), 13);
  // A control character in the count cell stores its own code, 0x0F.
  DataCell(0)->setText(QStringLiteral("\x0F"));
  Store();

  struct Cell {
    int cell;
    std::uint8_t byte;
  };
  // Key names map to codes: " Space" gives 32, "F5" 116, "Crtl" 17 and "←" 37. "Space" without the
  // leading space, and "FF", give 0xFF. Single characters store their code, so "a" gives 0x61.
  const Cell cells[] = {{0, 0x0F}, {1, 32}, {2, 0xFF},  {3, 0x61},  {4, 0xFF}, {5, 0xFF},
                        {6, 116},  {7, 17}, {48, 0x02}, {84, 0x41}, {65, 37}};
  for (const Cell& c : cells) EXPECT_EQ(DataByte(0, c.cell), c.byte) << "cell " << c.cell;
  EXPECT_EQ(Byte(0, 108), 0xFF);
  EXPECT_EQ(Byte(0, 109), 0xFF);
  EXPECT_EQ(Byte(0, 110), 0xFF);
  EXPECT_EQ(Byte(0, 1), 3);
  EXPECT_EQ(Byte(0, 112), 4);
  EXPECT_EQ(Byte(0, 113), 5);
  EXPECT_EQ(Byte(1, 108), 3) << "only the stored record loses its copies";
  EXPECT_EQ(Byte(63, 110), 5);

  // Shown again in ASCII: names for key codes, characters for the rest.
  EXPECT_EQ(DataCell(1)->text(), QStringLiteral(" Space"));
  EXPECT_EQ(DataCell(6)->text(), QStringLiteral("F5"));
  EXPECT_EQ(DataCell(84)->text(), QStringLiteral("A"));
  EXPECT_EQ(DataCell(65)->text(), QStringLiteral("←"));
}

}  // namespace
}  // namespace test
