// The system asking the program to end: on Linux SIGINT and SIGTERM (a
// terminal's Ctrl-C, a shutdown), on Windows the end of the session. The
// program then closes through the same path as the main window's close
// button, so no tune is lost.
#pragma once

#include <QObject>
#include <memory>

namespace ui {

class CMainWnd;

// Watches while the returned object lives; nothing when it cannot.
std::unique_ptr<QObject> CloseOnSystemRequest(CMainWnd& window);

}  // namespace ui
