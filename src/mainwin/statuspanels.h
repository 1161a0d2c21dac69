// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QStatusBar>

#include <array>
#include <functional>

// The status bar's five panels: chat state, application hotkey, local
// address, host name and the own nick, each with its hint.
class TStatusPanels : public QStatusBar {
  Q_OBJECT

public:
  enum { State, Hotkey, Address, HostName, Nick };
  static constexpr std::array<int, 5> Widths{100, 150, 100, 100, 50};

  explicit TStatusPanels(QWidget *parent = nullptr);

  void SetPanel(int panel, const QString &text) { Panels[static_cast<size_t>(panel)]->setText(text); }
  QString Panel(int panel) const { return Panels[static_cast<size_t>(panel)]->text(); }
  // A hint of the program's texts, which a language file may hold: shown
  // as plain text.
  void SetPanelHint(int panel, const QString &hint);
  // The hints, strings 94 to 98.
  void SetHints(const std::function<QString(int)> &strings);
  // The panel under a horizontal position (-1 exactly on a border).
  static int PanelAt(int x);

private:
  std::array<QLabel *, 5> Panels{};
};
