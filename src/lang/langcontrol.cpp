// SPDX-License-Identifier: GPL-3.0-or-later
#include "langcontrol.h"
#include "stringids.h"

#include "config.h"
#include "configtable.h"
#include "defaultstrings.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <numeric>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int IdWidth = 4;

QString MakeDisplayName(const QString &name, const QString &ownName) { return name + u" ("_s + ownName + u')'; }

} // namespace

TLangControl::TLangControl(QString programFolder) : BaseFolder(std::move(programFolder)) {}

TLangControl::~TLangControl() = default;

QString TLangControl::LanguageFolder() const { return BaseFolder + LangFolder; }

QString TLangControl::GetString(int id) const {
  if (id < 0 || id >= DefaultStringCount)
    return {};
  if (LoadedFile) {
    QString text = LoadedFile->GetString(id);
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
  const QString path = name.contains(u'/') ? name : LanguageFolder() + name;
  if (!QFileInfo(path).isFile())
    return false;
  auto file = std::make_unique<TLanguageFile>(path, IdWidth);
  if (!file->Error().isEmpty()) { // refused (too large): English stays
    std::fprintf(stderr, "%s\n", qPrintable(file->Error()));
    return false;
  }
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
  const QDir folder(LanguageFolder());
  if (!folder.exists())
    return;
  QStringList foundFiles, foundNames;
  for (const QString &entry : folder.entryList({u"*.lng"_s}, QDir::Files | QDir::Readable, QDir::Name)) {
    const QString path = folder.filePath(entry);
    const TLanguageFile file(path, IdWidth);
    const QString name = file.GetString(Str::LanguageName), ownName = file.GetString(Str::DefaultLanguageName);
    if (name.isEmpty() || ownName.isEmpty())
      continue;
    foundFiles.append(path);
    foundNames.append(MakeDisplayName(name, ownName));
  }
  // Sorted as a person reads them; the file list follows its names.
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::vector<qsizetype> order(static_cast<size_t>(foundNames.size()));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](qsizetype a, qsizetype b) { return collator.compare(foundNames[a], foundNames[b]) < 0; });
  for (const qsizetype i : order) {
    files.append(foundFiles[i]);
    names.append(foundNames[i]);
  }
}

void StartLanguage(TConfig &config, TLangControl &langControl) {
  langControl.LoadLanguage(config.GetStr(ChatCfg::language_file_name));
  config.SetStr(ChatCfg::language_file_name, QString());
}
