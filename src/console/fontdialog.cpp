// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

using namespace Qt::StringLiterals;

TFontDialog::TFontDialog(const QFont &initial, QWidget *parent)
    : QDialog(parent), Face(new QFontComboBox), Style(new QComboBox), Sizes(new QListWidget), Script(new QComboBox),
      Preview(new QLabel(u"AaBbYyZz"_s)) {
  setWindowTitle(tr("Font"));
  Face->setCurrentFont(initial);
  for (int size = MinSize; size <= MaxSize; ++size)
    Sizes->addItem(QString::number(size));
  Sizes->setCurrentRow(std::clamp(initial.pointSize(), MinSize, MaxSize) - MinSize);
  Preview->setMinimumHeight(48);
  Preview->setAlignment(Qt::AlignCenter);
  Preview->setFrameShape(QFrame::StyledPanel);

  auto *layout = new QGridLayout(this);
  layout->addWidget(new QLabel(tr("&Font:")), 0, 0);
  layout->addWidget(Face, 1, 0);
  layout->addWidget(new QLabel(tr("Font st&yle:")), 0, 1);
  layout->addWidget(Style, 1, 1);
  layout->addWidget(new QLabel(tr("&Size:")), 0, 2);
  layout->addWidget(Sizes, 1, 2, 3, 1);
  layout->addWidget(new QLabel(tr("Sc&ript:")), 2, 0);
  layout->addWidget(Script, 3, 0, 1, 2);
  layout->addWidget(Preview, 4, 0, 1, 3);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addWidget(buttons, 5, 0, 1, 3);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  connect(Face, &QFontComboBox::currentFontChanged, this, &TFontDialog::FamilyChanged);
  connect(Style, &QComboBox::currentTextChanged, this, &TFontDialog::UpdatePreview);
  connect(Sizes, &QListWidget::currentRowChanged, this, &TFontDialog::UpdatePreview);
  FamilyChanged();
  const QString style = QFontDatabase::styleString(initial);
  if (const int i = Style->findText(style); i >= 0)
    Style->setCurrentIndex(i);
}

void TFontDialog::FamilyChanged() {
  const QString family = Face->currentFont().family();
  const QString oldStyle = Style->currentText();
  Style->clear();
  Style->addItems(QFontDatabase::styles(family));
  if (const int i = Style->findText(oldStyle); i >= 0)
    Style->setCurrentIndex(i);
  Script->clear();
  for (const QFontDatabase::WritingSystem system : QFontDatabase::writingSystems(family)) {
    if (system != QFontDatabase::Any && system != QFontDatabase::Symbol)
      Script->addItem(QFontDatabase::writingSystemName(system), static_cast<int>(system));
  }
  UpdatePreview();
}

QFont TFontDialog::SelectedFont() const {
  const QString family = Face->currentFont().family();
  QFont font = QFontDatabase::font(family, Style->currentText(), MinSize + std::max(0, Sizes->currentRow()));
  font.setPointSize(MinSize + std::max(0, Sizes->currentRow()));
  font.setUnderline(false);
  font.setStrikeOut(false);
  return font;
}

QFontDatabase::WritingSystem TFontDialog::SelectedScript() const {
  return static_cast<QFontDatabase::WritingSystem>(Script->currentData().toInt());
}

void TFontDialog::UpdatePreview() { Preview->setFont(SelectedFont()); }
