/*
 * Loads Qt's catalogue from Qt's own translations folder and, independently of whether that
 * succeeds, can set the default locale.
 */
#include "japanese_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallJapaneseTranslation(QCoreApplication& app) {
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_ja"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  // Installing does not transfer ownership; the application, as parent, deletes the translator.
  return QCoreApplication::installTranslator(translator);
}

void UseJapaneseLocale() { QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan)); }
