#include "x_server.h"

#include "helper_process.h"

bool TXServer::Start(int depth) {
  // Only its display number is read; its log must not fill a pipe.
  Server.setStandardErrorFile(QProcess::nullDevice());
  Server.setProcessEnvironment(HelperEnvironment());
  RunInOwnProcessGroup(Server);
  // Without -noreset the server starts over whenever its last client leaves,
  // and refuses connections meanwhile.
  Server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0",
                        QString("1024x768x%1").arg(depth)});
  if (!Server.waitForStarted()) return false;
  while (!Server.canReadLine())
    if (!Server.waitForReadyRead(ProcessMilliseconds)) return false;
  Display = ":" + QString::fromLatin1(Server.readLine()).trimmed();
  return true;
}

TXServer::~TXServer() { StopHelper(Server); }
