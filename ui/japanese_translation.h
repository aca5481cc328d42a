// Qt's own texts (dialog buttons, the file dialog, the text boxes' context
// menu) in Japanese, whatever the desktop's language: every text the program
// shows is Japanese.
#pragma once

class QCoreApplication;

// Loads Qt's Japanese translation into the application; returns false, and
// leaves Qt's English, where the translation is not installed.
bool InstallJapaneseTranslation(QCoreApplication& app);
