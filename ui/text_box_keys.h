// The main window's keyboard rules inside its two text boxes, as an event
// filter installed on both:
// - Enter (Return or keypad Enter) presses the window's default button and
//   types nothing; Ctrl+Enter types a line break.
// - The window's own shortcuts reach the window's actions: the box does not
//   claim them, so it never sees those keys. They are read off the actions of
//   the menu bar's menus as each key comes, so that a command added to a menu
//   with a shortcut needs nothing here.
// While an input method is composing in a box, the keys are left to it.
#pragma once

#include <QObject>
#include <QSet>

class QAbstractButton;
class QKeyEvent;
class QPlainTextEdit;
class QWidget;

class TextBoxKeys : public QObject {
  Q_OBJECT

 public:
  // `menus` is the window's menu bar: its actions, and those of its menus.
  TextBoxKeys(QAbstractButton* defaultButton, const QWidget* menus, QObject* parent);

  void watch(QPlainTextEdit* box);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool isWindowShortcut(const QKeyEvent& key) const;
  bool handleKeyPress(QPlainTextEdit* box, const QKeyEvent& key);

  QAbstractButton* defaultButton_;
  const QWidget* menus_;
  QSet<QObject*> composing_;
};
