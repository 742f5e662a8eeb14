#pragma once
// Screenshots through the desktop portal's Screenshot interface on the session bus, for desktops
// (Wayland) where a program cannot read the screen itself. The portal saves the picture to a
// file and tells its address in the Response signal of a request object.
#include <QDBusConnection>
#include <QImage>
#include <QString>

namespace daubery {

struct PortalScreenshot {
  enum class Status { Taken, Cancelled, Failed };
  Status status = Status::Failed;
  QImage image;   // when Taken
  QString error;  // when Failed: what went wrong, for the user
};

// True when the portal service runs on `bus` (or the bus can start it).
bool screenshotPortalAvailable(const QDBusConnection& bus);

// Asks the portal for a screenshot and waits for its answer, running the event loop (the
// portal may show its own dialog first). `interactive` lets the user choose what is taken.
// Gives up with Failed after `timeoutMs` without an answer.
PortalScreenshot takePortalScreenshot(QDBusConnection bus, bool interactive, int timeoutMs = 120000);

}  // namespace daubery
