#pragma once
// The program's QApplication: an error that no handler caught ends up here and its message is
// shown to the user in an error box, and the program goes on.
#include <QApplication>

namespace daubery {

class Services;

class Application : public QApplication {
  Q_OBJECT
 public:
  Application(int& argc, char** argv);

  // Where the messages go; without services a plain error box is shown.
  void setServices(Services* services) { services_ = services; }
  Services* services() const { return services_; }

  bool notify(QObject* receiver, QEvent* event) override;

  // Shows the message of an error that reached the top.
  void reportException(const QString& message);

 private:
  Services* services_ = nullptr;
  bool reporting_ = false;
};

}  // namespace daubery
