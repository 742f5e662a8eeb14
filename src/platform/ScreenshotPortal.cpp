/*
 * Takes a screenshot by an asynchronous D-Bus exchange and makes it look like one blocking call.
 * The method call only returns the path of a request object; the result comes later as a Response
 * signal on that path. A local event loop runs until the signal, a call error or the timer ends
 * it, and the receiver object carries the answer out of the loop. The file named in the answer is
 * then read into an image.
 */
#include "platform/ScreenshotPortal.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QEventLoop>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>

namespace daubery {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshot = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

// Receives the Response signal of one request.
class ResponseReceiver : public QObject {
  Q_OBJECT
 public:
  // Set only by the signal. It tells a real answer from a loop that ended by timeout or call
  // error, which leave the response at 2.
  bool answered = false;
  uint response = 2;
  QVariantMap results;
  QEventLoop* loop = nullptr;

 public slots:
  void onResponse(uint r, const QVariantMap& res) {
    answered = true;
    response = r;
    results = res;
    if (loop) loop->quit();
  }
};

// Where the portal puts the request object of a call with this token: the caller's unique bus
// name without its ':' and with '_' for '.'.
QString requestPath(const QDBusConnection& bus, const QString& token) {
  // The path can be worked out before the call is made: for sender ":1.42" and token "daubery7" it
  // ends in "/request/1_42/daubery7".
  QString sender = bus.baseService();
  if (sender.startsWith(QLatin1Char(':'))) sender.remove(0, 1);
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  return kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

// The arguments must match those in stopListening exactly, as Qt removes a connection only when
// service, path, interface, signal and slot are all the same.
bool listen(QDBusConnection& bus, const QString& path, ResponseReceiver* r) {
  return bus.connect(kService, path, kRequest, QStringLiteral("Response"), r, SLOT(onResponse(uint, QVariantMap)));
}

void stopListening(QDBusConnection& bus, const QString& path, ResponseReceiver* r) {
  bus.disconnect(kService, path, kRequest, QStringLiteral("Response"), r, SLOT(onResponse(uint, QVariantMap)));
}

PortalScreenshot failed(const QString& why) {
  PortalScreenshot s;
  s.status = PortalScreenshot::Status::Failed;
  s.error = why;
  return s;
}

}  // namespace

bool screenshotPortalAvailable(const QDBusConnection& bus) {
  if (!bus.isConnected()) return false;
  QDBusConnectionInterface* iface = bus.interface();
  if (!iface) return false;
  // A portal that is not running still counts when the bus can start it, since the first call to
  // it does so.
  if (iface->isServiceRegistered(kService).value()) return true;
  const QDBusReply<QStringList> activatable = iface->activatableServiceNames();
  return activatable.isValid() && activatable.value().contains(kService);
}

PortalScreenshot takePortalScreenshot(QDBusConnection bus, bool interactive, int timeoutMs) {
  if (!bus.isConnected())
    return failed(
        QCoreApplication::translate("daubery::ScreenshotPortal", "The desktop's message bus cannot be reached."));
  // The random number keeps this request's path apart from that of other requests by the same
  // program. Letters and digits alone keep the token valid as a part of an object path.
  const QString token = QStringLiteral("daubery%1").arg(QRandomGenerator::global()->generate());
  QString path = requestPath(bus, token);

  QEventLoop loop;
  ResponseReceiver receiver;
  receiver.loop = &loop;
  // Listening starts before the call, so that an answer that comes at once is not missed.
  listen(bus, path, &receiver);

  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kScreenshot, QStringLiteral("Screenshot"));
  QVariantMap options;
  options.insert(QStringLiteral("handle_token"), token);
  options.insert(QStringLiteral("interactive"), interactive);
  options.insert(QStringLiteral("modal"), true);
  call << QString() << options;

  QString callError;
  // This reply carries only the request's path, not the picture, so a successful reply does not
  // end the loop.
  QDBusPendingCallWatcher watcher(bus.asyncCall(call, timeoutMs));
  QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, [&](QDBusPendingCallWatcher* w) {
    const QDBusPendingReply<QDBusObjectPath> reply = *w;
    if (reply.isError()) {
      callError = reply.error().message();
      loop.quit();
      return;
    }
    // Older portals choose the request's path themselves.
    const QString given = reply.value().path();
    // Listening moves to the path the portal gave. `path` is changed along with it, so that the
    // stopListening after the loop removes the connection in force.
    if (!given.isEmpty() && given != path && !receiver.answered) {
      stopListening(bus, path, &receiver);
      path = given;
      listen(bus, path, &receiver);
    }
  });
  QTimer timeout;
  timeout.setSingleShot(true);
  // The timer covers the whole wait, including the time the user spends in the portal's dialog,
  // which the limit on the method call does not.
  QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
  timeout.start(timeoutMs);
  // quit() has no effect on a loop that is not running yet, so an answer already received must
  // skip exec, or the wait would last until the timeout. User input to the program's own windows
  // is held back meanwhile, but timers, repaints and bus messages still run, so other code can be
  // entered from here.
  if (!receiver.answered) loop.exec(QEventLoop::ExcludeUserInputEvents);
  stopListening(bus, path, &receiver);

  // An answer that did arrive counts more than an error of the call.
  if (!callError.isEmpty() && !receiver.answered)
    return failed(
        QCoreApplication::translate("daubery::ScreenshotPortal", "The desktop portal could not take a screenshot: %1")
            .arg(callError));
  if (!receiver.answered)
    return failed(QCoreApplication::translate("daubery::ScreenshotPortal",
                                              "The desktop portal did not answer the screenshot request."));
  // Response 0 is success and 1 is the user's cancel, which is reported apart so that no error
  // need be shown. Other values are failures.
  if (receiver.response == 1) {
    PortalScreenshot s;
    s.status = PortalScreenshot::Status::Cancelled;
    return s;
  }
  if (receiver.response != 0)
    return failed(
        QCoreApplication::translate("daubery::ScreenshotPortal", "The desktop portal did not take the screenshot."));
  const QUrl uri(receiver.results.value(QStringLiteral("uri")).toString());
  const QString file = uri.isLocalFile() ? uri.toLocalFile() : QString();
  if (file.isEmpty())
    return failed(QCoreApplication::translate("daubery::ScreenshotPortal",
                                              "The desktop portal gave no file for the screenshot."));
  QImageReader reader(file);
  PortalScreenshot s;
  s.image = reader.read();
  if (s.image.isNull())
    return failed(QCoreApplication::translate("daubery::ScreenshotPortal", "The screenshot \"%1\" cannot be read: %2")
                      .arg(file, reader.errorString()));
  s.status = PortalScreenshot::Status::Taken;
  return s;
}

}  // namespace daubery

#include "ScreenshotPortal.moc"
