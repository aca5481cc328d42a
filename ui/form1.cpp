#include "form1.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

#include <new>

#include "conversion.h"
#include "fonts.h"
#include "form2.h"
#include "form3.h"
#include "long_work.h"
#include "new_label.h"
#include "out_of_memory.h"
#include "program_icon.h"
#include "prompts.h"
#include "result_menu.h"
#include "single_window.h"
#include "text_box.h"
#include "text_box_keys.h"
#include "twips.h"
#include "version.h"

namespace {

// The window's caption; the gap is an ideographic space.
const QString kCaption = QStringLiteral("ヤミカゼ\u3000Ver" YAMIKAZE_VERSION);

// The client area's size, and the screen position of its top-left corner, in twips.
constexpr QSize kClientSize{10365, 3525};
constexpr QPoint kClientPlace{510, 1530};

// Each control's place in the client area, in twips (left, top, width,
// height), and its font size in points. A label that sizes itself to its
// caption takes only its left and top from here.
struct ControlPlace {
  int left, top, width, height;
  qreal points;
  bool bold;
};
constexpr ControlPlace kLabel1Place{360, 0, 2640, 240, 12, false};
constexpr ControlPlace kTextinputPlace{240, 720, 9735, 735, 12, false};
constexpr ControlPlace kCommand1Place{3120, 2760, 1092, 612, 12, false};
constexpr ControlPlace kCommand2Place{4560, 2760, 1092, 612, 12, false};
constexpr ControlPlace kCommand3Place{6000, 2760, 1092, 612, 12, false};
constexpr ControlPlace kOutputtxtPlace{240, 1920, 9735, 735, 12, false};
constexpr ControlPlace kLabel2Place{4200, 1560, 255, 255, 10.5, true};
constexpr ControlPlace kLabel3Place{240, 360, 5760, 180, 9, false};

// What a screen reader says of the controls whose caption does not say it.
// The input box is named by Label1, its buddy; the output box has no label of
// its own, and the arrow between the boxes would be read as a bare "↓".
const QString kOutputtxtName = QStringLiteral("変換結果");
const QString kOutputtxtDescription =
    QStringLiteral("変換した文字列です。ここで書き直してから保存できます。");
const QString kLabel2Name = QStringLiteral("変換結果は下の欄に出ます");

// What the progress dialog of a long conversion says.
constexpr QStringView kConverting = u"変換しています…";

// Empties the clipboard and puts the text on it. Line breaks go on it as the
// platform's plain text holds them: LF here, and Qt writes CR LF itself where
// the system wants it.
void PutOnClipboard(QString text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void Place(QWidget* control, const ControlPlace& place) {
  control->setFont(GothicFont(place.points, place.bold));
  control->setGeometry(TwipsToPixels(QRect(place.left, place.top, place.width, place.height)));
}

// A label that takes the size of its caption, on one line, in its font.
void PlaceSizedToCaption(QLabel* label, const ControlPlace& place) {
  Place(label, place);
  label->adjustSize();
}

// autoDefault: outside a dialog a button takes Enter only with it set.
QPushButton* NewButton(const QString& name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(true);
  return button;
}

QAction* NewAction(const QString& name, const QString& caption, QObject* parent,
                   const QKeySequence& shortcut = {}) {
  auto* action = new QAction(caption, parent);
  action->setObjectName(name);
  action->setShortcut(shortcut);
  return action;
}

QMenu* NewMenu(const QString& name, const QString& caption, QMenuBar* bar) {
  QMenu* menu = bar->addMenu(caption);
  menu->setObjectName(name);
  menu->menuAction()->setObjectName(name);
  return menu;
}

}  // namespace

Form1::Form1(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(kCaption);
  setWindowIcon(ProgramIcon());
  createControls();
  nameControls();
  createActions();
  createMenus();
  wireCommands();
  setTabOrder();
  placeWindow();
  textinput_->widget()->setFocus();
}

Form1::~Form1() = default;

// The controls sit at fixed places on a plain client area: nothing lays them
// out, so resizing the window moves none of them.
void Form1::createControls() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  setCentralWidget(client);

