// One byte budget covers the undo lists of every document: the page holding the most gives up
// its oldest entries first, and the lists stay truthful.
#include <gtest/gtest.h>

#include <random>

#include "imaging/document/Document.h"

using namespace ie;

namespace {

// Noise packs to about its own size, so each snapshot costs what the image holds.
void noise(TIEBitmap& b, std::uint32_t seed) {
  std::mt19937 rng(seed);
  for (std::size_t i = 0; i < b.DataSize(); ++i) b.Data()[i] = std::uint8_t(rng());
}

struct Page {
  TIEDocument doc;
  Page(std::shared_ptr<TUndoBudget> budget, int side) : doc(std::move(budget)) {
    doc.LayersStack().Background().Allocate(side, side);
  }
  // A command: snapshot, then change every pixel.
  void step(const QString& caption, std::uint32_t seed) {
    doc.Proc().SaveUndo(caption);
    noise(*doc.IEBitmap(), seed);
  }
  std::size_t bytes() const { return doc.Proc().UndoMemoryBytes(); }
};

std::vector<QString> undoCaptions(const TImageProc& p) {
  std::vector<QString> c;
  for (int i = 0; i < p.UndoCount(); ++i) c.push_back(p.UndoCaptions(i));
  return c;
}

}  // namespace

TEST(UndoBudget, TwoPagesStayWithinTheBudgetAndTheLargerGivesFirst) {
  // About 30 KB per snapshot of the large page, 7.5 KB of the small one; room for some 6 large.
  auto budget = std::make_shared<TUndoBudget>(200 * 1024);
  Page large(budget, 100), small(budget, 50);
  EXPECT_EQ(budget->StoreCount(), 2);
  for (int i = 1; i <= 4; ++i) small.step("Small " + QString::number(i), 100 + i);
  for (int i = 1; i <= 20; ++i) {
    large.step("Large " + QString::number(i), i);
    EXPECT_LE(budget->UsedBytes(), budget->Bytes()) << "after large step " << i;
    // The entry just saved is always there.
    EXPECT_EQ(large.doc.Proc().UndoCaptions(0), "Large " + QString::number(i));
  }
  // The small page kept all its entries: the large one held more and gave its oldest.
  EXPECT_EQ(small.doc.Proc().UndoCount(), 4);
  const int kept = large.doc.Proc().UndoCount();
  EXPECT_LT(kept, 20);
  EXPECT_GE(kept, 3);
  const std::vector<QString> c = undoCaptions(large.doc.Proc());
  for (int i = 0; i < kept; ++i) EXPECT_EQ(c[i], "Large " + QString::number(20 - i));
  EXPECT_EQ(large.doc.Proc().UndoCaptions(kept), "");
  // Every entry that is listed can be undone, newest first.
  for (int i = 0; i < kept; ++i) large.doc.Proc().Undo();
  EXPECT_FALSE(large.doc.Proc().CanUndo());
  EXPECT_LE(budget->UsedBytes(), budget->Bytes());
}

TEST(UndoBudget, TheSmallerPageGivesOnceItHoldsMore) {
  auto budget = std::make_shared<TUndoBudget>(160 * 1024);
  Page a(budget, 100), b(budget, 60);
  for (int i = 1; i <= 3; ++i) a.step("A " + QString::number(i), i);
  // b grows past a: then its own oldest entries go, and a keeps what it has.
  for (int i = 1; i <= 30; ++i) b.step("B " + QString::number(i), 50 + i);
  EXPECT_LE(budget->UsedBytes(), budget->Bytes());
  EXPECT_GE(a.doc.Proc().UndoCount(), 1);
  EXPECT_LT(b.doc.Proc().UndoCount(), 30);
  EXPECT_EQ(b.doc.Proc().UndoCaptions(0), "B 30");
  EXPECT_GE(b.bytes() + 40 * 1024, a.bytes());
}

TEST(UndoBudget, UndoAndRedoUnderPressureKeepWhatTheNextStepNeeds) {
  // Room for barely two snapshots: Undo pushes the current state onto the redo list, which must
  // not push out the entry being restored.
  auto budget = std::make_shared<TUndoBudget>(70 * 1024);
  Page p(budget, 100);
  for (int i = 1; i <= 5; ++i) p.step("Step " + QString::number(i), i);
  const TIEBitmap last = *p.doc.IEBitmap();
  ASSERT_GE(p.doc.Proc().UndoCount(), 1);
  const QString newest = p.doc.Proc().UndoCaptions(0);
  p.doc.Proc().Undo();
  EXPECT_EQ(p.doc.Proc().RedoCaptions(0), newest);
  p.doc.Proc().Redo();
  EXPECT_TRUE(p.doc.IEBitmap()->SamePixels(last));
  EXPECT_EQ(p.doc.Proc().UndoCaptions(0), newest);
}

TEST(UndoBudget, ASnapshotLargerThanTheBudgetIsKeptAndLoweringDropsAtOnce) {
  auto budget = std::make_shared<TUndoBudget>(1024);
  Page p(budget, 100);
  p.step("Huge 1", 1);
  EXPECT_EQ(p.doc.Proc().UndoCount(), 1);
  p.step("Huge 2", 2);
  EXPECT_EQ(p.doc.Proc().UndoCount(), 1);
  EXPECT_EQ(p.doc.Proc().UndoCaptions(0), "Huge 2");

  budget->SetBytes(std::size_t(1) << 30);
  for (int i = 3; i <= 6; ++i) p.step("Huge " + QString::number(i), i);
  EXPECT_EQ(p.doc.Proc().UndoCount(), 5);
  budget->SetBytes(2 * p.doc.Proc().UndoStore().EntryBytes(0) + 8 * 1024);
  EXPECT_LE(budget->UsedBytes(), budget->Bytes());
  EXPECT_LT(p.doc.Proc().UndoCount(), 5);
  EXPECT_EQ(p.doc.Proc().UndoCaptions(0), "Huge 6");
}

TEST(UndoBudget, TheSharedBudgetDefaultsToAQuarterOfMemoryAndIsSettable) {
  const std::size_t d = DefaultUndoMemoryBudget();
  EXPECT_GT(d, std::size_t(16) << 20);
  const std::size_t was = UndoMemoryBudget();
  TIEDocument doc;
  EXPECT_EQ(&doc.Proc().UndoStore().Budget(), TUndoBudget::Shared().get());
  SetUndoMemoryBudget(12345);
  EXPECT_EQ(UndoMemoryBudget(), 12345u);
  SetUndoMemoryBudget(was);
}
