// Dropped on the window: remote files are fetched and then open, image data becomes a page.
#include <QBuffer>
#include <QDropEvent>
#include <QMimeData>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

#include "AppFixture.h"

using namespace daubery;
using namespace daubery::test;
using namespace ie;

namespace {

// A web server on the loopback that answers every request with one fixed response.
class OneAnswerServer : public QTcpServer {
 public:
  // The response is sent byte for byte, so it must hold the status line, the headers, the blank
  // line and the body.
  explicit OneAnswerServer(QByteArray response) : response_(std::move(response)) {
    connect(this, &QTcpServer::newConnection, this, [this] {
      // One newConnection signal may stand for several waiting sockets, so the queue is emptied.
      while (QTcpSocket* s = nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
          // A request may arrive in pieces; nothing is answered until the blank line that ends the
          // headers has been seen.
          request_ += s->readAll();
          if (!request_.contains("\r\n\r\n")) return;
          s->write(response_);
          // Closes only after the bytes queued by write() have gone out.
          s->disconnectFromHost();
        });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
    // No port is given, so the system picks a free one; url() reads it back through serverPort().
    listen(QHostAddress::LocalHost);
  }
  QUrl url(const QString& path) const { return QUrl(QString("http://127.0.0.1:%1%2").arg(serverPort()).arg(path)); }

 private:
  QByteArray response_;
  QByteArray request_;
};

QByteArray pngBytes(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(QColor(20, 90, 160));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return bytes;
}

class DropTest : public AppTest {
 protected:
  // Sends the enter event and, as in a real drag, the drop only if the enter was accepted. True
  // means that the window took the drop, not that a page is already open.
  bool drop(QMimeData& mime) {
    const QPoint at(300, 300);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent d(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &d);
    return d.isAccepted();
  }
  int pages() { return form->Docs().PageControl1->count(); }
};

TEST_F(DropTest, ARemoteFileIsFetchedAndOpens) {
  const QByteArray png = pngBytes(14, 9);
  OneAnswerServer server("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                         QByteArray::number(png.size()) + "\r\nConnection: close\r\n\r\n" + png);
  ASSERT_TRUE(server.isListening());
  QMimeData mime;
  mime.setUrls({server.url("/pictures/sky.png")});
  ASSERT_TRUE(drop(mime));
  // Server and window share this thread, so the wait must keep the event loop running for the
  // fetch to proceed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return pages() == 1; }, 10000));
  EXPECT_EQ(form->Docs().PageControl1->tabText(0), "sky.png");
  EXPECT_EQ(view()->IEBitmap()->Width(), 14);
  EXPECT_TRUE(fake->notifications.empty());
}

TEST_F(DropTest, AFileTheServerRefusesGetsTheOpenError) {
  OneAnswerServer server("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  ASSERT_TRUE(server.isListening());
  QMimeData mime;
  mime.setUrls({server.url("/gone.png")});
  // The drop is accepted before the server has answered; the 404 shows up later, as a
  // notification.
  ASSERT_TRUE(drop(mime));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !fake->notifications.empty(); }, 10000));
  EXPECT_EQ(fake->notifications[0].title, "Error Opening Image");
  EXPECT_EQ(pages(), 0);
}

TEST_F(DropTest, ImageDataBecomesANewPage) {
  QImage img(7, 5, QImage::Format_ARGB32);
  // Alpha 128 makes the comparison below also cover partial transparency.
  img.fill(QColor(200, 10, 10, 128));
  QMimeData mime;
  mime.setImageData(img);
  ASSERT_TRUE(drop(mime));
  ASSERT_EQ(pages(), 1);
  EXPECT_EQ(form->Docs().PageControl1->tabText(0), "Dropped Image");
  // QImage equality includes the pixel format, hence the conversion.
  EXPECT_EQ(view()->IEBitmap()->ToQImage().convertToFormat(QImage::Format_ARGB32), img);
}

}  // namespace
