// SPDX-License-Identifier: GPL-3.0-or-later
#include "nickcodepage.h"

#include "wirecodepages.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The text with its "%s" filled in.
QString Filled(QString text, const QString &argument) {
  const qsizetype at = text.indexOf(u"%s"_s);
  return at < 0 ? text : text.replace(at, 2, argument);
}

} // namespace

TNickCodePageQuestion::TNickCodePageQuestion(const QString &nick, const QString &codePage,
                                             const std::function<QString(int)> &strings,
                                             std::function<void(const QString &)> answer, QWidget *parent)
    : QDialog(parent) {
  setObjectName(u"NickCodePageQuestion"_s);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(strings(Str::UnsendableCaption));
  auto *layout = new QVBoxLayout(this);
  lblQuestion = new QLabel(Filled(strings(Str::NickCodePageQuestion), codePage));
  lblQuestion->setTextFormat(Qt::PlainText);
  lblQuestion->setWordWrap(true);
  layout->addWidget(lblQuestion);
  cbCodePages = new QComboBox;
  cbCodePages->setObjectName(u"cbCodePages"_s);
  for (const QString &name : CodePagesCarrying(nick)) {
    QString shown = name;
    for (const TWireCodePage &page : WireCodePages) {
      if (name == QString::fromUtf16(page.Name))
        shown = strings(page.TextId);
    }
    cbCodePages->addItem(shown, name);
  }
  layout->addWidget(cbCodePages);
  auto *buttons = new QHBoxLayout;
  btUse = new QPushButton(strings(Str::UseThisCodePage));
  btUse->setObjectName(u"btUse"_s);
  btUse->setDefault(true);
  btKeep = new QPushButton(Filled(strings(Str::KeepCodePage), codePage));
  btKeep->setObjectName(u"btKeep"_s);
  btBack = new QPushButton(strings(Str::ParamsCancel));
  btBack->setObjectName(u"btBack"_s);
  buttons->addStretch();
  for (QPushButton *button : {btUse, btKeep, btBack})
    buttons->addWidget(button);
  layout->addLayout(buttons);
  // Told once, whichever way the question closes.
  auto told = std::make_shared<std::function<void(const QString &)>>(std::move(answer));
  const auto tell = [this, told](const QString &chosen) {
    if (*told)
      std::exchange(*told, nullptr)(chosen);
    close();
  };
  connect(btUse, &QPushButton::clicked, this, [this, tell] { tell(cbCodePages->currentData().toString()); });
  connect(btKeep, &QPushButton::clicked, this, [tell, codePage] { tell(codePage); });
  connect(btBack, &QPushButton::clicked, this, [tell] { tell(QString()); });
  connect(this, &QDialog::finished, this, [told] {
    if (*told)
      std::exchange(*told, nullptr)(QString()); // closed otherwise: back
  });
}

void TNickCodePageQuestion::AskIfNeeded(const QString &nick, const QString &codePage,
                                        const std::function<QString(int)> &strings,
                                        std::function<void(const QString &)> answer, QWidget *parent) {
  if (CodePageCarries(codePage, nick)) {
    answer(codePage);
    return;
  }
  auto *question = new TNickCodePageQuestion(nick, codePage, strings, std::move(answer), parent);
  question->open();
}
