// Shows the one instance of a window that lives from its first show until it
// is closed: creates it when none is open, and otherwise brings the open one
// to the front and activates it, where the user has left it.
#pragma once

#include <QPointer>
#include <QWidget>

template <typename Window>
void ShowSingleWindow(QPointer<Window>& window) {
  if (!window) window = new Window;
  window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->show();
  window->raise();
  window->activateWindow();
}
