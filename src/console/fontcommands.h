// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QObject>

#include <functional>
#include <optional>

class QAction;
class QTabWidget;
class QTextEdit;
class TConsolePage;

// Gives a page a font, or only a size, for all its text, leaving colours,
// links and pictures as they are; the font is also the page's own font
// for text added later.
void ApplyFontToPage(QTextEdit &page, const QFont &font);
void ApplyFontSizeToPage(QTextEdit &page, int pointSize);

// The font commands of the message font: the font dialog and the two size
// commands, whose enabled states follow the limits of 7 and 20 points.
class TFontCommands : public QObject {
  Q_OBJECT

public:
  static constexpr int MinSize = 7;
  static constexpr int MaxSize = 20;

  // `pages`: the console pages among them take the font as the editor does.
  TFontCommands(QTextEdit *editor, const QTabWidget *pages, QObject *parent = nullptr);

  void ChooseFont();
  void FontSizePlus();
  void FontSizeMinus();
  // Enables the size commands by the editor's size.
  void UpdateSizeCommands();

  QAction *ActFont = nullptr, *ActFontSizePlus = nullptr, *ActFontSizeMinus = nullptr;
  // The font dialog: asks, and later answers (nullopt when cancelled); the
  // window goes on meanwhile.
  using TFontAnswer = std::function<void(std::optional<QFont>)>;
  std::function<void(const QFont &initial, TFontAnswer answer)> AskFont;

Q_SIGNALS:
  // The editor's font changed (chosen, or a size step): the window keeps
  // it in the settings and refits the editor area.
  void EditorFontChanged();

private:
  void ChangeSize(int delta);
  void ApplyChosenFont(const QFont &font);

  QTextEdit *Editor = nullptr;
  const QTabWidget *Pages = nullptr;
};
