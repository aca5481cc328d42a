// The version window: the program's name, its version and a credit line.
#pragma once

#include <QWidget>

class QLabel;

class Form2 : public QWidget {
  Q_OBJECT

 public:
  // A window of its own, with no owner; closing it discards it.
  Form2();

 private:
  void createControls();
  void placeWindow();

  QLabel* Label1_ = nullptr;
  QLabel* Label2_ = nullptr;
  QLabel* Label4_ = nullptr;
};
