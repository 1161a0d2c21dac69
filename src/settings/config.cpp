// SPDX-License-Identifier: GPL-3.0-or-later
#include "config.h"

#include <QtGlobal>

#include <algorithm>

TConfigValue TConfig::ParseDefinition(const TDefConfigValue &descriptor, int maxTextLen) {
  const QByteArray &def = descriptor.Definition;
  TConfigValue entry;
  entry.Id = descriptor.Id;
  const char letter = def.isEmpty() ? '\0' : def[0];
  entry.Kind = letter == 'B' ? ckBoolean : letter == 'I' ? ckInteger : ckString;

  // The name runs from the third character to the next separator.
  const qsizetype separator = def.indexOf('/', 2);
  const qsizetype nameEnd = separator < 0 ? def.size() : separator;
  entry.Name = def.mid(2, std::max<qsizetype>(0, nameEnd - 2));
  const QByteArray defaultText = separator < 0 ? QByteArray() : def.mid(separator + 1);

  switch (entry.Kind) {
  case ckInteger:
    entry.IntDefault = defaultText.toInt();
    break;
  case ckBoolean:
    entry.BoolDefault = !defaultText.startsWith('0');
    break;
  case ckString:
    entry.StrDefault = QString::fromUtf8(defaultText).left(maxTextLen);
    break;
  }
  return entry;
}

TConfig::TConfig(TConfigProfile profile, QString configRoot)
    : Profile(std::move(profile)), Registry(std::make_unique<TRegistryKey>(std::move(configRoot))) {
  for (const TDefConfigValue &descriptor : Profile.Table)
    Values.append(ParseDefinition(descriptor, Profile.MaxTextLen));
  // Exchange sort by id; entries with equal ids keep their order.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (qsizetype i = 0; i + 1 < Values.size(); ++i) {
      if (Values[i + 1].Id < Values[i].Id) {
        std::swap(Values[i], Values[i + 1]);
        swapped = true;
      }
    }
  }
  ResetAll();
}

TConfig::~TConfig() = default;

TConfigValue *TConfig::At(uint8_t id) {
  Q_ASSERT_X(id < Values.size(), "TConfig", "setting id outside the table");
  return id < Values.size() ? &Values[id] : nullptr;
}

const TConfigValue *TConfig::At(uint8_t id) const { return const_cast<TConfig *>(this)->At(id); }

TConfigValue *TConfig::Checked(uint8_t id, TConfigKind kind) {
  TConfigValue *entry = At(id);
  if (Profile.CheckKinds)
    Q_ASSERT_X(!entry || entry->Kind == kind, "TConfig", "setting read or written as the wrong kind");
  return entry;
}

const TConfigValue *TConfig::Checked(uint8_t id, TConfigKind kind) const {
  return const_cast<TConfig *>(this)->Checked(id, kind);
}

const TConfigValue &TConfig::Entry(uint8_t id) const {
  static const TConfigValue none;
  const TConfigValue *entry = At(id);
  return entry ? *entry : none;
}

void TConfig::StoreText(QString &target, const QString &text) const { target = text.left(Profile.MaxTextLen); }

void TConfig::OpenKey(const QString &keyPath) {
  Key = keyPath;
  Registry->Open(keyPath);
}

void TConfig::OpenKeyReadOnly(const QString &keyPath) {
  OpenKey(keyPath);
  Registry->SetReadOnly(true);
}

void TConfig::ResetValue(uint8_t id) {
  TConfigValue *entry = At(id);
  if (!entry)
    return;
  entry->IntValue = entry->IntDefault;
  entry->BoolValue = entry->BoolDefault;
  StoreText(entry->StrValue, entry->StrDefault);
}

void TConfig::ResetAll() {
  for (qsizetype i = 0; i < Values.size(); ++i)
    ResetValue(static_cast<uint8_t>(i));
}

