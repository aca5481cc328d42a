// Qt's own texts (dialog buttons, the file dialog, the text boxes' context
// menu) in Japanese, whatever the desktop's language: every text the program
// shows is Japanese.
#pragma once

class QCoreApplication;

// Loads Qt's Japanese translation into the application; returns false, and
// leaves Qt's English, where the translation is not installed.
bool InstallJapaneseTranslation(QCoreApplication& app);

// Makes Japanese the locale of every QLocale() the program and Qt build, so
// that dates, sizes and file types read as Japanese under any locale, the C
// locale included.
void UseJapaneseLocale();
