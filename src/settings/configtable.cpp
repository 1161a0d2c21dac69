// SPDX-License-Identifier: GPL-3.0-or-later
#include "configtable.h"

namespace {

// The descriptors of a table, in the store's text form: kind letter, value
// name and default.
template <typename Table> QList<TDefConfigValue> Descriptors(const Table &table) {
  QList<TDefConfigValue> list;
  for (const TSettingInfo &s : table) {
    const char kind = s.Kind == ckInteger ? 'I' : s.Kind == ckBoolean ? 'B' : 'S';
    const QByteArray value =
        s.Kind == ckString ? QString::fromUtf16(s.StrDefault).toUtf8() : QByteArray::number(s.IntDefault);
    list.append({s.Id, kind + QByteArray("/") + s.Name + '/' + value});
  }
  return list;
}

} // namespace

QList<TDefConfigValue> ChatConfigTable(const QString &wireCodepageDefault) {
  QList<TDefConfigValue> list = Descriptors(ChatCfg::Table);
  list[ChatCfg::wire_codepage.Id].Definition += wireCodepageDefault.toUtf8();
  return list;
}

QList<TDefConfigValue> ToolConfigTable() { return Descriptors(ToolCfg::Table); }

TConfigProfile ChatConfigProfile(const QString &wireCodepageDefault) {
  return {ChatConfigTable(wireCodepageDefault), 255, 512, true};
}

TConfigProfile ToolConfigProfile() { return {ToolConfigTable(), 1000, 2002, true}; }
