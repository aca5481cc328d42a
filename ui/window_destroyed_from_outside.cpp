#include "window_destroyed_from_outside.h"

#include <QByteArray>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <xcb/xproto.h>

namespace {

// The top bit of an event's type marks one sent by another client.
constexpr uint8_t kEventTypeMask = 0x7f;

}  // namespace

// A window the program destroys itself has no widget by the time its notice
// comes: only a widget whose window went from under it is still found. It is
// closed from the event loop, not from inside the toolkit's event handling.
bool WindowDestroyedFromOutside::nativeEventFilter(const QByteArray& eventType, void* message,
                                                   qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & kEventTypeMask) != XCB_DESTROY_NOTIFY) return false;
  const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
  QWidget* widget = QWidget::find(WId{destroyed->window});
  if (!widget || !widget->isWindow()) return false;
  QMetaObject::invokeMethod(
      widget,
      [window = QPointer<QWidget>(widget)] {
        if (window) window->close();
      },
      Qt::QueuedConnection);
  return false;
}
