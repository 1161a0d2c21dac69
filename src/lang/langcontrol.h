// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "langfile.h"

#include <QString>
#include <QStringList>

#include <memory>

class TConfig;

// Where a user keeps languages of their own (Glossmith writes there):
// $XDG_DATA_HOME/quillochat/Language/, ending in "/".
QString UserLanguageFolder();

// The texts of the chat program in the language in use: a language file's
// text where it has one, the built-in English text otherwise.
class TLangControl {
public:
  // `programFolder` ends in "/".
  explicit TLangControl(QString programFolder);
  ~TLangControl();

  QString GetString(int id) const;
  void SelectDefault();
  // An empty name selects the built-in texts; a name without a folder is
  // looked up in the user's language folder, then in the program's. False
  // (and no change) when the file does not exist.
  bool LoadLanguage(const QString &name);
  // Parallel lists of the languages on offer: first the built-in table (an
  // empty path, "English (default)"), then every usable file of the user's
  // language folder, then those of the program's (where the user has no
  // file of the same name), each sorted by display name.
  void GetLanguages(QStringList &files, QStringList &names) const;

  QString LanguageFolder() const;
  // The file in use; empty for the built-in texts.
  QString LoadedFileName() const;
  // "<string 0> (<string 1>)" of the language in use.
  QString DisplayName() const;

  QString LangFolder = QStringLiteral("Language/");
  QString UserFolder = UserLanguageFolder();

private:
  QString BaseFolder;
  std::unique_ptr<TLanguageFile> LoadedFile;
};

// The language steps of start-up: load the language named by
// `language_file_name`, then empty that setting so that the first pass that
// applies the texts to the windows stores the name again.
void StartLanguage(TConfig &config, TLangControl &langControl);
