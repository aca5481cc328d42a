// Tells screen readers that a top-level window of the given class is a
// window. Qt does so for a QMainWindow or a QDialog, but presents a plain
// QWidget shown as a window as a pane, and a screen reader then finds no
// window to read the title of.
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLatin1StringView>
#include <QWidget>

// Call it in the window's constructor, before anything of the window is
// queried; later calls do nothing.
template <typename Window>
void PresentAsWindowToScreenReaders() {
  static const bool installed = [] {
    QAccessible::installFactory(
        [](const QString& className, QObject* object) -> QAccessibleInterface* {
          if (className != QLatin1StringView(Window::staticMetaObject.className())) return nullptr;
          return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
        });
    return true;
  }();
  (void)installed;
}
