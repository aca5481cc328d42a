// The labels of every window: a caption shown as plain text, left-aligned at
// the top of its box, and an object name by which tests find it.
#pragma once

class QLabel;
class QString;
class QWidget;

QLabel* NewLabel(const QString& name, const QString& caption, QWidget* parent);
