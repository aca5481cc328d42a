// A Form1 shown and active, as the user meets it: without an active window
// Qt fires no shortcuts.
#pragma once

#include <QApplication>
#include <QTest>
#include <memory>

#include "file_commands.h"
#include "form1.h"
#include "scripted_prompts.h"

// Answers the file commands' dialogs with Cancel, so that no modal loop runs.
inline ScriptedPrompts& CancellingPrompts() {
  static ScriptedPrompts prompts;
  return prompts;
}

inline std::unique_ptr<Form1> ShowForm1() {
  auto form = std::make_unique<Form1>();
  form->findChild<FileCommands*>(QStringLiteral("fileCommands"))->usePrompts(&CancellingPrompts());
  form->show();
  QApplication::setActiveWindow(form.get());
  if (!QTest::qWaitForWindowActive(form.get())) qFatal("Form1 did not become the active window");
  return form;
}

template <typename T>
T* Child(const QObject& parent, const char* name) {
  T* child = parent.findChild<T*>(QString::fromLatin1(name));
  if (!child) qFatal("no child named %s", name);
  return child;
}
