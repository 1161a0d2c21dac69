// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// One entry of a template: the id as written and the English original.
struct TTemplateEntry {
  QString Id;
  QString Original;
  friend bool operator==(const TTemplateEntry &, const TTemplateEntry &) = default;
};

// A translation template (".stt"): every translatable text of the chat
// program as "<id> <original>" lines, with ";" comment blocks above them
// that tell the translator what a text is.
class TTranslationTemplate {
public:
  // Reads a template file: UTF-8 when the bytes are valid UTF-8 (with or
  // without byte-order mark), otherwise the 8-bit `codepage`. False, with
  // `error` set, when the file cannot be read.
  bool Load(const QString &path, const QString &codepage, QString *error = nullptr);
  void LoadFromData(const QByteArray &data, const QString &codepage);

  const QStringList &Lines() const { return TemplateLines; }
  const QList<TTemplateEntry> &Entries() const { return TemplateEntries; }

  // The comment lines shown for the entry with `id` (empty when none).
  QStringList Comment(const QString &id) const;

  // (id, remainder): the id runs from the first digit to the first space.
  static std::pair<QString, QString> SplitEntryId(const QString &line);
  static QString UnquoteText(const QString &remainder);
  // The text decoded as the template reader decodes files.
  static QString DecodeText(const QByteArray &data, const QString &codepage);

private:
  QStringList TemplateLines;
  QList<TTemplateEntry> TemplateEntries;
};
