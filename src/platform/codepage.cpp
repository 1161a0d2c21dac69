// SPDX-License-Identifier: GPL-3.0-or-later
#include "codepage.h"

#include <QList>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

using namespace Qt::StringLiterals;

namespace {

// Converts text both ways through a pair of iconv descriptors, with UTF-32LE as the Unicode side.
// Opening a code page also probes all 256 bytes one by one, to learn which are undefined and
// whether a plain lookup table can replace iconv for decoding. Encoding, and decoding without a
// table, go through one conversion loop that puts in a replacement for bad input and carries on.
// Without descriptors both directions work as Latin-1. The descriptors keep state between calls,
// so one object must not convert in two threads at once.
const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);

iconv_t AsIconv(void *cd) { return static_cast<iconv_t>(cd); }

// Runs iconv over `in`, calling `onBadInput` for input it cannot convert;
// that callback appends a replacement and returns how many input bytes to skip.
template <typename OnBad>
QByteArray Convert(iconv_t cd, const char *inData, size_t inSize, size_t outGuess, OnBad onBadInput) {
  // The descriptor is reused from call to call, and an earlier run may have stopped inside a
  // sequence; this puts it back to its initial state.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  QByteArray out(static_cast<qsizetype>(outGuess + 16), Qt::Uninitialized);
  size_t used = 0;
  char *in = const_cast<char *>(inData);
  size_t inLeft = inSize;
  // Once the input is used up, one more round with null input makes iconv write what it still
  // holds back, such as a letter waiting for a possible mark after it. Without that round the end
  // of the text could be lost.
  bool flushing = false;
  while (true) {
    char *outPtr = out.data() + used;
    size_t outLeft = static_cast<size_t>(out.size()) - used;
    char *start = outPtr;
    const size_t r =
        flushing ? iconv(cd, nullptr, nullptr, &outPtr, &outLeft) : iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    // iconv moves the output pointer even when it then fails, so what it wrote before the error is
    // counted first.
    used += static_cast<size_t>(outPtr - start);
    if (r != static_cast<size_t>(-1)) {
      if (flushing)
        break;
      flushing = true;
      continue;
    }
    // The input pointers already stand behind what was converted, so the loop goes on from there
    // with a larger buffer. The output pointer is taken anew each round, because resizing may move
    // the data.
    if (errno == E2BIG) {
      out.resize(out.size() * 2 + 16);
      continue;
    }
    if (flushing || inLeft == 0)
      break;
    // EILSEQ or EINVAL: replace what cannot be converted and go on.
    QByteArray replacement;
    const size_t skip = std::min(inLeft, onBadInput(in, inLeft, replacement));
    // The replacement is copied in as finished output, not converted, so it must already be in the
    // target encoding: one byte when encoding, four bytes of UTF-32LE when decoding.
    out.resize(qMax<qsizetype>(out.size(), static_cast<qsizetype>(used) + replacement.size()));
    memcpy(out.data() + used, replacement.constData(), static_cast<size_t>(replacement.size()));
    used += static_cast<size_t>(replacement.size());
    in += skip;
    inLeft -= skip;
  }
  out.truncate(static_cast<qsizetype>(used));
  return out;
}

QByteArray Utf32Le(char32_t c) {
  QByteArray b(4, '\0');
  qToLittleEndian<quint32>(c, b.data());
  return b;
}

} // namespace

TCodePage::TCodePage(const QString &name) { Use(name); }

// Open closes the old converters before it tries a name, so when both names fail the two
// descriptors are null, and that is what Encode and Decode take as the sign for Latin-1.
void TCodePage::Use(const QString &name) {
  if (!Open(name) && !Open(u"windows-1252"_s))
    ActiveName = u"iso-8859-1"_s; // no iconv modules at all: Latin-1 by hand
}

TCodePage::~TCodePage() { Close(); }

bool TCodePage::IsKnown(const QString &name) {
  if (name.trimmed().isEmpty())
    return false;
  iconv_t cd = iconv_open("UTF-32LE", name.trimmed().toLatin1().constData());
  if (cd == NoConverter)
    return false;
  iconv_close(cd);
  return true;
}

