// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

#include <cstdlib>

using namespace Qt::StringLiterals;

// Lets the user pick a font from linked controls and shows a live sample of it. A change of family
// refills the styles and scripts, a change of style or size redraws the sample, and the answer is
// built from the controls whenever it is asked for. The constructor sets the face and size before
// connecting signals, so it calls FamilyChanged itself to fill the lists. Only then can
// SelectStyleLike find the initial font's style among them.
TFontDialog::TFontDialog(const QFont &initial, QWidget *parent)
    : QDialog(parent), Face(new QFontComboBox), Style(new QComboBox), Sizes(new QListWidget), Script(new QComboBox),
      Preview(new QLabel(u"AaBbYyZz"_s)) {
  setWindowTitle(tr("Font"));
  Face->setCurrentFont(initial);
  for (int size = MinSize; size <= MaxSize; ++size)
    Sizes->addItem(QString::number(size));
  // Row 0 stands for 7 points, so 12 points selects row 5, and 30 is held to 20, row 13. A font
  // sized in pixels reports -1 points and starts at row 0.
  Sizes->setCurrentRow(std::clamp(initial.pointSize(), MinSize, MaxSize) - MinSize);
  Preview->setMinimumHeight(48);
  Preview->setAlignment(Qt::AlignCenter);
  Preview->setFrameShape(QFrame::StyledPanel);

  auto *layout = new QGridLayout(this);
  // Each label names the control its key moves to.
  const auto label = [](const QString &text, QWidget *buddy) {
    auto *l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setBuddy(buddy);
    return l;
  };
  layout->addWidget(label(tr("&Font:"), Face), 0, 0);
  layout->addWidget(Face, 1, 0);
  layout->addWidget(label(tr("Font st&yle:"), Style), 0, 1);
  layout->addWidget(Style, 1, 1);
  layout->addWidget(label(tr("&Size:"), Sizes), 0, 2);
  layout->addWidget(Sizes, 1, 2, 3, 1);
  layout->addWidget(label(tr("Sc&ript:"), Script), 2, 0);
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
  SelectStyleLike(initial);
}

void TFontDialog::SelectStyleLike(const QFont &font) {
  // A font's style name ("Normal") need not be one of its family's names
  // ("Book", "Regular"): the style with the same slant and the nearest
  // weight is the one in use.
  const QString family = Face->currentFont().family();
  int best = -1;
  int bestDistance = 0;
  for (int i = 0; i < Style->count(); ++i) {
    const QFont candidate = QFontDatabase::font(family, Style->itemText(i), std::max(font.pointSize(), MinSize));
    // A wrong slant costs more than the widest gap in weight. For an italic of weight 400, an
    // italic of 700 scores 300 and an upright of 400 scores 10000, so the italic wins.
    const int distance =
        (candidate.italic() != font.italic() ? 10000 : 0) + std::abs(candidate.weight() - font.weight());
    // Only a smaller distance replaces the best, so the first style listed wins a tie.
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  if (best >= 0)
    Style->setCurrentIndex(best);
}

void TFontDialog::FamilyChanged() {
  const QString family = Face->currentFont().family();
  // Read before the list is cleared, which would lose it.
  const QString oldStyle = Style->currentText();
  Style->clear();
  Style->addItems(QFontDatabase::styles(family));
  // A style of the same name is kept; otherwise the old style's font is looked up and its nearest
  // match taken. On the first call there is no old style, so Previous is not used while still
  // empty.
  if (const int i = Style->findText(oldStyle); i >= 0)
    Style->setCurrentIndex(i);
  else if (!oldStyle.isEmpty())
    SelectStyleLike(QFontDatabase::font(Previous, oldStyle, MinSize));
  // Set only now, because the lookup above needs the family that the old style came from.
  Previous = family;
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
  // Sets the size again, so it holds even where the lookup falls back to a default font. With no
  // row selected, the size is MinSize.
  font.setPointSize(MinSize + std::max(0, Sizes->currentRow()));
  font.setUnderline(false);
  font.setStrikeOut(false);
  return font;
}

QFontDatabase::WritingSystem TFontDialog::SelectedScript() const {
  // With no script listed the data is invalid and reads as 0, which is QFontDatabase::Any.
  return static_cast<QFontDatabase::WritingSystem>(Script->currentData().toInt());
}

void TFontDialog::UpdatePreview() { Preview->setFont(SelectedFont()); }