  Label1_ = NewLabel(QStringLiteral("Label1"), QStringLiteral("文字列を入力して下さい"), client);
  PlaceSizedToCaption(Label1_, kLabel1Place);
  Label3_ = NewLabel(
      QStringLiteral("Label3"),
      QStringLiteral("※ファイルからの読み込みの場合、多少時間がかかる場合があります。"), client);
  PlaceSizedToCaption(Label3_, kLabel3Place);
  textinput_ = std::make_unique<TextBox>(QStringLiteral("textinput"), client);
  Place(textinput_->widget(), kTextinputPlace);
  Label2_ = NewLabel(QStringLiteral("Label2"), QStringLiteral("↓"), client);
  Place(Label2_, kLabel2Place);
  outputtxt_ = std::make_unique<TextBox>(QStringLiteral("outputtxt"), client);
  Place(outputtxt_->widget(), kOutputtxtPlace);
  Command1_ = NewButton(QStringLiteral("Command1"), QStringLiteral("変換！"), client);
  Place(Command1_, kCommand1Place);
  Command2_ = NewButton(QStringLiteral("Command2"), QStringLiteral("消去"), client);
  Place(Command2_, kCommand2Place);
  Command3_ = NewButton(QStringLiteral("Command3"), QStringLiteral("保存"), client);
  Place(Command3_, kCommand3Place);
}

// Label1 has no "&" in its caption, so as a buddy it adds no access key; it
// only ties the prompt to the box it stands above.
void Form1::nameControls() {
  Label1_->setBuddy(textinput_->widget());
  outputtxt_->widget()->setAccessibleName(kOutputtxtName);
  outputtxt_->widget()->setAccessibleDescription(kOutputtxtDescription);
  Label2_->setAccessibleName(kLabel2Name);
}

void Form1::createActions() {
  open_ = NewAction(QStringLiteral("open"), QStringLiteral("開く(&O)"), this);
  hozon_ = NewAction(QStringLiteral("hozon"), QStringLiteral("名前をつけて保存(&A)"), this);
  end_ = NewAction(QStringLiteral("end"), QStringLiteral("終了(&X)"), this);
  kiritori_ = NewAction(QStringLiteral("kiritori"), QStringLiteral("切り取り(&T)"), this,
                        QKeySequence(Qt::CTRL | Qt::Key_X));
  kopii_ = NewAction(QStringLiteral("kopii"), QStringLiteral("コピー(&C)"), this,
                     QKeySequence(Qt::CTRL | Qt::Key_C));
  haritsuke_ = NewAction(QStringLiteral("haritsuke"), QStringLiteral("貼り付け(&P)"), this,
                         QKeySequence(Qt::CTRL | Qt::Key_V));
  sakujo_ = NewAction(QStringLiteral("sakujo"), QStringLiteral("削除(&D)"), this,
                      QKeySequence(Qt::Key_Delete));
  subete_ = NewAction(QStringLiteral("subete"), QStringLiteral("すべてを選択(&A)"), this,
                      QKeySequence(Qt::CTRL | Qt::Key_A));
  kekkakopii_ = NewAction(QStringLiteral("kekkakopii"), QStringLiteral("結果をすべてコピー"), this);
  tukaikata_ = NewAction(QStringLiteral("tukaikata"), QStringLiteral("使い方"), this);
  version_ = NewAction(QStringLiteral("version"), QStringLiteral("バージョン情報"), this);
}

void Form1::createMenus() {
  QMenu* file = NewMenu(QStringLiteral("file"), QStringLiteral("ファイル(&F)"), menuBar());
  file->addActions({open_, hozon_, end_});

  QMenu* henshu = NewMenu(QStringLiteral("henshu"), QStringLiteral("編集(&E)"), menuBar());
  henshu->addActions({kiritori_, kopii_, haritsuke_, sakujo_});
  henshu->addSeparator()->setObjectName(QStringLiteral("kugirisen"));
  henshu->addAction(subete_);

  QMenu* help = NewMenu(QStringLiteral("help"), QStringLiteral("ヘルプ(&H)"), menuBar());
  help->addActions({tukaikata_, version_});

  new ResultMenu(outputtxt_->widget(), kekkakopii_);
}

