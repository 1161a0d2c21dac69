// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QListWidget;
class QPushButton;

// Edits a list of IPv4 addresses, as the `broadcast_ip` setting holds it:
// one address a row, each row edited in place (double click or F2) with
// only digits and dots taken, a row added or the chosen one removed by the
// buttons. Empty rows are left out of the text.
class TAddressListEdit : public QWidget {
  Q_OBJECT

public:
  explicit TAddressListEdit(QWidget *parent = nullptr);

  // The list as the setting holds it ("10.1.0.255, 10.2.0.255").
  void SetText(const QString &list);
  QString Text() const;
  // The first address becomes this one (the chosen adapter's broadcast).
  void SetFirst(const QString &address);
  void SetButtonTexts(const QString &add, const QString &remove);
  // Buttons at least `buttonWidth` wide, the list 32 pixels wider and four
  // rows high.
  void FitTo(int buttonWidth);
  // What a screen reader calls the list.
  void SetListName(const QString &name);

private:
  void AddRow();
  void RemoveRow();

  QListWidget *List = nullptr;
  QPushButton *AddButton = nullptr;
  QPushButton *RemoveButton = nullptr;
};
