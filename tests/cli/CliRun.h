#pragma once
// Runs the command-line tool in this process and keeps what it printed.
#include <QString>
#include <QStringList>
#include <QTextStream>

#include "cli/Cli.h"

namespace cli::test {

struct Result {
  int code;
  QString out, err;
};

inline Result run(const QStringList& args) {
  QString o, e;
  QTextStream out(&o), err(&e);
  const int code = cli::RunCli(args, out, err);
  out.flush();
  err.flush();
  return {code, o, e};
}

}  // namespace cli::test
