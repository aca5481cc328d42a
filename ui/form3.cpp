#include "form3.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include "accessible_window.h"
#include "fonts.h"
#include "program_icon.h"
#include "text_box.h"
#include "twips.h"

namespace {

// The usage text: fourteen lines, each followed by CR LF. Lines 4 and 5, and
// 9 and 10, are one sentence each; the break inside 保存 belongs to the text.
const QString kUsageText = QStringLiteral(
    "■暴走族風文字列作成支援ソフト「ヤミカゼ Ver1.01」の使い方\r\n"
    "・まず、上のますに変換したい言葉を入力します。\r\n"
    "・次に、「変換！」ボタンを押します。\r\n"
    "・すると、入力した文字列のうち、ひらがな・カタカナ・半角カタカナ部分\r\n"
    "が暴走族風に変換されて出てきます。\r\n"
    "(例）変換前：ミルキー\r\n"
    "                ↓\r\n"
    "\u3000\u3000 変換後：魅婁鬼威\r\n"
    "・文字列をその場で編集した後、「ファイル」メニューの「名前をつけて保\r\n"
    "存」を押すと保存できます。\r\n"
    "\r\n"
    "○開発環境：C++ と Qt\r\n"
    "○履歴：2026年12月22日　Ver1.01 初版\r\n"
    "○作者：ヤミカゼ開発チーム\r\n");

const QString kCaption = QStringLiteral("使い方");

// The client area's screen place and size, and Text1's place in it, in twips.
constexpr QRect kClientArea{3225, 1020, 8535, 3285};
constexpr QRect kText1Place{0, 0, 8535, 3132};
constexpr qreal kText1Points = 12;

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
  Text1_->setText(kUsageText);
  box->moveCursor(QTextCursor::Start);
  box->setFocus();
}

void Form3::placeWindow() { setGeometry(TwipsToPixels(kClientArea)); }
