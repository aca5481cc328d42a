// A step of a Qt test run on the modal dialog or message box once it shows,
// from the modal loop that shows it. For tests that link Qt themselves.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace yamikaze::testing {

// Runs the step on the modal window once it shows. A step that finds no modal
// window in time leaves the test failed rather than hung.
inline void WhenModal(std::function<void(QWidget*)> step, int triesLeft = 500) {
  QTimer::singleShot(10, [step = std::move(step), triesLeft]() mutable {
    if (QWidget* modal = QApplication::activeModalWidget())
      step(modal);
    else if (triesLeft > 0)
      WhenModal(std::move(step), triesLeft - 1);
    else
      qFatal("no modal window showed");
  });
}

}  // namespace yamikaze::testing
