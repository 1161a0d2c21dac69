// SPDX-License-Identifier: GPL-3.0-or-later
#include "regkey.h"

#include "savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

// Keeps named, typed values in memory and stores them as the text of a registry export. Open reads
// the file through Parse, which sorts its lines into values and kept lines; SetValue changes the
// values and marks them dirty; Flush has Format build the whole text again and saves it. The list
// holds the values in file order and a hash maps lower-cased names to positions in it, so the two
// must change together. Open has to come first, since it sets the path that Flush needs.
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;
// Compared after each comma: a continuation line starts with 2 spaces and takes 3 characters a
// byte, so it breaks after 25 bytes (2 + 25 * 3 = 77).
constexpr qsizetype HexLineWidth = 77;

QString FullKeyName(const QString &keyPath) { return u"HKEY_CURRENT_USER\\"_s + keyPath; }

// Lone surrogates cannot be written back as UTF-8; they read as U+FFFD.
QString ReplaceLoneSurrogates(QString text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A proper pair is stepped over whole, so its low half is not taken for a lone one.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
      ++i;
    else if (text[i].isSurrogate())
      text[i] = QChar::ReplacementCharacter;
  }
  return text;
}

// Only the UTF-16 branch needs the surrogate check: fromUtf8 already puts U+FFFD for what it
// cannot decode.
QString DecodeFile(const QByteArray &file) {
  if (file.startsWith("\xFF\xFE")) {
    QStringDecoder decoder(QStringDecoder::Utf16LE);
    return ReplaceLoneSurrogates(decoder(QByteArrayView(file).sliced(2)));
  }
  QByteArrayView body(file);
  if (body.startsWith("\xEF\xBB\xBF"))
    body = body.sliced(3);
  return QString::fromUtf8(body);
}

// Reads a quoted text starting at `pos` (which holds the opening quote).
// Only \\ and \" are escapes, as in an export; returns the position after
// the closing quote, or -1 when there is none.
qsizetype ReadQuoted(QStringView line, qsizetype pos, QString &out) {
  out.clear();
  for (qsizetype i = pos + 1; i < line.size(); ++i) {
    const QChar c = line[i];
    if (c == u'"')
      return i + 1;
    // The character after a backslash is taken as it stands, so an escaped quote does not end the
    // text.
    if (c == u'\\' && i + 1 < line.size()) {
      out += line[++i];
      continue;
    }
    out += c;
  }
  return -1;
}

bool ParseHexNumber(QStringView text, uint32_t &value) {
  // Eight hex digits are all that 32 bits hold; a longer number is refused, not cut.
  if (text.isEmpty() || text.size() > 8)
    return false;
  bool ok = false;
  value = text.toUInt(&ok, 16);
  return ok;
}

bool ParseHexBytes(QStringView text, QByteArray &data) {
  data.clear();
  const QStringView trimmed = text.trimmed();
  // No bytes at all is a valid value: Format writes empty data as a bare "hex:", which must read
  // back.
  if (trimmed.isEmpty())
    return true;
  for (QStringView part : trimmed.split(u',')) {
    part = part.trimmed();
    // An empty part, as in "01,,02" or after a trailing comma, fails the whole value, and Parse
    // then keeps the line as text.
    if (part.isEmpty() || part.size() > 2)
      return false;
    bool ok = false;
    const uint byte = part.toUInt(&ok, 16);
    if (!ok)
      return false;
    data.append(static_cast<char>(byte));
  }
  return true;
}

