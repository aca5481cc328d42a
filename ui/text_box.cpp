#include "text_box.h"

#include <QPalette>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

namespace {

constexpr QChar kWidgetBreak = QChar::ParagraphSeparator;  // how Qt holds a line break
constexpr int kProgramBreakLength = 2;                     // CR LF
const QString kProgramBreak = QStringLiteral("\r\n");

QString ToProgramText(QString widgetText) {
  return widgetText.replace(kWidgetBreak, kProgramBreak);
}

// The inactive selection drawn like the active one, so that it stays visible
// while another control has the focus.
void KeepSelectionVisible(QPlainTextEdit* edit) {
  QPalette palette = edit->palette();
  for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  edit->setPalette(palette);
}

}  // namespace

TextBox::TextBox(const QString& objectName, QWidget* parent) : edit_(new QPlainTextEdit(parent)) {
  edit_->setObjectName(objectName);
  edit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  edit_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit_->setTabChangesFocus(true);
  KeepSelectionVisible(edit_);
}

// toRawText, not toPlainText: the latter also turns no-break spaces into spaces.
QString TextBox::text() const { return ToProgramText(edit_->document()->toRawText()); }

void TextBox::setText(const QString& text) { edit_->setPlainText(text); }

// setPlainText would empty the document's undo history; an edit through a
// cursor adds to it. The caret goes to the start, as after setPlainText.
void TextBox::replaceText(const QString& text) {
  QTextCursor cursor(edit_->document());
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  if (text.isEmpty())
    cursor.removeSelectedText();
  else
    cursor.insertText(text);
  cursor.endEditBlock();
  cursor.movePosition(QTextCursor::Start);
  edit_->setTextCursor(cursor);
}

int TextBox::selStart() const { return toProgramOffset(edit_->textCursor().selectionStart()); }

int TextBox::selLength() const {
  const QTextCursor cursor = edit_->textCursor();
  return toProgramOffset(cursor.selectionEnd()) - toProgramOffset(cursor.selectionStart());
}

QString TextBox::selText() const { return ToProgramText(edit_->textCursor().selectedText()); }

void TextBox::setSelStart(int start) {
  QTextCursor cursor = edit_->textCursor();
  cursor.setPosition(toWidgetPosition(start));
  edit_->setTextCursor(cursor);
}

void TextBox::setSelLength(int length) {
  QTextCursor cursor = edit_->textCursor();
  const int start = cursor.selectionStart();
  cursor.setPosition(start);
  cursor.setPosition(toWidgetPosition(toProgramOffset(start) + length), QTextCursor::KeepAnchor);
  edit_->setTextCursor(cursor);
}

void TextBox::setSelText(const QString& text) {
  QTextCursor cursor = edit_->textCursor();
  if (text.isEmpty())
    cursor.removeSelectedText();
  else
    cursor.insertText(text);  // takes CR LF, CR or LF as one line break
  edit_->setTextCursor(cursor);
}

// A widget position counts a line break as one; the program counts it as two.
int TextBox::toProgramOffset(int position) const {
  const QString raw = edit_->document()->toRawText();
  const int end = qMin(position, static_cast<int>(raw.size()));
  return position + static_cast<int>(QStringView(raw).first(end).count(kWidgetBreak));
}

// An offset that falls between the CR and the LF of a break, or beyond the
// text, is taken back to the nearest position before it.
int TextBox::toWidgetPosition(int offset) const {
  const QString raw = edit_->document()->toRawText();
  int units = 0;
  int position = 0;
  for (; position < raw.size(); ++position) {
    const int width = raw.at(position) == kWidgetBreak ? kProgramBreakLength : 1;
    if (units + width > offset) break;
    units += width;
  }
  return position;
}