void TCodePage::Close() {
  if (Encoder)
    iconv_close(AsIconv(Encoder));
  if (Decoder)
    iconv_close(AsIconv(Decoder));
  // Null marks them as closed: Open and the destructor both call Close, and a descriptor must not
  // be closed twice.
  Encoder = Decoder = nullptr;
  Table.reset();
}

bool TCodePage::Open(const QString &name) {
  Close();
  const QByteArray cp = name.trimmed().toLatin1();
  if (cp.isEmpty())
    return false;
  iconv_t enc = iconv_open(cp.constData(), "UTF-32LE");
  iconv_t dec = iconv_open("UTF-32LE", cp.constData());
  // One direction may open while the other fails. The one that did is closed here, since the
  // members are not set yet and Close would not find it.
  if (enc == NoConverter || dec == NoConverter) {
    if (enc != NoConverter)
      iconv_close(enc);
    if (dec != NoConverter)
      iconv_close(dec);
    return false;
  }
  Encoder = enc;
  Decoder = dec;
  ActiveName = name.trimmed();
  // Learn which bytes the code page leaves undefined, and what each byte
  // reads as on its own.
  std::array<char16_t, 256> table{};
  bool oneToOne = true;
  AsciiAsItIs = true;
  for (int b = 0; b < 256; ++b) {
    char byte = static_cast<char>(b);
    char *in = &byte;
    size_t inLeft = 1;
    char buffer[16];
    char *out = buffer;
    size_t outLeft = sizeof buffer;
    // Each byte is tried from the initial state, so that nothing held from the byte before it
    // colours the result.
    iconv(dec, nullptr, nullptr, nullptr, nullptr);
    const bool converted = iconv(dec, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1);
    // Only EILSEQ means that the byte is undefined. The first byte of a longer sequence, such as
    // 0xC3 in UTF-8, gives EINVAL instead: it is not undefined, but it rules out the table.
    Undefined[static_cast<size_t>(b)] = !converted && errno == EILSEQ;
    // Four bytes are exactly one character. Any other amount, as when the converter holds a letter
    // back, becomes a value above 0xFFFF, which fails the table's test below.
    const char32_t c = out - buffer == 4 ? qFromLittleEndian<quint32>(buffer) : 0xFFFFFFFF;
    if (b < 0x80 && (!converted || c != static_cast<char32_t>(b)))
      AsciiAsItIs = false;
    if (Undefined[static_cast<size_t>(b)])
      table[static_cast<size_t>(b)] = QChar::ReplacementCharacter;
    else if (converted && c <= 0xFFFF && !QChar(c).isSurrogate() && !QChar(c).isMark())
      table[static_cast<size_t>(b)] = static_cast<char16_t>(c);
    else
      oneToOne = false;
  }
  // A code page whose bytes read the same side by side as alone (no marks
  // that join the letter before them, no state) decodes by the table.
  Table.reset();
  if (oneToOne) {
    // Decodes all 256 bytes in one run and compares that with the bytes read singly; if a
    // neighbour changes any of them, the table is not kept.
    QByteArray all(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
      all[b] = static_cast<char>(b);
    if (DecodeWithIconv(all) == QStringView(table.data(), 256))
      Table = std::make_unique<const std::array<char16_t, 256>>(table);
  }
  return true;
}

QByteArray TCodePage::Encode(QStringView text) const {
  if (text.isEmpty())
    return {};
  const QList<uint> ucs4 = text.toUcs4();
  if (!Encoder) {
    QByteArray out;
    for (const uint c : ucs4)
      out.append(c <= 0xFF ? static_cast<char>(c) : '?');
    return out;
  }
  QByteArray in(ucs4.size() * 4, Qt::Uninitialized);
  for (qsizetype i = 0; i < ucs4.size(); ++i)
    qToLittleEndian<quint32>(ucs4[i], in.data() + 4 * i);
  return Convert(AsIconv(Encoder), in.constData(), static_cast<size_t>(in.size()), static_cast<size_t>(ucs4.size()) * 2,
                 [this](const char *bad, size_t left, QByteArray &replacement) -> size_t {
                   // Bad input is one UTF-32 unit, hence the skip of 4. Where byte 0x81 is
                   // undefined, U+0081 is written as 0x81, while U+4E2D is above 0xFF and becomes
                   // "?".
                   const quint32 c = left >= 4 ? qFromLittleEndian<quint32>(bad) : u'?';
                   // Windows writes the characters of undefined bytes back as those bytes.
                   const bool undefinedByte = c >= 0x80 && c <= 0xFF && Undefined[c];
                   replacement = QByteArray(1, undefinedByte ? static_cast<char>(c) : '?');
                   return 4;
                 });
}

QList<QByteArray> TCodePage::EncodeParts(QStringView text, qsizetype maxBytes) const {
  Q_ASSERT(maxBytes >= 4); // room for the longest character
  const QByteArray all = Encode(text);
  // A surrogate pair is two units but one character, so low surrogates are taken off the count.
  qsizetype characters = text.size();
  for (const QChar c : text)
    characters -= c.isLowSurrogate() ? 1 : 0;
  QList<QByteArray> parts;
  if (all.size() == characters) { // a byte per character: any cut is between characters
    for (qsizetype from = 0; from < all.size(); from += maxBytes)
      parts.append(all.mid(from, maxBytes));
  } else { // character by character
    QByteArray part;
    qsizetype at = 0;
    while (at < text.size()) {
      const qsizetype length = text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
      const QByteArray one = Encode(text.sliced(at, length));
      // With a limit of 4, characters of 1, 2 and 3 bytes give two parts of 3 bytes each: the
      // third would make 6, so the part so far is closed first.
      if (part.size() + one.size() > maxBytes && !part.isEmpty())
        parts.append(std::exchange(part, {}));
      part += one.first(std::min(one.size(), maxBytes));
      at += length;
    }
    parts.append(part);
  }
  // An empty text passes through the first branch without a round. EncodeAtMost takes the first
  // element unchecked, so there has to be one.
  if (parts.isEmpty())
    parts.append(QByteArray());
  return parts;
}

// Each character is encoded alone and the result compared with "?". A question mark in the text
// itself is ASCII and is never put to that test, so it is not reported.
QList<std::pair<qsizetype, qsizetype>> TCodePage::Unsendable(QStringView text) const {
  QList<std::pair<qsizetype, qsizetype>> found;
  qsizetype at = 0;
  while (at < text.size()) {
    const qsizetype length =
        at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate() ? 2 : 1;
    const QStringView one = text.sliced(at, length);
    // ASCII goes through every code page as it is.
    if ((length > 1 || one[0].unicode() >= 0x80) && Encode(one) == "?")
      found.append({at, length});
    at += length;
  }
  return found;
}

QString TCodePage::Decode(QByteArrayView bytes) const {
  if (bytes.isEmpty())
    return {};
  if (!Decoder)
    return QString::fromLatin1(bytes);
  if (Table) {
    // The table gives one UTF-16 unit per byte, so the length is known beforehand.
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t *to = reinterpret_cast<char16_t *>(out.data());
    for (const char b : bytes)
      *to++ = (*Table)[static_cast<unsigned char>(b)];
    return out;
  }
  if (AsciiAsItIs &&
      std::all_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; }))
    return QString::fromLatin1(bytes);
  return DecodeWithIconv(bytes);
}

// Skips a single byte per error, so one broken UTF-8 sequence can read as several replacement
// characters.
QString TCodePage::DecodeWithIconv(QByteArrayView bytes) const {
  const QByteArray utf32 =
      Convert(AsIconv(Decoder), bytes.data(), static_cast<size_t>(bytes.size()), static_cast<size_t>(bytes.size()) * 8,
              [](const char *, size_t, QByteArray &replacement) -> size_t {
                replacement = Utf32Le(QChar::ReplacementCharacter);
                return 1;
              });
  QString out;
  out.reserve(utf32.size() / 4);
  for (qsizetype i = 0; i + 4 <= utf32.size(); i += 4) {
    const char32_t c = qFromLittleEndian<quint32>(utf32.constData() + i);
    out.append(QStringView(QChar::fromUcs4(c)));
  }
  return out;
}
