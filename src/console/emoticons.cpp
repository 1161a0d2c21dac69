// SPDX-License-Identifier: GPL-3.0-or-later
#include "emoticons.h"

#include <array>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// Per picture, its codes separated by single blanks, and what it shows.
constexpr std::array<std::pair<const char16_t *, const char16_t *>, EmoticonPictureCount> Rows{{
    {u":) :-)", u"smiling face"},
    {u":( :-(", u"frowning face"},
    {u";) ;-)", u"winking face"},
    {u":P :-P", u"face with the tongue out"},
    {u":D :-D", u"laughing face"},
    {u":[ :-[", u"blushing face"},
    {u":-\\ :-/", u"face with a crooked mouth"},
    {u"=O =-O :O :-O", u"astonished face"},
    {u":-* :*", u"kissing face"},
    {u">:o >:O", u"angry, shouting face"},
    {u"8-)", u"face with sunglasses"},
    {u":-$ :$", u"face with a clenched mouth"},
    {u":-! :!", u"face with a wavy mouth"},
    {u"O:-) O:)", u"face with a halo"},
    {u":'( :'-(", u"crying face"},
    {u":-X :-x", u"face with crossed-out lips"},
}};

// The character an embedded picture occupies in a text.
constexpr QChar PictureChar = QChar::ObjectReplacementCharacter;

} // namespace

TEmoticonStorage::TEmoticonStorage() {
  for (int row = 0; row < EmoticonPictureCount; ++row) {
    const QStringList codes = QString::fromUtf16(Rows[static_cast<size_t>(row)].first).split(u' ');
    for (auto it = codes.crbegin(); it != codes.crend(); ++it)
      Items.append({*it, row});
  }
}

QString TEmoticonStorage::CodeOf(int pictureIndex) const {
  for (const TEmoticonItem &item : Items) {
    if (item.PictureIndex == pictureIndex)
      return item.Code;
  }
  return {};
}

QString TEmoticonStorage::Description(int pictureIndex) {
  if (pictureIndex < 0 || pictureIndex >= EmoticonPictureCount)
    return {};
  return QString::fromUtf16(Rows[static_cast<size_t>(pictureIndex)].second);
}

qsizetype LongestEmoticonCode(const TEmoticonStorage &storage) {
  qsizetype longest = 0;
  for (int i = 0; i < storage.Count(); ++i)
    longest = std::max(longest, storage.GetItem(i).Code.size());
  return longest - 1;
}

namespace {

// Letters of the codes are ASCII, and an ASCII letter matches regardless of
// case only its other case: lowering ASCII letters alone keeps every
// position and finds exactly what a case-blind search finds.
QString LowerAscii(QString text) {
  for (QChar &c : text) {
    if (c >= u'A' && c <= u'Z')
      c = QChar(c.unicode() + (u'a' - u'A'));
  }
  return text;
}

} // namespace

QList<TEmoticonMatch> FindEmoticons(const TEmoticonStorage &storage, QString text, qsizetype from,
                                    const std::function<bool(qsizetype, qsizetype)> &isLink) {
  QList<TEmoticonMatch> matches;
  text = LowerAscii(std::move(text));
  // Each code found is replaced by one character in `text`, so later
  // positions there run ahead of the caller's; the link check asks about
  // the caller's own positions. Replaced codes: their original position
  // and length, in order.
  std::map<qsizetype, qsizetype> replaced;
  const auto original = [&replaced](qsizetype at) {
    qsizetype shift = 0;
    for (const auto &[position, length] : replaced) {
      if (position - shift >= at)
        break;
      shift += length - 1;
    }
    return at + shift;
  };
  for (int i = storage.Count() - 1; i >= 0; --i) {
    const TEmoticonItem &item = storage.GetItem(i);
    const QString code = LowerAscii(item.Code);
    qsizetype start = text.size();
    while (start > from) {
      const qsizetype at = text.lastIndexOf(code, start - 1, Qt::CaseSensitive);
      if (at < from)
        break;
      if (!isLink || !isLink(original(at), code.size())) {
        const qsizetype origin = original(at);
        matches.append({at, code.size(), item.PictureIndex, origin});
        replaced.emplace(origin, code.size());
        text.replace(at, code.size(), PictureChar);
      }
      start = at;
    }
  }
  return matches;
}
