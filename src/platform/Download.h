#pragma once
// Remote files dropped on the window: fetched over HTTP(S) into a temporary folder of the
// program's own, without blocking the window, and handed on as local files.
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;

namespace daubery {

class TDownloader : public QObject {
 public:
  explicit TDownloader(QObject* parent = nullptr);
  ~TDownloader() override;

  // Whether the URL names a file this fetches (http and https).
  static bool IsRemote(const QUrl& url);

  // Starts fetching; `done` runs on the main thread with the local path, or with an empty path
  // and the reason when the server, the connection or the size limit refused it. The file keeps
  // the URL's file name and lives until the downloader goes.
  void Fetch(const QUrl& url, std::function<void(const QString& path, const QString& error)> done);

  // Files larger than this are not fetched.
  qint64 MaxBytes = qint64(1) << 30;
  // A fetch that makes no progress for this long fails.
  int TimeoutMs = 30000;

 private:
  QNetworkAccessManager* network_;
  QTemporaryDir dir_;
  int count_ = 0;
};

}  // namespace daubery
