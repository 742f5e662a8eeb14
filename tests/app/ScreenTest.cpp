// The window's columns: designed widths in a window of the designed width, narrower ones in a
// narrow window so that the pages keep their room.
#include <QGroupBox>
#include <QSplitter>

#include "AppFixture.h"

using namespace daubery;
using namespace daubery::test;

namespace {

TEST(ColumnWidths, DesignedWhereThereIsRoomNarrowerElsewhere) {
  const struct {
    int window;
    int column, strip;
  } cases[] = {
      {2560, 659, 185}, {1511, 659, 185}, {1510, 658, 185}, {1200, 348, 185},
      {1100, 248, 185}, {900, 233, 0},    {760, 190, 0},    {400, 100, 0},
  };
  for (const auto& c : cases) {
    const auto [column, strip] = TForm1::ColumnWidths(c.window);
    EXPECT_EQ(column, c.column) << c.window;
    EXPECT_EQ(strip, c.strip) << c.window;
  }
}

class ScreenTest : public AppTest {};

TEST_F(ScreenTest, TheDesignedWindowHasTheDesignedColumnsAndTheUserMovesTheBorders) {
  EXPECT_EQ(form->Props().Panel1->width(), 659);
  EXPECT_EQ(form->Frames().cxGroupBox5->width(), 185);
  // The frame strip folds away and comes back; the pages never fold.
  form->Shell().Splitter1->setSizes({659, 0, 1511 - 659});
  EXPECT_EQ(form->Frames().cxGroupBox5->width(), 0);
  form->Shell().Splitter1->setSizes({400, 185, 900});
  EXPECT_EQ(form->Props().Panel1->width(), 400);
  EXPECT_FALSE(form->Shell().Splitter1->isCollapsible(2));
}

}  // namespace
