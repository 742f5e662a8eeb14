/*
 * Starts a dbus-daemon of its own from a configuration written to a temporary directory, and reads
 * the bus address from the daemon's output. Any failure on the way leaves the address empty, so
 * callers check ok() before asking for a connection. client() and daemonSide() are two separate
 * connections, which lets one process play both the program and the service it talks to.
 */
#pragma once
// A private message bus for one test, started and stopped by the test.
#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace daubery::test {

class PrivateBus {
 public:
  PrivateBus() {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) return;
    QFile conf(dir_.filePath("bus.conf"));
    if (!conf.open(QIODevice::WriteOnly)) return;
    conf.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                              "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                              "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                              "<auth>EXTERNAL</auth><policy context=\"default\">"
                              "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                              "<allow own=\"*\"/></policy></busconfig>\n")
                   .arg(dir_.path())
                   .toUtf8());
    conf.close();
    // --nofork keeps the daemon a direct child, so that terminate() reaches it; --print-address=1
    // writes the address to standard output.
    process_.start(daemon, {QStringLiteral("--config-file=") + conf.fileName(), QStringLiteral("--nofork"),
                            QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!process_.waitForStarted(5000)) return;
    // Waits for a whole line, since the address may arrive in pieces. The loop also ends when
    // nothing comes for 5 seconds or the daemon exits.
    while (!process_.canReadLine() && process_.waitForReadyRead(5000)) {
    }
    address_ = QString::fromUtf8(process_.readLine()).trimmed();
  }
  ~PrivateBus() {
    // Qt keeps connections by name. Without this, the next PrivateBus would get the old connection
    // to a dead daemon under the same name.
    QDBusConnection::disconnectFromBus(QStringLiteral("daubery-test-client"));
    QDBusConnection::disconnectFromBus(QStringLiteral("daubery-test-daemon"));
    if (process_.state() != QProcess::NotRunning) {
      process_.terminate();
      if (!process_.waitForFinished(3000)) process_.kill();
      process_.waitForFinished(3000);
    }
  }
  bool ok() const { return !address_.isEmpty(); }
  QDBusConnection client() { return QDBusConnection::connectToBus(address_, QStringLiteral("daubery-test-client")); }
  QDBusConnection daemonSide() {
    return QDBusConnection::connectToBus(address_, QStringLiteral("daubery-test-daemon"));
  }

 private:
  QTemporaryDir dir_;
  QProcess process_;
  QString address_;
};

}  // namespace daubery::test