void Form1::wireCommands() {
  connect(Command1_, &QPushButton::clicked, this, &Form1::convert);
  connect(Command2_, &QPushButton::clicked, this, &Form1::clear);
  connect(Command3_, &QPushButton::clicked, this, &Form1::saveAs);
  connect(open_, &QAction::triggered, this, &Form1::open);
  connect(hozon_, &QAction::triggered, this, &Form1::saveAs);
  connect(end_, &QAction::triggered, this, &Form1::end);
  connect(kiritori_, &QAction::triggered, this, &Form1::cut);
  connect(kopii_, &QAction::triggered, this, &Form1::copy);
  connect(haritsuke_, &QAction::triggered, this, &Form1::paste);
  connect(sakujo_, &QAction::triggered, this, &Form1::deleteSelection);
  connect(subete_, &QAction::triggered, this, &Form1::selectAll);
  connect(kekkakopii_, &QAction::triggered, this, &Form1::copyResult);
  connect(tukaikata_, &QAction::triggered, this, &Form1::showUsage);
  connect(version_, &QAction::triggered, this, &Form1::showVersion);

  keys_ = new TextBoxKeys(Command1_, menuBar(), this);
  keys_->watch(textinput_->widget());
  keys_->watch(outputtxt_->widget());
}

void Form1::setTabOrder() {
  QWidget::setTabOrder(textinput_->widget(), Command1_);
  QWidget::setTabOrder(Command1_, Command2_);
  QWidget::setTabOrder(Command2_, Command3_);
  QWidget::setTabOrder(Command3_, outputtxt_->widget());
}

// The given place is that of the client area, below the menu bar.
void Form1::placeWindow() {
  const QSize client = TwipsToPixels(kClientSize);
  const QPoint place(TwipsToPixels(kClientPlace.x()), TwipsToPixels(kClientPlace.y()));
  const int menuHeight = menuBar()->sizeHint().height();
  setGeometry(place.x(), place.y() - menuHeight, client.width(), client.height() + menuHeight);
}

// The output box keeps what it held when memory runs out.
void Form1::convert() {
  try {
    convertText();
  } catch (const std::bad_alloc&) {
    fileCommands_->prompts().tell(kOutOfMemory.toString());
  }
}

// Both replace a box's text as one edit that the box's own undo takes back. A
// large text is converted off the window's thread and put into the output
// box in slices, behind a progress dialog whose Cancel leaves the box as it was.
void Form1::convertText() {
  const QString input = textinput_->text();
  if (input.size() < kLongWorkLength) {
    outputtxt_->replaceText(ConvertText(input));
    return;
  }
  LongWork work(this, kConverting.toString());
  QString output;
  if (!work.inWorker(0, 0.2,
                     [&](Progress& progress) { output = ConvertTextInPieces(input, progress); }))
    return;
  outputtxt_->replaceTextInSlices(output, work, 0.2, 1);
}

void Form1::clear() { textinput_->replaceText(QString()); }

void Form1::open() { fileCommands_->open(*textinput_); }

void Form1::saveAs() {
  try {
    fileCommands_->saveAs(outputtxt_->text());
  } catch (const std::bad_alloc&) {
    fileCommands_->prompts().tell(kOutOfMemory.toString());
  }
}

// Every window of the program closes, the help windows too, and the program ends.
void Form1::end() {
  QApplication::closeAllWindows();
  QCoreApplication::quit();
}

void Form1::cut() {
  copy();
  textinput_->setSelText(QString());
}

void Form1::copy() { PutOnClipboard(textinput_->selText()); }

void Form1::paste() { textinput_->setSelText(QGuiApplication::clipboard()->text()); }

void Form1::deleteSelection() { textinput_->setSelText(QString()); }

void Form1::selectAll() {
  textinput_->setSelStart(0);
  textinput_->setSelLength(static_cast<int>(textinput_->text().size()));
}

// The whole result, whatever is selected in either box.
void Form1::copyResult() { PutOnClipboard(outputtxt_->text()); }

void Form1::showUsage() { ShowSingleWindow(form3_); }

void Form1::showVersion() { ShowSingleWindow(form2_); }
