#include "form3.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "accessible_window.h"
#include "fonts.h"
#include "program_icon.h"
#include "text_box.h"
#include "twips.h"

// Outside any namespace, as Q_INIT_RESOURCE requires: the resource lives in a
// static library, so nothing would pull it into the program unless named here.
static void InitUsageResource() { Q_INIT_RESOURCE(usage); }

namespace {

// The usage text (usage.txt.in): fourteen lines, each followed by a line
// break. Lines 4 and 5, and 9 and 10, are one sentence each; the break inside
// 保存 belongs to the text.
const QString kUsageResource = QStringLiteral(":/text/usage.txt");

const QString kCaption = QStringLiteral("使い方");

// The client area's screen place and size, and Text1's place in it, in twips.
constexpr QRect kClientArea{3225, 1020, 8535, 3285};
constexpr QRect kText1Place{0, 0, 8535, 3132};
constexpr qreal kText1Points = 12;

// The file holds LF line breaks; the box holds the program's CR LF.
QString UsageText() {
  InitUsageResource();
  QFile file(kUsageResource);
  if (!file.open(QIODevice::ReadOnly)) return QString();  // built into the program
  return QString::fromUtf8(file.readAll()).replace(u'\n', QStringLiteral("\r\n"));
}

}  // namespace

Form3::Form3() {
  PresentAsWindowToScreenReaders<Form3>();
  setObjectName(QStringLiteral("Form3"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(kCaption);
  setWindowIcon(ProgramIcon());
  createControls();
  placeWindow();
}

Form3::~Form3() = default;

// Read-only, yet the caret moves and the keyboard selects and copies: a
// read-only QPlainTextEdit alone would select with the mouse only.
void Form3::createControls() {
  Text1_ = std::make_unique<TextBox>(QStringLiteral("Text1"), this);
  QPlainTextEdit* box = Text1_->widget();
  box->setFont(GothicFont(kText1Points));
  box->setGeometry(TwipsToPixels(kText1Place));
  box->setAccessibleName(kCaption);  // a screen reader names the box after its window
  box->setReadOnly(true);
  box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Text1_->setText(UsageText());
  box->moveCursor(QTextCursor::Start);
  box->setFocus();
}

void Form3::placeWindow() { setGeometry(TwipsToPixels(kClientArea)); }
