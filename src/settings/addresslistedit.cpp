// SPDX-License-Identifier: GPL-3.0-or-later
#include "addresslistedit.h"

#include "netadapters.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A row's editor takes a dotted address: up to four numbers of up to three
// digits.
class TAddressDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *line = qobject_cast<QLineEdit *>(editor))
      line->setValidator(new QRegularExpressionValidator(QRegularExpression(u"(\\d{1,3}(\\.\\d{0,3}){0,3})?"_s), line));
    return editor;
  }
};

QListWidgetItem *NewRow(const QString &text) {
  auto *item = new QListWidgetItem(text);
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  return item;
}

} // namespace

TAddressListEdit::TAddressListEdit(QWidget *parent) : QWidget(parent) {
  List = new QListWidget;
  List->setObjectName(u"lvAddresses"_s);
  List->setItemDelegate(new TAddressDelegate(List));
  List->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::AnyKeyPressed);
  AddButton = new QPushButton;
  AddButton->setObjectName(u"btAddAddress"_s);
  RemoveButton = new QPushButton;
  RemoveButton->setObjectName(u"btRemoveAddress"_s);
  auto *buttons = new QVBoxLayout;
  buttons->addWidget(AddButton);
  buttons->addWidget(RemoveButton);
  buttons->addStretch(1);
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(List, 1);
  layout->addLayout(buttons);
  setFocusProxy(List);
  connect(AddButton, &QPushButton::clicked, this, &TAddressListEdit::AddRow);
  connect(RemoveButton, &QPushButton::clicked, this, &TAddressListEdit::RemoveRow);
}

void TAddressListEdit::SetText(const QString &list) {
  List->clear();
  for (const QString &address : AddressListEntries(list))
    List->addItem(NewRow(address));
  if (List->count() > 0)
    List->setCurrentRow(0);
}

QString TAddressListEdit::Text() const {
  QStringList addresses;
  for (int i = 0; i < List->count(); ++i)
    if (const QString a = List->item(i)->text().trimmed(); !a.isEmpty())
      addresses << a;
  return addresses.join(u", "_s);
}

void TAddressListEdit::SetFirst(const QString &address) {
  if (List->count() == 0)
    List->addItem(NewRow(address));
  else
    List->item(0)->setText(address);
  List->setCurrentRow(0);
}

void TAddressListEdit::SetButtonTexts(const QString &add, const QString &remove) {
  AddButton->setText(add);
  RemoveButton->setText(remove);
}

void TAddressListEdit::AddRow() {
  QListWidgetItem *item = NewRow({});
  List->addItem(item);
  List->setCurrentItem(item);
  List->setFocus();
  List->editItem(item);
}

void TAddressListEdit::RemoveRow() {
  const int row = List->currentRow();
  if (row < 0)
    return;
  delete List->takeItem(row);
  List->setFocus();
}

void TAddressListEdit::FitTo(int buttonWidth) {
  List->setFixedHeight(List->sizeHintForRow(0) > 0 ? List->sizeHintForRow(0) * 4 + 6 : 84);
  for (QPushButton *button : {AddButton, RemoveButton})
    button->setMinimumWidth(buttonWidth); // wider where the language's text needs it
  List->setFixedWidth(buttonWidth + 32);
}

void TAddressListEdit::SetListName(const QString &name) { List->setAccessibleName(name); }
