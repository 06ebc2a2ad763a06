/*
 * Borrows Qt's own xcb handles; the connection stays Qt's to close.
 */
#include "qt_x_connection.h"

#include <QGuiApplication>
#include <QWidget>

xcb_connection_t* QtXConnection() {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_window_t QtXWindow(const QWidget& window) {
  // winId() would itself create a missing native window, so the attribute is tested first.
  return window.testAttribute(Qt::WA_WState_Created) ? static_cast<xcb_window_t>(window.winId())
                                                     : xcb_window_t{XCB_WINDOW_NONE};
}
