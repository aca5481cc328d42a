// The main window's keyboard rules inside its two text boxes, as an event
// filter installed on both:
// - Enter (Return or keypad Enter) presses the window's default button and
//   types nothing; Ctrl+Enter types a line break.
// - The window's own shortcuts (the edit menu's) reach the window's actions:
//   the box does not claim them, so it never sees those keys.
// While an input method is composing in a box, the keys are left to it.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QSet>

class QAbstractButton;
class QKeyEvent;
class QPlainTextEdit;

class TextBoxKeys : public QObject {
  Q_OBJECT

 public:
  TextBoxKeys(QAbstractButton* defaultButton, QList<QKeySequence> windowShortcuts, QObject* parent);

  void watch(QPlainTextEdit* box);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool isWindowShortcut(const QKeyEvent& key) const;
  bool handleKeyPress(QPlainTextEdit* box, const QKeyEvent& key);

  QAbstractButton* defaultButton_;
  QList<QKeySequence> windowShortcuts_;
  QSet<QObject*> composing_;
};
