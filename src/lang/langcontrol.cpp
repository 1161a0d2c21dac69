// SPDX-License-Identifier: GPL-3.0-or-later
#include "langcontrol.h"
#include "stringids.h"

#include "config.h"
#include "configtable.h"
#include "defaultstrings.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <numeric>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Lays one optional language file over the built-in English table and lists the languages on
// offer. LoadLanguage fills LoadedFile and SelectDefault empties it; GetString asks that file
// first and falls back to the table. Listing and loading parse files with the same id width, so a
// file that shows its names in the list is indexed the same way once chosen.
constexpr int IdWidth = 4;

QString MakeDisplayName(const QString &name, const QString &ownName) { return name + u" ("_s + ownName + u')'; }

// The usable language files of `folder` but those named in `skip`, sorted
// as a person reads their display names.
void AddLanguagesOf(const QString &folderPath, const QStringList &skip, QStringList &files, QStringList &names) {
  const QDir folder(folderPath);
  if (!folder.exists())
    return;
  QStringList foundFiles, foundNames;
  for (const QString &entry : folder.entryList({u"*.lng"_s}, QDir::Files | QDir::Readable, QDir::Name)) {
    if (skip.contains(entry))
      continue;
    const QString path = folder.filePath(entry);
    const TLanguageFile file(path, IdWidth);
    const QString name = file.GetString(Str::LanguageName), ownName = file.GetString(Str::DefaultLanguageName);
    // A file must carry both name strings to be offered. One without the UTF-16 mark has no
    // entries, so it drops out here too.
    if (name.isEmpty() || ownName.isEmpty())
      continue;
    foundFiles.append(path);
    foundNames.append(MakeDisplayName(name, ownName));
  }
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Sorts positions instead of the names, so one order serves both parallel lists: names "German",
  // "Danish" give 1, 0. The stable sort keeps equal display names in file name order.
  std::vector<qsizetype> order(static_cast<size_t>(foundNames.size()));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](qsizetype a, qsizetype b) { return collator.compare(foundNames[a], foundNames[b]) < 0; });
  for (const qsizetype i : order) {
    files.append(foundFiles[i]);
    names.append(foundNames[i]);
  }
}

} // namespace

QString UserLanguageFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/quillochat/Language/"_s;
}

TLangControl::TLangControl(QString programFolder) : BaseFolder(std::move(programFolder)) {}

TLangControl::~TLangControl() = default;

QString TLangControl::LanguageFolder() const { return BaseFolder + LangFolder; }

QString TLangControl::GetString(int id) const {
  // Checked before the file is asked, so a line with id 254 or above in a language file is never
  // shown.
  if (id < 0 || id >= DefaultStringCount)
    return {};
  if (LoadedFile) {
    QString text = LoadedFile->GetString(id);
    // An entry with empty text counts as missing and shows the English one.
    if (!text.isEmpty())
      return text;
  }
  return DefaultText(id);
}

void TLangControl::SelectDefault() { LoadedFile.reset(); }

bool TLangControl::LoadLanguage(const QString &name) {
  if (name.isEmpty()) {
    SelectDefault();
    return true;
  }
  // Paths from GetLanguages contain a slash and are used as they are. Both folders are joined by
  // plain concatenation, so each must end in "/".
  const QString path = name.contains(u'/')                     ? name
                       : QFileInfo(UserFolder + name).isFile() ? UserFolder + name
                                                               : LanguageFolder() + name;
  if (!QFileInfo(path).isFile())
    return false;
  auto file = std::make_unique<TLanguageFile>(path, IdWidth);
  if (!file->Error().isEmpty()) { // refused (too large): English stays
    std::fprintf(stderr, "%s\n", qPrintable(file->Error()));
    return false;
  }
  // Replaced only after the checks above, so a failed load leaves the previous language in use.
  LoadedFile = std::move(file);
  return true;
}

QString TLangControl::LoadedFileName() const { return LoadedFile ? LoadedFile->FileName() : QString(); }

QString TLangControl::DisplayName() const {
  return MakeDisplayName(GetString(Str::LanguageName), GetString(Str::DefaultLanguageName));
}

void TLangControl::GetLanguages(QStringList &files, QStringList &names) const {
  files = {QString()};
  names = {MakeDisplayName(DefaultText(Str::LanguageName), DefaultText(Str::DefaultLanguageName))};
  // The user's own files first; one of them stands in for a shipped file
  // of the same name, as it does when the stored name is loaded.
  const QStringList own = QDir(UserFolder).entryList({u"*.lng"_s}, QDir::Files);
  AddLanguagesOf(UserFolder, {}, files, names);
  // `own` also holds user files that were dropped as unusable; these still hide their shipped
  // namesakes.
  AddLanguagesOf(LanguageFolder(), own, files, names);
}

void StartLanguage(TConfig &config, TLangControl &langControl) {
  // Must read the setting before the next line empties it. If the load fails, the language in use
  // stays as it was.
  langControl.LoadLanguage(config.GetStr(ChatCfg::language_file_name));
  config.SetStr(ChatCfg::language_file_name, QString());
}
