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
  void Write(const QString& id, std::unique_ptr<ie::TIELayerStack> layers, const ie::TIOParams& params,
             const RecoveryPageInfo& info);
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

  // A copy of the stack that shares nothing with it, for writing on another thread.
  static std::unique_ptr<ie::TIELayerStack> Snapshot(const ie::TIELayerStack& stack);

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
