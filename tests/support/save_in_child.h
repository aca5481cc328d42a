// Save as through the desktop program's file menu, answered in advance, and
// run in a child process of the test for what only a process of its own may
// take: a file-size limit, system calls made to fail or to kill it, another
// user. The child tells by its exit status whether it was shown what the
// test expects.
#pragma once

#include <QAction>
#include <QString>
#include <QStringList>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "form1.h"
#include "scripted_prompts.h"
#include "text_box.h"

namespace yamikaze::testing {

// What the child tells its parent by its exit status.
inline constexpr int kShownAsExpected = 0;
inline constexpr int kShownOtherwise = 1;
inline constexpr int kNotPrepared = 2;  // what it was to take could not be set up

// Puts the text in the output box and answers the save dialog with the file
// and the question whether to overwrite it with yes.
inline void QueueSave(Form1& form, ScriptedPrompts& prompts, const QString& file,
                      const QString& text) {
  form.outputtxt().setText(text);
  prompts.fileNames.push_back(file);
  prompts.answers.push_back(true);
}

inline void TriggerSave(Form1& form) {
  form.findChild<QAction*>(QStringLiteral("hozon"))->trigger();
}

// Saves the text to the file in a child process that first runs prepare
// (false: it ends with kNotPrepared); the child's wait status, or -1 if
// there was none.
inline int SaveInChild(Form1& form, ScriptedPrompts& prompts, const QString& file,
                       const QString& text, const QStringList& shown,
                       const std::function<bool()>& prepare) {
  QueueSave(form, prompts, file, text);
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (!prepare()) ::_exit(kNotPrepared);
    TriggerSave(form);
    ::_exit(prompts.shown == shown ? kShownAsExpected : kShownOtherwise);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1;
  return status;
}

// Limits the size of the files this process writes; a write beyond it then
// fails rather than kills.
inline bool LimitFileSize(rlim_t bytes) {
  const rlimit limit{bytes, bytes};
  std::signal(SIGXFSZ, SIG_IGN);
  return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

}  // namespace yamikaze::testing
