// Wall time of one step of a benchmark, in seconds.
#pragma once

#include <QElapsedTimer>
#include <functional>

inline double Seconds(const std::function<void()>& step) {
  QElapsedTimer timer;
  timer.start();
  step();
  return timer.nsecsElapsed() / 1e9;
}
