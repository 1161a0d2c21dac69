// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// Value types as a registry export names them. Only the numbers matter:
// a value keeps whatever type it was read with.
namespace RegType {
inline constexpr uint32_t None = 0;
inline constexpr uint32_t Sz = 1;
inline constexpr uint32_t ExpandSz = 2;
inline constexpr uint32_t Binary = 3;
inline constexpr uint32_t Dword = 4;
inline constexpr uint32_t MultiSz = 7;
} // namespace RegType

// The data of a REG_DWORD value (4 bytes, little-endian), and back; data
// of another size reads as 0.
QByteArray RegDwordData(uint32_t value);
uint32_t RegDwordValue(const QByteArray &data);
// A text as UTF-16LE code units and one zero code unit, as the registry
// keeps texts.
QByteArray RegUtf16Data(const QString &text);

struct TRegValue {
  QString Name;
  uint32_t Type = RegType::None;
  QByteArray Data;
  friend bool operator==(const TRegValue &, const TRegValue &) = default;
};

// Reads and writes the text form of a registry export holding one key.
// Reading is forgiving: a line that does not parse is skipped and every
// other value is kept.
class TRegFileFormat {
public:
  // The values of `keyPath` found in `file` (UTF-8, or UTF-16LE with a
  // byte-order mark), in file order; a later value of the same name
  // replaces an earlier one. Lines before the first key header count as
  // part of the key; a line is a key header only when it is "[...]" whole.
  // What is not a value of the key (other keys with their values, lines
  // that do not parse, comments) goes to `kept`, line by line, in order.
  static QList<TRegValue> Parse(const QByteArray &file, const QString &keyPath, QStringList *kept = nullptr);
  // The key with its values, then the kept lines as they were.
  static QByteArray Format(const QList<TRegValue> &values, const QString &keyPath, const QStringList &kept = {});
};

// One registry key of the current user, stored as a file under the user's
// configuration folder. Values live in memory; Flush writes them all at
// once, atomically, so a crash never leaves half a file behind.
class TRegistryKey {
public:
  // `configRoot` empty means $XDG_CONFIG_HOME (default ~/.config).
  explicit TRegistryKey(QString configRoot = {});

  // "SOFTWARE\Vendor\Product" -> "<root>/Vendor/Product.reg".
  static QString FileForKeyPath(const QString &keyPath, const QString &configRoot);

  // Opens the key, reading what its file holds; a missing file is an empty
  // key. A file that exists but cannot be read also gives an empty key, which
  // then is never written, so that the file is not replaced by defaults;
  // Open returns false in that case.
  bool Open(const QString &keyPath);

  std::optional<TRegValue> Value(const QString &name) const;
  bool HasValue(const QString &name) const;
  void SetValue(const QString &name, uint32_t type, const QByteArray &data);
  QList<TRegValue> Values() const { return ValuesInOrder; }

  // A read-only key keeps changes in memory and never writes its file.
  void SetReadOnly(bool readOnly) { ReadOnly = readOnly; }

  // Writes the file if anything changed since the last successful write.
  // On failure the values stay in memory (and dirty) and false is returned.
  bool Flush();
  // Why the last write failed (the system's words); empty after a success.
  const QString &LastWriteError() const { return LastError; }

  const QString &FilePath() const { return Path; }
  const QString &KeyPath() const { return Key; }

private:
  QString ConfigRoot;
  QString LastError;
  QStringList Kept; // what the file holds beside the key's values
  QString Key;
  QString Path;
  QList<TRegValue> ValuesInOrder;
  QHash<QString, qsizetype> IndexByName; // registry names ignore letter case
  bool Dirty = false;
  bool ReadOnly = false;
  bool Unreadable = false; // the file exists but could not be read: never replace it
};
