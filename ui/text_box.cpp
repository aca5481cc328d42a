#include "text_box.h"

#include <QCoreApplication>
#include <QPalette>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include "long_work.h"

namespace {

constexpr QChar kWidgetBreak = QChar::ParagraphSeparator;  // how Qt holds a line break
constexpr int kProgramBreakLength = 2;                     // CR LF
// How much of a large text goes into a box at once: a few tens of milliseconds.
constexpr qsizetype kPieceLength = qsizetype{1} << 18;

// QString::replace grows the text once for every break it widens; this
// grows it once.
QString ToProgramText(QStringView widgetText) {
  QString text(widgetText.size() + widgetText.count(kWidgetBreak), Qt::Uninitialized);
  QChar* out = text.data();
  for (const QChar c : widgetText) {
    if (c == kWidgetBreak) {
      *out++ = u'\r';
      *out++ = u'\n';
    } else {
      *out++ = c;
    }
  }
  return text;
}

// Where the piece of the text from `start` ends: about kPieceLength further,
// never between the CR and the LF of a break (they would make two breaks) nor
// inside a surrogate pair.
qsizetype PieceEnd(const QString& text, qsizetype start) {
  qsizetype end = qMin(text.size(), start + kPieceLength);
  while (end < text.size() && end > start + 1 &&
         ((text[end - 1] == u'\r' && text[end] == u'\n') || text[end].isLowSurrogate()))
    --end;
  return end;
}

// Puts the piece of the text from `start` in at the cursor, reports how much
// of the text is in, and returns where the piece ended.
qsizetype InsertPiece(QTextCursor& cursor, const QString& text, qsizetype start,
                      Progress& progress) {
  const qsizetype end = PieceEnd(text, start);
  cursor.insertText(text.sliced(start, end - start));
  progress.report(text.isEmpty() ? 1.0 : static_cast<double>(end) / text.size());
  return end;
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

bool TextBox::replaceTextInSlices(const QString& text, LongWork& work, double from, double to) {
  QTextCursor cursor(edit_->document());
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.removeSelectedText();
  qsizetype done = 0;
  bool whole = false;
  try {
    whole = work.inSlices(from, to, [&](Progress& progress) {
      done = InsertPiece(cursor, text, done, progress);
      return done == text.size();
    });
  } catch (...) {
    cursor.endEditBlock();
    edit_->document()->undo();
    throw;
  }
  cursor.endEditBlock();
  if (!whole) {
    edit_->document()->undo();
    edit_->document()->clearUndoRedoStacks(QTextDocument::RedoStack);
    return false;
  }
  cursor.movePosition(QTextCursor::Start);
  edit_->setTextCursor(cursor);
  return true;
}

std::unique_ptr<QTextDocument> TextBox::BuildDocument(const QString& text, Progress& progress) {
  auto document = std::make_unique<QTextDocument>();
  document->setUndoRedoEnabled(false);
  {
    QTextCursor cursor(document.get());
    for (qsizetype done = 0; done < text.size();) {
      if (progress.cancelled()) return nullptr;
      done = InsertPiece(cursor, text, done, progress);
    }
  }
  document->moveToThread(QCoreApplication::instance()->thread());
  return document;
}

void TextBox::adoptDocument(std::unique_ptr<QTextDocument> document) {
  QPointer<QTextDocument> old = edit_->document();
  document->setDefaultFont(old->defaultFont());
  document->setDefaultTextOption(old->defaultTextOption());  // the wrapping
  document->setDocumentMargin(old->documentMargin());
  document->setUndoRedoEnabled(true);
  document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
  QTextDocument* adopted = document.release();
  adopted->setParent(edit_);
  edit_->setDocument(adopted);
  delete old.data();  // the box's first document belongs to it, and goes now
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
