// The usage window: the fixed text that tells how to use the tool, in a
// read-only box that still selects, scrolls and copies.
#pragma once

#include <QWidget>
#include <memory>

class TextBox;

class Form3 : public QWidget {
  Q_OBJECT

 public:
  // A window of its own, with no owner; closing it discards it.
  Form3();
  ~Form3() override;

  TextBox& Text1() const { return *Text1_; }

 private:
  void createControls();
  void placeWindow();

  std::unique_ptr<TextBox> Text1_;
};
