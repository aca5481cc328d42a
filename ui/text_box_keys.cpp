#include "text_box_keys.h"

#include <QAbstractButton>
#include <QAction>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>

namespace {

bool IsEnter(const QKeyEvent& key) {
  return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// Whether one of the actions, or of those in their menus at any depth, has
// the key sequence as a shortcut.
bool IsShortcutOf(const QList<QAction*>& actions, const QKeySequence& pressed) {
  for (const QAction* action : actions) {
    if (action->shortcuts().contains(pressed)) return true;
    if (const QMenu* menu = action->menu(); menu && IsShortcutOf(menu->actions(), pressed))
      return true;
  }
  return false;
}

}  // namespace

TextBoxKeys::TextBoxKeys(QAbstractButton* defaultButton, const QWidget* menus, QObject* parent)
    : QObject(parent), defaultButton_(defaultButton), menus_(menus) {}

void TextBoxKeys::watch(QPlainTextEdit* box) { box->installEventFilter(this); }

bool TextBoxKeys::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::InputMethod:
      if (static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty())
        composing_.remove(watched);
      else
        composing_.insert(watched);
      return false;
    case QEvent::FocusOut:
      composing_.remove(watched);
      return false;
    case QEvent::ShortcutOverride:
      if (composing_.contains(watched) || !isWindowShortcut(*static_cast<QKeyEvent*>(event)))
        return false;
      event->ignore();  // not claimed: the shortcut goes to the window's action
      return true;
    case QEvent::KeyPress:
      return handleKeyPress(static_cast<QPlainTextEdit*>(watched), *static_cast<QKeyEvent*>(event));
    default:
      return false;
  }
}

bool TextBoxKeys::isWindowShortcut(const QKeyEvent& key) const {
  // The keypad's Del is the same key to the user.
  const QKeySequence pressed(key.keyCombination().toCombined() & ~Qt::KeypadModifier);
  return IsShortcutOf(menus_->actions(), pressed);
}

bool TextBoxKeys::handleKeyPress(QPlainTextEdit* box, const QKeyEvent& key) {
  if (!IsEnter(key)) return false;
  // An Enter that reaches the box while composing belongs to the composition:
  // it neither converts nor breaks the line.
  if (composing_.contains(box)) return true;
  if (key.modifiers() & Qt::ControlModifier)
    box->insertPlainText(QStringLiteral("\n"));
  else
    defaultButton_->click();  // Shift+Enter too: the box gets no line separator
  return true;
}
