#include "form2.h"

#include <QLabel>

#include "accessible_window.h"
#include "fonts.h"
#include "new_label.h"
#include "program_icon.h"
#include "twips.h"
#include "version.h"

namespace {

const QString kCaption = QStringLiteral("バージョン情報");
const QString kName = QStringLiteral("ヤミカゼ");
const QString kVersion = QStringLiteral("Ver" YAMIKAZE_VERSION);
const QString kCredit = QStringLiteral("C++ と Qt で作成　作者：ヤミカゼ開発チーム");

// The client area's screen place and size, in twips.
constexpr QRect kClientArea{3450, 3270, 4080, 1725};
// The font of every label without one of its own.
constexpr qreal kWindowPoints = 7.5;

// Each label's place in the client area, in twips. Label1 sizes itself to its
// caption and takes only its left and top from here; Label4's box reaches
// past the right edge of the client area, which clips its caption.
constexpr QRect kLabel1Place{360, 240, 0, 0};
constexpr QRect kLabel2Place{1440, 600, 975, 255};
constexpr QRect kLabel4Place{120, 960, 4335, 375};
constexpr qreal kLabel1Points = 17.25;
constexpr qreal kLabel2Points = 9.75;

}  // namespace

Form2::Form2() {
  PresentAsWindowToScreenReaders<Form2>();
  setObjectName(QStringLiteral("Form2"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(kCaption);
  setWindowIcon(ProgramIcon());
  setFont(GothicFont(kWindowPoints));
  createControls();
  placeWindow();
}

void Form2::createControls() {
  Label1_ = NewLabel(QStringLiteral("Label1"), kName, this);
  Label1_->setGeometry(TwipsToPixels(kLabel1Place));
  Label1_->setFont(MinchoFont(kLabel1Points, true));
  Label1_->adjustSize();
  Label2_ = NewLabel(QStringLiteral("Label2"), kVersion, this);
  Label2_->setGeometry(TwipsToPixels(kLabel2Place));
  Label2_->setFont(GothicFont(kLabel2Points, true));
  Label4_ = NewLabel(QStringLiteral("Label4"), kCredit, this);
  Label4_->setGeometry(TwipsToPixels(kLabel4Place));
}

void Form2::placeWindow() { setGeometry(TwipsToPixels(kClientArea)); }
