// A text box as the program sees it, over a QPlainTextEdit: lines separated by
// CR LF, selection offsets in UTF-16 code units counted from 0, each line
// break counting two. Qt holds a line break as one character; this is the one
// place where the two views meet.
#pragma once

#include <QString>

class QPlainTextEdit;
class QWidget;

class TextBox {
 public:
  // Creates the box: multi-line, wrapping at its width, vertical scroll bar
  // always shown and no horizontal one, selection shown without the focus.
  TextBox(const QString& objectName, QWidget* parent);

  QPlainTextEdit* widget() const { return edit_; }

  QString text() const;               // the whole text, CR LF between lines
  void setText(const QString& text);  // CR LF (a lone CR or LF breaks a line too)
  // As setText, but as one edit of the box's own document, so that the box's
  // undo (Ctrl+Z) brings back the text it replaced.
  void replaceText(const QString& text);

  int selStart() const;   // code units in front of the selection
  int selLength() const;  // code units selected
  QString selText() const;
  void setSelStart(int start);           // leaves an empty selection there
  void setSelLength(int length);         // selects from the selection start
  void setSelText(const QString& text);  // replaces the selection; empty removes it

 private:
  int toProgramOffset(int position) const;
  int toWidgetPosition(int offset) const;

  QPlainTextEdit* edit_;
};
