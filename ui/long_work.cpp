#include "long_work.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <new>

namespace {

// How long the work runs before the dialog shows itself, in milliseconds.
constexpr int kDialogDelayMs = 500;
// How often the dialog's bar follows a worker's report, in milliseconds.
constexpr int kFollowMs = 50;
// The dialog's bar counts in thousandths.
constexpr int kBarEnd = 1000;

constexpr QStringView kTitle = u"ヤミカゼ";
constexpr QStringView kCancel = u"キャンセル";

}  // namespace

LongWork::LongWork(QWidget* window, const QString& label)
    : window_(window), dialog_(new QProgressDialog(label, kCancel.toString(), 0, kBarEnd, window)) {
  dialog_->setObjectName(QStringLiteral("progress"));
  // Its role tells it from the message boxes, which bear the same title, to
  // the window system (a window manager's rules, the desktop tests).
  dialog_->setWindowRole(QStringLiteral("progress"));
  dialog_->setWindowTitle(kTitle.toString());
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setMinimumDuration(kDialogDelayMs);
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  dialog_->setValue(0);  // starts the dialog's clock: it shows itself after the delay
  connect(dialog_, &QProgressDialog::canceled, this, [this] { progress_.cancel(); });
  // Escape rejects the dialog, which only hides it: that cancels too.
  connect(dialog_, &QDialog::rejected, this, [this] { progress_.cancel(); });
  qApp->installEventFilter(this);
}

LongWork::~LongWork() { delete dialog_; }

// Once cancelled, a worker still running only finishes to be thrown away and
// touches no box, so the window may take its input again; slices, which edit
// a box, hold it until they have put the box back. A window that closes
// (the program ends with it) waits for no work.
bool LongWork::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Close) progress_.cancel();
  if (progress_.cancelled() && !slicing_) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
      const auto* widget = qobject_cast<const QWidget*>(watched);
      return widget && widget->window() != dialog_;
    }
    default:
      return false;
  }
}

// A modal dialog's setValue runs the event loop itself: the guard keeps a
// timer or a slice from coming back in here meanwhile.
void LongWork::show() {
  static bool showing = false;
  if (showing || progress_.cancelled()) return;
  const int value =
      static_cast<int>((from_ + (to_ - from_) * progress_.permille() / 1000.0) * kBarEnd);
  if (value <= dialog_->value()) return;
  showing = true;
  dialog_->setValue(value);
  showing = false;
}

bool LongWork::inWorker(double from, double to, const std::function<void(Progress&)>& work) {
  if (progress_.cancelled()) return false;
  from_ = from;
  to_ = to;
  progress_.report(0);
  std::exception_ptr failure;
  std::atomic<bool> done{false};
  std::unique_ptr<QThread> thread(QThread::create([&] {
    try {
      work(progress_);
    } catch (...) {
      failure = std::current_exception();
    }
    done.store(true);
  }));
  // The loop looks for the end itself rather than waiting for the thread's
  // finished signal, which needs memory of its own to be sent.
  QEventLoop loop;
  QTimer follow;
  connect(&follow, &QTimer::timeout, &loop, [&] {
    if (done.load()) loop.quit();
    show();
  });
  follow.start(kFollowMs);
  thread->start();
  if (!thread->isRunning() && !thread->isFinished()) throw std::bad_alloc();
  if (!done.load()) loop.exec();
  thread->wait();
  follow.stop();
  if (failure) std::rethrow_exception(failure);
  return !progress_.cancelled();
}

bool LongWork::inSlices(double from, double to, const std::function<bool(Progress&)>& slice) {
  from_ = from;
  to_ = to;
  progress_.report(0);
  slicing_ = true;
  while (!progress_.cancelled()) {
    if (slice(progress_)) {
      slicing_ = false;
      return true;
    }
    show();
    QCoreApplication::processEvents();
  }
  return false;
}