// The value part of a line: the text after "=".
bool ParseData(QStringView text, TRegValue &value) {
  if (text.startsWith(u'"')) {
    QString s;
    const qsizetype end = ReadQuoted(text, 0, s);
    // Anything but spaces after the closing quote makes the line no value.
    if (end < 0 || !text.sliced(end).trimmed().isEmpty())
      return false;
    value.Type = RegType::Sz;
    value.Data = RegUtf16Data(s);
    return true;
  }
  if (text.startsWith(u"dword:")) {
    uint32_t v = 0;
    if (!ParseHexNumber(text.sliced(6).trimmed(), v))
      return false;
    value.Type = RegType::Dword;
    value.Data = RegDwordData(v);
    return true;
  }
  if (text.startsWith(u"hex:")) {
    value.Type = RegType::Binary;
    return ParseHexBytes(text.sliced(4), value.Data);
  }
  if (text.startsWith(u"hex(")) {
    const qsizetype close = text.indexOf(u"):");
    if (close < 0)
      return false;
    // In "hex(2):41,00" the ")" is at 5, so the type is the one character from 4 and the bytes
    // start at 7.
    if (!ParseHexNumber(text.sliced(4, close - 4), value.Type))
      return false;
    return ParseHexBytes(text.sliced(close + 2), value.Data);
  }
  return false;
}

// The reverse of ReadQuoted: a backslash or quote gets a backslash before it.
QString Escape(const QString &text) {
  QString out;
  out.reserve(text.size() + 2);
  for (const QChar c : text) {
    if (c == u'\\' || c == u'"')
      out += u'\\';
    out += c;
  }
  return out;
}

// A REG_SZ value is written as a quoted text when that reads back to the
// same bytes; anything else (odd length, embedded zeros, line breaks) as hex.
bool SzAsText(const QByteArray &data, QString &text) {
  if (data.size() < 2 || data.size() % 2 != 0)
    return false;
  text.clear();
  // The last unit must be the terminator and is not counted: 41 00 00 00 has size 4, so units is
  // 1, and the loop takes "A" at 0 and checks for zero at 1.
  const qsizetype units = data.size() / 2 - 1;
  for (qsizetype i = 0; i <= units; ++i) {
    const char16_t unit =
        static_cast<char16_t>(static_cast<uint8_t>(data[2 * i]) | (static_cast<uint8_t>(data[2 * i + 1]) << 8));
    // The file is written as UTF-8, which would lose a lone surrogate; such a text goes out as
    // hex.
    if (i == units)
      return unit == 0 && QStringView(text).isValidUtf16();
    // Covers an embedded zero as well as line breaks, which would split the quoted text over two
    // lines.
    if (unit < 0x20)
      return false;
    text += QChar(unit);
  }
  return false;
}

// Finished lines go to `out`; the last one stays in `line` for the caller to add.
void AppendHex(QString &line, QString &out, const QByteArray &data) {
  static constexpr char Digits[] = "0123456789abcdef";
  for (qsizetype i = 0; i < data.size(); ++i) {
    const auto byte = static_cast<uint8_t>(data[i]);
    line += QLatin1Char(Digits[byte >> 4]);
    line += QLatin1Char(Digits[byte & 0xF]);
    // No comma or break follows the last byte, so a value never ends in a backslash that would
    // draw in the next line.
    if (i + 1 < data.size()) {
      line += u',';
      if (line.size() >= HexLineWidth) {
        out += line + u"\\\n"_s;
        line = u"  "_s;
      }
    }
  }
}

} // namespace

QByteArray RegDwordData(uint32_t value) {
  QByteArray data(4, Qt::Uninitialized);
  qToLittleEndian<quint32>(value, data.data());
  return data;
}

uint32_t RegDwordValue(const QByteArray &data) {
  return data.size() == 4 ? qFromLittleEndian<quint32>(data.constData()) : 0;
}

QByteArray RegUtf16Data(const QString &text) {
  QByteArray data((text.size() + 1) * 2, Qt::Uninitialized);
  // utf16() is zero-terminated, so reading one unit past size() is in bounds; an empty text gives
  // two zero bytes.
  qToLittleEndian<quint16>(text.utf16(), text.size() + 1, data.data()); // with the terminator
  return data;
}

