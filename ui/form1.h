// The main window: the input box, the convert, clear and save buttons, the
// output box, and the file, edit and help menus. Every command is a slot named
// after it, run by its button or menu item.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "file_commands.h"

class Form2;
class Form3;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class TextBox;
class TextBoxKeys;

class Form1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit Form1(QWidget* parent = nullptr);
  ~Form1() override;

  // The two boxes as the program sees them (CR LF text, code-unit selection).
  TextBox& textinput() const { return *textinput_; }
  TextBox& outputtxt() const { return *outputtxt_; }

 public slots:
  void convert();
  void clear();
  void open();
  void saveAs();
  void end();
  void cut();
  void copy();
  void paste();
  void deleteSelection();
  void selectAll();
  void copyResult();
  void showUsage();
  void showVersion();

 private:
  void createControls();
  void nameControls();
  void createActions();
  void createMenus();
  void wireCommands();
  void setTabOrder();
  void placeWindow();
  void convertText();

  QLabel* Label1_ = nullptr;
  QLabel* Label2_ = nullptr;
  QLabel* Label3_ = nullptr;
  std::unique_ptr<TextBox> textinput_;
  std::unique_ptr<TextBox> outputtxt_;
  QPushButton* Command1_ = nullptr;
  QPushButton* Command2_ = nullptr;
  QPushButton* Command3_ = nullptr;
  TextBoxKeys* keys_ = nullptr;
  FileCommands* fileCommands_ = new FileCommands(this);  // open and save as, with their dialogs

  QAction* open_ = nullptr;
  QAction* hozon_ = nullptr;
  QAction* end_ = nullptr;
  QAction* kiritori_ = nullptr;
  QAction* kopii_ = nullptr;
  QAction* haritsuke_ = nullptr;
  QAction* sakujo_ = nullptr;
  QAction* subete_ = nullptr;
  QAction* kekkakopii_ = nullptr;  // in the output box's right-click menu
  QAction* tukaikata_ = nullptr;
  QAction* version_ = nullptr;

  // The usage and version windows while they are open; they have no owner.
  QPointer<Form3> form3_;
  QPointer<Form2> form2_;
};
