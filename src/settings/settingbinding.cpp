// SPDX-License-Identifier: GPL-3.0-or-later
#include "settingbinding.h"

#include "addresslistedit.h"
#include "config.h"
#include "hotkeyedit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// Inherits the call operator of every lambda given, so that std::visit picks one by the type a
// row's setting holds; a setting type without a lambda fails to compile.
template <typename... F> struct TVisitor : F... { using F::operator()...; };
template <typename... F> TVisitor(F...) -> TVisitor<F...>;

// Selects the item whose data is `value`, letters in either case; a value
// that no item holds gets an item of its own, named as it stands, so that
// storing again keeps it.
void SelectData(QComboBox &combo, const QString &value) {
  // Stored "WINDOWS-1251" selects an item with data "windows-1251", and the next store writes the
  // item's spelling.
  for (int i = 0; i < combo.count(); ++i) {
    if (combo.itemData(i).toString().compare(value, Qt::CaseInsensitive) == 0) {
      combo.setCurrentIndex(i);
      return;
    }
  }
  // The added item stays in the combo, so loading the same value again finds it above instead of
  // adding a second.
  combo.addItem(value, value);
  combo.setCurrentIndex(combo.count() - 1);
}

} // namespace

// The setting's type picks the lambda, then the control's class picks the setter. A boolean row
// needs a button, and a text row whose control is neither an address list nor a combo needs a line
// edit, since those casts go unchecked.
void LoadBindings(std::span<const TSettingBinding> table, const TConfig &config) {
  for (const TSettingBinding &b : table) {
    QWidget *w = b.Control;
    std::visit(
        TVisitor{[](std::monostate) {},
                 [&](TSetting<bool> key) { qobject_cast<QAbstractButton *>(w)->setChecked(config.GetBool(key)); },
                 [&](TSetting<int32_t> key) {
                   // A spin box clamps to its own range: with a maximum of 10, a stored 50 shows
                   // as 10, and 10 is what the next store writes.
                   const int32_t value = config.GetInt(key);
                   if (auto *spin = qobject_cast<QSpinBox *>(w))
                     spin->setValue(value);
                   else if (auto *combo = qobject_cast<QComboBox *>(w))
                     combo->setCurrentIndex(value);
                   else if (auto *hotkey = qobject_cast<THotKeyEdit *>(w))
                     hotkey->SetShortcut(static_cast<uint16_t>(value));
                 },
                 [&](TSetting<QString> key) {
                   if (auto *list = qobject_cast<TAddressListEdit *>(w))
                     list->SetText(config.GetStr(key));
                   else if (auto *combo = qobject_cast<QComboBox *>(w))
                     SelectData(*combo, config.GetStr(key));
                   else
                     qobject_cast<QLineEdit *>(w)->setText(config.GetStr(key));
                 }},
        b.Setting);
  }
}

// Mirrors LoadBindings case for case, so a new control class has to be added to both. Rows with a
// setting are written whether or not the user changed them; rows holding monostate are passed
// over.
void StoreBindings(std::span<const TSettingBinding> table, TConfig &config) {
  for (const TSettingBinding &b : table) {
    QWidget *w = b.Control;
    std::visit(
        TVisitor{[](std::monostate) {},
                 [&](TSetting<bool> key) { config.SetBool(key, qobject_cast<QAbstractButton *>(w)->isChecked()); },
                 [&](TSetting<int32_t> key) {
                   if (auto *spin = qobject_cast<QSpinBox *>(w))
                     config.SetInt(key, spin->value());
                   else if (auto *combo = qobject_cast<QComboBox *>(w))
                     config.SetInt(key, combo->currentIndex());
                   else if (auto *hotkey = qobject_cast<THotKeyEdit *>(w))
                     config.SetInt(key, hotkey->Shortcut());
                 },
                 [&](TSetting<QString> key) {
                   // A combo gives its item's data rather than the shown text, which may be
                   // translated; SelectData looks the value up by that same data.
                   if (auto *list = qobject_cast<TAddressListEdit *>(w))
                     config.SetStr(key, list->Text());
                   else if (auto *combo = qobject_cast<QComboBox *>(w))
                     config.SetStr(key, combo->currentData().toString());
                   else
                     config.SetStr(key, qobject_cast<QLineEdit *>(w)->text());
                 }},
        b.Setting);
  }
}

// Only negative ids are skipped, so 0 counts as a text. Caption is tried first: a captioned
// control keeps its own text untouched.
void ApplyBindingTexts(std::span<const TSettingBinding> table, const std::function<QString(int)> &text) {
  for (const TSettingBinding &b : table) {
    if (b.TextId < 0)
      continue;
    if (b.Caption)
      b.Caption->setText(text(b.TextId));
    else if (auto *button = qobject_cast<QAbstractButton *>(b.Control))
      button->setText(text(b.TextId));
    else if (auto *label = qobject_cast<QLabel *>(b.Control))
      label->setText(text(b.TextId));
  }
}
