// A window of the program whose X window another client destroyed (by
// XDestroyWindow, which ends no program) is closed as the user would close
// it: otherwise the program would run on with no window to end it from.
#pragma once

#include <QAbstractNativeEventFilter>

class WindowDestroyedFromOutside final : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
};