bool TConfig::ReadValue(TConfigValue &entry, const TRegValue &stored) const {
  switch (entry.Kind) {
  case ckInteger:
  case ckBoolean: {
    if (stored.Type != RegType::Dword || stored.Data.size() != 4)
      return false;
    const uint32_t v = RegDwordValue(stored.Data);
    if (entry.Kind == ckInteger)
      entry.IntValue = static_cast<int32_t>(v);
    else
      entry.BoolValue = v != 0;
    return true;
  }
  case ckString: {
    if (stored.Type == RegType::Sz || stored.Type == RegType::ExpandSz || stored.Type == RegType::Dword)
      return false;
    if (stored.Data.size() > Profile.ReadBufferBytes)
      return false;
    // The buffer is zero-filled, so an odd last byte pairs with a zero.
    QString text;
    for (qsizetype i = 0; i < stored.Data.size(); i += 2) {
      const auto low = static_cast<uint8_t>(stored.Data[i]);
      const auto high = i + 1 < stored.Data.size() ? static_cast<uint8_t>(stored.Data[i + 1]) : 0;
      const auto unit = static_cast<char16_t>(low | (high << 8));
      if (unit == 0)
        break;
      text += QChar(unit);
    }
    StoreText(entry.StrValue, text);
    return true;
  }
  }
  return false;
}

void TConfig::LoadValue(uint8_t id) {
  TConfigValue *entry = At(id);
  if (!entry)
    return;
  const auto stored = Registry->Value(QString::fromLatin1(entry->Name));
  if (!stored) {
    ResetValue(id);
    WriteValue(*entry);
    return;
  }
  if (!ReadValue(*entry, *stored))
    ResetValue(id);
}

void TConfig::LoadAll() {
  for (qsizetype i = 0; i < Values.size(); ++i)
    LoadValue(static_cast<uint8_t>(i));
  // Defaults written back for missing values reach the file at once.
  Registry->Flush();
}

void TConfig::WriteValue(const TConfigValue &entry) {
  QByteArray data;
  uint32_t type = RegType::Dword;
  switch (entry.Kind) {
  case ckInteger:
  case ckBoolean: {
    const uint32_t v = entry.Kind == ckInteger ? static_cast<uint32_t>(entry.IntValue) : (entry.BoolValue ? 1U : 0U);
    for (int i = 0; i < 4; ++i)
      data.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    break;
  }
  case ckString:
    type = RegType::Binary;
    data = RegUtf16Data(entry.StrValue);
    break;
  }
  Registry->SetValue(QString::fromLatin1(entry.Name), type, data);
}

bool TConfig::SaveValue(uint8_t id) {
  const TConfigValue *entry = At(id);
  if (!entry)
    return false;
  WriteValue(*entry);
  return Registry->Flush();
}

QString TConfig::LastSaveError() const { return Registry->LastWriteError(); }

bool TConfig::SaveAll() {
  for (const TConfigValue &entry : Values)
    WriteValue(entry);
  return Registry->Flush();
}

int32_t TConfig::GetInt(uint8_t id) const {
  const TConfigValue *entry = Checked(id, ckInteger);
  return entry ? entry->IntValue : 0;
}

bool TConfig::GetBool(uint8_t id) const {
  const TConfigValue *entry = Checked(id, ckBoolean);
  return entry && entry->BoolValue;
}

QString TConfig::GetStr(uint8_t id) const {
  const TConfigValue *entry = Checked(id, ckString);
  return entry ? entry->StrValue : QString();
}

void TConfig::SetInt(uint8_t id, int32_t value) {
  if (TConfigValue *entry = Checked(id, ckInteger))
    entry->IntValue = value;
}

void TConfig::SetBool(uint8_t id, bool value) {
  if (TConfigValue *entry = Checked(id, ckBoolean))
    entry->BoolValue = value;
}

void TConfig::SetStr(uint8_t id, const QString &value) {
  if (TConfigValue *entry = Checked(id, ckString))
    StoreText(entry->StrValue, value);
}

int32_t TConfig::GetIntDefault(uint8_t id) const {
  const TConfigValue *entry = Checked(id, ckInteger);
  return entry ? entry->IntDefault : 0;
}
