// Work on a large text that takes a while: done off the window's thread where
// it can be, in short slices on it where it must touch a text box, with a
// progress dialog (and its Cancel) that shows itself once the work has lasted
// about half a second. The window keeps repainting all along; the dialog is
// modal to the window, so nothing else in it runs meanwhile.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <exception>
#include <functional>

class QProgressDialog;

// Texts of fewer code units, and files of fewer bytes, are worked on at once
// on the window's thread, with no dialog: they take well under a second.
constexpr qsizetype kLongWorkLength = qsizetype{1} << 20;
constexpr qint64 kLongWorkBytes = qint64{2} << 20;

class QWidget;

// What a piece of work sees of its progress: it reports how far it is, from
// 0 to 1, and asks whether the user has cancelled. Safe from any thread.
class Progress {
 public:
  void report(double done) { permille_.store(static_cast<int>(done * 1000)); }
  bool cancelled() const { return cancelled_.load(); }

  void cancel() { cancelled_.store(true); }
  int permille() const { return permille_.load(); }

 private:
  std::atomic<int> permille_{0};
  std::atomic<bool> cancelled_{false};
};

class LongWork final : public QObject {
  Q_OBJECT

 public:
  // The dialog says `label`; it belongs to the window while this lives.
  LongWork(QWidget* window, const QString& label);
  ~LongWork() override;

  // Runs `work` on a thread of its own and waits for it with the window's
  // events going on. The part of the dialog's bar from `from` to `to` (0 to 1)
  // follows the work's own report. False when the user cancelled; a failure
  // of the work (an allocation, say) is thrown again here.
  bool inWorker(double from, double to, const std::function<void(Progress&)>& work);

  // Runs `slice` on the window's thread until it returns true (done), the
  // window's events between two slices. False when the user cancelled.
  bool inSlices(double from, double to, const std::function<bool(Progress&)>& slice);

  // Whether the user has cancelled so far.
  bool cancelled() const { return progress_.cancelled(); }

 protected:
  // Input for any window but the dialog is dropped while the work lasts (or,
  // cancelled, still has a box to put back): the dialog is modal only once it
  // shows, and a key or click before that would edit a box that the work is
  // filling, or start a second command. The window closing cancels the work.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void show();

  QWidget* window_;
  QProgressDialog* dialog_;
  Progress progress_;
  bool slicing_ = false;  // inSlices runs, or ran until cancelled
  double from_ = 0;
  double to_ = 1;
};
