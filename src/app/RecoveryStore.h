#pragma once
// Crash recovery files: copies of modified pages, written as layer files on a thread of their
// own into a folder of the running session, and removed again when the pages are saved, closed
// or dropped. A session that ends normally removes its folder; one that crashed or was killed
// leaves it, with its lock gone stale, and the next start offers what it holds.
#include <QLockFile>
#include <QMutex>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include "imaging/core/IOParams.h"
#include "imaging/layers/LayerStack.h"

namespace daubery {

struct RecoveryPageInfo {
  QString source;     // the page's file, empty for a new image or a capture
  QString caption;    // the page's tab text
  QString frameText;  // the frame's bottom text
  int order = 0;      // the page's index when it was written
};

struct RecoveredPage {
  QString layerFile;
  RecoveryPageInfo info;
};

// A page copied for writing on another thread. Taking it is all that is done on the window's
// thread: the layers' properties are cloned and their pixels copied on all cores into plain
// buffers; the layer stack is put together again on the writing thread.
class RecoverySnapshot {
 public:
  // The stack is left as it was (its bitmaps are set aside for a moment while the layers are
  // cloned without them).
  static RecoverySnapshot Take(ie::TIELayerStack& stack);
  // A stack of its own with the copied layers; the buffers are given up.
  std::unique_ptr<ie::TIELayerStack> Build();
  std::size_t Bytes() const;

 private:
  struct Pixels {
    int width = 0, height = 0;
    ie::TIEPixelFormat format = ie::ie24RGB;
    std::size_t size = 0;
    std::unique_ptr<std::uint8_t[]> data;
    std::vector<ie::TRGB> palette;
    bool modified = false, full = false;
    std::unique_ptr<Pixels> alpha;
  };
  static std::unique_ptr<Pixels> copyPixels(const ie::TIEBitmap& b);
  static ie::TIEBitmap makeBitmap(Pixels& p);

  std::vector<std::unique_ptr<ie::TIELayer>> layers_;
  std::vector<std::unique_ptr<Pixels>> pixels_;  // per layer; null for layers without a bitmap
  int current_ = 0;
};

class RecoveryStore {
 public:
  // `root` holds one folder per session; this session's is made and locked here. Throws
  // std::runtime_error when it cannot be made.
  explicit RecoveryStore(const QString& root);
  // Waits for writes in flight; the files stay (DiscardAll removes them).
  ~RecoveryStore();
  RecoveryStore(const RecoveryStore&) = delete;
  RecoveryStore& operator=(const RecoveryStore&) = delete;

  const QString& SessionFolder() const { return folder_; }
  QString LayerFileOf(const QString& id) const;

  // Queues writing a copy of a page; returns at once. Writes and removals run in the order
  // they were queued.
  void Write(const QString& id, RecoverySnapshot snapshot, const ie::TIOParams& params, const RecoveryPageInfo& info);
  void Remove(const QString& id);
  // A write of this page is queued or running.
  bool Busy(const QString& id) const;
  void WaitForWrites();
  // The last write that failed, with its reason; empty when none did.
  QString LastError() const;
  // Removes this session's folder with everything in it: the normal end of the session.
  void DiscardAll();

  // Pages kept by sessions that did not end normally, in their page order; those sessions'
  // folders are taken over until DropOrphans removes them.
  std::vector<RecoveredPage> FindOrphans();
  void DropOrphans();

 private:
  QString root_;
  QString folder_;
  std::unique_ptr<QLockFile> lock_;
  QThreadPool pool_;
  std::map<QString, std::shared_ptr<std::atomic<int>>> pending_;
  mutable QMutex errorMutex_;
  QString lastError_;
  std::vector<std::pair<QString, std::unique_ptr<QLockFile>>> orphans_;
};

}  // namespace daubery