QList<TRegValue> TRegFileFormat::Parse(const QByteArray &file, const QString &keyPath, QStringList *kept) {
  const QString text = DecodeFile(file);
  const QString ourKey = FullKeyName(keyPath);
  QList<TRegValue> values;
  // Lower-cased name to position in `values`, for duplicates and deletions.
  QHash<QString, qsizetype> index;
  bool sectionSeen = false;
  bool inOurKey = false;

  // These are views into `text`, which must stay unchanged while they are in use.
  QList<QStringView> rawLines = QStringView(text).split(u'\n');
  if (!rawLines.isEmpty() && rawLines.last().isEmpty())
    rawLines.removeLast(); // the end of the last line, not a line of its own
  for (qsizetype n = 0; n < rawLines.size(); ++n) {
    // Join the continuation lines of a long hex value.
    const qsizetype first = n;
    QString line = rawLines[n].trimmed().toString();
    // "hex:01,\" followed by "  02" becomes "hex:01,02". `n` moves on to the last line joined
    // while `first` stays, so keep() can give back all the raw lines.
    while (line.endsWith(u'\\') && n + 1 < rawLines.size()) {
      line.chop(1);
      line += rawLines[++n].trimmed();
    }
    // Whatever is not a value of ours is kept as it stands.
    const auto keep = [&] {
      if (!kept)
        return;
      for (qsizetype i = first; i <= n; ++i) {
        QStringView raw = rawLines[i];
        while (raw.endsWith(u'\r'))
          raw.chop(1);
        kept->append(raw.toString());
      }
    };
    if (line.isEmpty())
      continue;
    if (line.startsWith(u';')) {
      keep();
      continue;
    }
    if (line.startsWith(u'[') && line.endsWith(u']') && line.size() >= 2) {
      sectionSeen = true;
      inOurKey = QStringView(line).sliced(1, line.size() - 2).compare(ourKey, Qt::CaseInsensitive) == 0;
      // The key's own header is not kept, because Format writes it anew.
      if (!inOurKey)
        keep();
      continue;
    }
    if (sectionSeen && !inOurKey) {
      keep();
      continue;
    }
    if (!sectionSeen && (line == u"Windows Registry Editor Version 5.00" || line == u"REGEDIT4"))
      continue; // the export's own first line, written anew

    TRegValue value;
    qsizetype pos = 0;
    // "@" stands for the value without a name, so Name stays empty.
    if (line.startsWith(u'@')) {
      pos = 1;
    } else if (line.startsWith(u'"')) {
      pos = ReadQuoted(line, 0, value.Name);
      if (pos < 0) {
        keep();
        continue;
      }
    } else {
      keep(); // a line that is not a value
      continue;
    }
    QStringView rest = QStringView(line).sliced(pos).trimmed();
    if (!rest.startsWith(u'=')) {
      keep();
      continue;
    }
    rest = rest.sliced(1).trimmed();

    const QString key = value.Name.toLower();
    // "name"=- deletes a value read earlier. Removing one moves those after it down by one, so the
    // positions are built again.
    if (rest == u"-") {
      if (const auto it = index.constFind(key); it != index.cend()) {
        values.removeAt(*it);
        index.clear();
        for (qsizetype i = 0; i < values.size(); ++i)
          index.insert(values[i].Name.toLower(), i);
      }
      continue;
    }
    if (!ParseData(rest, value)) {
      keep();
      continue;
    }
    if (const auto it = index.constFind(key); it != index.cend()) {
      // The later value takes the earlier one's place in the order, with its own spelling of the
      // name.
      values[*it] = value;
    } else {
      index.insert(key, values.size());
      values.append(value);
    }
  }
  return values;
}

QByteArray TRegFileFormat::Format(const QList<TRegValue> &values, const QString &keyPath, const QStringList &kept) {
  QString out = u"Windows Registry Editor Version 5.00\n\n["_s + FullKeyName(keyPath) + u"]\n"_s;
  for (const TRegValue &value : values) {
    QString line = value.Name.isEmpty() ? u"@="_s : u'"' + Escape(value.Name) + u"\"="_s;
    QString text;
    if (value.Type == RegType::Sz && SzAsText(value.Data, text)) {
      line += u'"' + Escape(text) + u'"';
    } else if (value.Type == RegType::Dword && value.Data.size() == 4) {
      // Always eight digits: 255 becomes dword:000000ff.
      line += u"dword:"_s + QString::number(RegDwordValue(value.Data), 16).rightJustified(8, u'0');
    } else {
      // The type number is in hex, as ParseData reads it; a text that SzAsText refused goes out as
      // hex(1).
      line += value.Type == RegType::Binary ? u"hex:"_s : u"hex(%1):"_s.arg(value.Type, 0, 16);
      AppendHex(line, out, value.Data);
    }
    out += line + u'\n';
  }
  if (!kept.isEmpty())
    out += u'\n' + kept.join(u'\n') + u'\n';
  return out.toUtf8();
}

