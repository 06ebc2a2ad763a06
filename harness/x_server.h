#pragma once

#include <QProcess>
#include <QString>

// How long a test waits for a program it starts, an X server or the built
// program, at most before it fails.
inline constexpr int ProcessMilliseconds = 60'000;

// An X server of the test's own, on a display number it picks itself, for
// tests that start the built program where they choose the screen.
class TXServer {
 public:
  TXServer() = default;
  ~TXServer();
  TXServer(const TXServer&) = delete;
  TXServer& operator=(const TXServer&) = delete;

  // Starts a 1024 x 768 screen of `depth` bits a pixel; false if it does not start.
  bool Start(int depth);
  // ":N", once started.
  QString Display;

 private:
  QProcess Server;
};
