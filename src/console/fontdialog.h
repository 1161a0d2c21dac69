// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QFont>
#include <QFontDatabase>

class QComboBox;
class QFontComboBox;
class QLabel;
class QListWidget;

// Chooses the message font: face, style, size (7 to 20 points) and script;
// no colour and no effects.
class TFontDialog : public QDialog {
  Q_OBJECT

public:
  static constexpr int MinSize = 7;
  static constexpr int MaxSize = 20;

  explicit TFontDialog(const QFont &initial, QWidget *parent = nullptr);
  QFont SelectedFont() const;
  QFontDatabase::WritingSystem SelectedScript() const;

private:
  void FamilyChanged();
  void SelectStyleLike(const QFont &font);
  void UpdatePreview();

  QString Previous; // the family whose styles are listed

  QFontComboBox *Face = nullptr;
  QComboBox *Style = nullptr;
  QListWidget *Sizes = nullptr;
  QComboBox *Script = nullptr;
  QLabel *Preview = nullptr;
};
