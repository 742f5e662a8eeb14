/*
 * Downloads a web file into a temporary folder and hands its path, or an error message, to a
 * callback. An unusable address or file is reported before Fetch returns; otherwise the request
 * runs on the event loop, where one handler appends chunks and the other closes the file and calls
 * back. Both share the open file and the failure text, and the first failure recorded is the one
 * reported.
 */
#include "platform/Download.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

namespace daubery {

TDownloader::TDownloader(QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)), dir_(QDir::tempPath() + "/daubery-XXXXXX") {}

TDownloader::~TDownloader() = default;

bool TDownloader::IsRemote(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

void TDownloader::Fetch(const QUrl& url, std::function<void(const QString&, const QString&)> done) {
  if (!IsRemote(url) || !dir_.isValid()) {
    done(QString(),
         QCoreApplication::translate("daubery::TDownloader", "Cannot fetch \"%1\"").arg(url.toDisplayString()));
    return;
  }
  // Each fetch in a folder of its own, so that two files of one name do not meet.
  const QString folder = dir_.filePath(QString::number(++count_));
  QDir().mkpath(folder);
  QString name = QFileInfo(url.path()).fileName();
  // An address ending in a slash gives no name and is saved as "download"; ".profile" becomes
  // "download.profile", and ".." cannot name the parent folder.
  if (name.isEmpty() || name.startsWith('.')) name = "download" + name;
  auto file = std::make_shared<QFile>(folder + "/" + name);
  if (!file->open(QIODevice::WriteOnly)) {
    done(QString(), file->errorString());
    return;
  }
  QNetworkRequest request(url);
  // Redirects may go from http to https but not back.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setTransferTimeout(TimeoutMs);
  QNetworkReply* reply = network_->get(request);
  auto failure = std::make_shared<QString>();
  const qint64 limit = MaxBytes;
  connect(reply, &QNetworkReply::readyRead, this, [reply, file, failure, limit] {
    if (!failure->isEmpty()) return;
    const QByteArray chunk = reply->readAll();
    if (file->size() + chunk.size() > limit) {
      *failure = QCoreApplication::translate("daubery::TDownloader", "The file is larger than the program fetches");
      // The failure is set before abort, which emits finished at once: that handler would
      // otherwise report only a cancelled request.
      reply->abort();
      return;
    }
    if (file->write(chunk) != chunk.size()) {
      *failure = file->errorString();
      reply->abort();
    }
  });
  connect(reply, &QNetworkReply::finished, this, [reply, file, failure, done] {
    reply->deleteLater();
    if (failure->isEmpty() && reply->error() != QNetworkReply::NoError) *failure = reply->errorString();
    if (failure->isEmpty()) {
      const QByteArray rest = reply->readAll();
      if (file->write(rest) != rest.size()) *failure = file->errorString();
    }
    file->close();
    if (!failure->isEmpty()) {
      file->remove();
      done(QString(), *failure);
      return;
    }
    done(file->fileName(), QString());
  });
}

}  // namespace daubery