TRegistryKey::TRegistryKey(QString configRoot) : ConfigRoot(std::move(configRoot)) {}

QString TRegistryKey::FileForKeyPath(const QString &keyPath, const QString &configRoot) {
  QStringList parts;
  for (QString part : keyPath.split(u'\\', Qt::SkipEmptyParts)) {
    // Dropped only while no other part has been taken; further down the path it is a folder like
    // others.
    if (parts.isEmpty() && part.compare(u"SOFTWARE", Qt::CaseInsensitive) == 0)
      continue;
    // A slash or zero character inside a part would change the file path, and ".." would climb out
    // of the root.
    part.replace(u'/', u'_').replace(QChar(0), u'_');
    if (part == u"." || part == u"..")
      part = u"_"_s;
    parts.append(part);
  }
  // Without this, a path such as "SOFTWARE" alone would leave no file name; it gives default.reg.
  if (parts.isEmpty())
    parts.append(u"default"_s);
  return configRoot + u'/' + parts.join(u'/') + u".reg"_s;
}

bool TRegistryKey::Open(const QString &keyPath) {
  const QString root =
      ConfigRoot.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) : ConfigRoot;
  // All state of an earlier key is reset before the file is touched, so the early returns below
  // leave an empty key.
  Key = keyPath;
  Path = FileForKeyPath(keyPath, root);
  ValuesInOrder.clear();
  IndexByName.clear();
  Kept.clear();
  Dirty = false;
  Unreadable = false;

  QFile file(Path);
  if (!file.exists())
    return true;
  // A file larger than any settings file is not read in part (and the
  // rest lost on saving): it is left alone, as an unreadable one.
  if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileBytes) {
    // From here on Flush refuses to write, until another Open clears the flag.
    Unreadable = true;
    return false;
  }
  ValuesInOrder = TRegFileFormat::Parse(file.read(MaxFileBytes), Key, &Kept);
  // Parse leaves no two names that differ only in case, so each value gets its own entry.
  for (qsizetype i = 0; i < ValuesInOrder.size(); ++i)
    IndexByName.insert(ValuesInOrder[i].Name.toLower(), i);
  return true;
}

std::optional<TRegValue> TRegistryKey::Value(const QString &name) const {
  const auto it = IndexByName.constFind(name.toLower());
  if (it == IndexByName.cend())
    return std::nullopt;
  return ValuesInOrder[*it];
}

bool TRegistryKey::HasValue(const QString &name) const { return IndexByName.contains(name.toLower()); }

void TRegistryKey::SetValue(const QString &name, uint32_t type, const QByteArray &data) {
  const QString key = name.toLower();
  if (const auto it = IndexByName.constFind(key); it != IndexByName.cend()) {
    TRegValue &value = ValuesInOrder[*it];
    // Setting what is already there does not mark the key dirty and so causes no write.
    if (value.Type == type && value.Data == data)
      return;
    value.Type = type;
    value.Data = data;
  } else {
    // The size before appending is the new value's position, so this must come before the append.
    IndexByName.insert(key, ValuesInOrder.size());
    ValuesInOrder.append(TRegValue{name, type, data});
  }
  Dirty = true;
}

bool TRegistryKey::Flush() {
  if (!Dirty)
    return true;
  // SaveWholeFile does not create folders, so the path to the file is made first.
  if (ReadOnly || Unreadable || Path.isEmpty() || !QDir().mkpath(QFileInfo(Path).absolutePath()))
    return false;
  // Settings are the user's alone (the nick, the history's place, ...).
  if (!SaveWholeFile(Path, TRegFileFormat::Format(ValuesInOrder, Key, Kept), &LastError, TReaders::OwnerOnly))
    return false;
  LastError.clear();
  // Cleared only after a successful save, so a failed one is tried again by the next Flush.
  Dirty = false;
  return true;
}
