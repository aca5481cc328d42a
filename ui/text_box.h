// A text box as the program sees it, over a QPlainTextEdit: lines separated by
// CR LF, selection offsets in UTF-16 code units counted from 0, each line
// break counting two. Qt holds a line break as one character; this is the one
// place where the two views meet.
#pragma once

#include <QString>

#include <memory>

class LongWork;
class Progress;
class QPlainTextEdit;
class QTextDocument;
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
  // As replaceText, for a large text: put in piece by piece, the window's
  // events going on between the pieces, still one edit that the box's undo
  // takes back. False when the user cancelled; the box then holds what it
  // held before.
  bool replaceTextInSlices(const QString& text, LongWork& work, double from, double to);

  // A document holding the text, built on any thread without touching a box
  // and handed to the window's thread; nothing when the user cancelled.
  static std::unique_ptr<QTextDocument> BuildDocument(const QString& text, Progress& progress);
  // Shows that document in place of the box's own, as setText would show its
  // text: the box's settings stay and its undo history starts afresh.
  void adoptDocument(std::unique_ptr<QTextDocument> document);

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
