/*
 * Builds a label that its parent owns.
 */
#include "new_label.h"

#include <QLabel>

QLabel* NewLabel(const QString& name, const QString& caption, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Otherwise Qt could take a caption containing tags for rich text.
  label->setTextFormat(Qt::PlainText);
  return label;
}
