// SPDX-License-Identifier: GPL-3.0-or-later
#include "nameeditdialog.h"
#include "stringids.h"

#include "config.h"
#include "configtable.h"
#include "nickcodepage.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormNameEdit::TFormNameEdit(TConfig &config, TNameEditHooks hooks, QWidget *parent)
    : QDialog(parent), Config(config), Hooks(std::move(hooks)) {
  setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  lblNick = new QLabel;
  lblNick->setTextFormat(Qt::PlainText);
  edNick = new QLineEdit;
  edNick->setMaxLength(MaxNickLength);
  edNick->installEventFilter(this);
  lblNick->setBuddy(edNick);
  lblNickHint = new QLabel;
  lblNickHint->setTextFormat(Qt::PlainText);
  lblNickHint->setWordWrap(true);
  lblNickHint->setForegroundRole(QPalette::PlaceholderText);
  lblNickHint->hide();
  layout->addWidget(lblNick);
  layout->addWidget(edNick);
  layout->addWidget(lblNickHint);

  gbGender = new QGroupBox;
  auto *gender = new QGridLayout(gbGender);
  rbUndefined = new QRadioButton;
  rbMale = new QRadioButton;
  rbFemale = new QRadioButton;
  const std::array<QRadioButton *, 3> radios{rbUndefined, rbMale, rbFemale};
  for (int i = 0; i < 3; ++i) {
    auto *picture = new QLabel;
    picture->setPixmap(Hooks.GenderIcons[static_cast<size_t>(i)].pixmap(16, 16));
    picture->installEventFilter(this); // a click selects its radio button
    GenderPictures[static_cast<size_t>(i)] = picture;
    gender->addWidget(picture, i, 0);
    gender->addWidget(radios[static_cast<size_t>(i)], i, 1);
  }
  gender->setColumnStretch(1, 1);
  layout->addWidget(gbGender);

  gbHistory = new QGroupBox;
  auto *history = new QGridLayout(gbHistory);
  cbEnableHistory = new QCheckBox;
  lblHistoryFileName = new QLabel;
  lblHistoryFileName->setTextFormat(Qt::PlainText);
  edHistoryFileName = new QLineEdit;
  edHistoryFileName->installEventFilter(this);
  btHistoryFileSelect = new QToolButton;
  btHistoryFileSelect->setText(u"..."_s);
  btHistoryFileSelect->setFocusPolicy(Qt::TabFocus);
  history->addWidget(cbEnableHistory, 0, 0, 1, 2);
  history->addWidget(lblHistoryFileName, 1, 0, 1, 2);
  history->addWidget(edHistoryFileName, 2, 0);
  history->addWidget(btHistoryFileSelect, 2, 1);
  layout->addWidget(gbHistory);

  cbSaveSettings = new QCheckBox;
  layout->addWidget(cbSaveSettings);
  HLine = new QFrame;
  HLine->setFrameShape(QFrame::HLine);
  HLine->setFrameShadow(QFrame::Sunken);
  layout->addWidget(HLine);
  btRegister = new QPushButton;
  btRegister->setDefault(true);
  btRegister->setFocusPolicy(Qt::ClickFocus); // skipped by the Tab key
  btRegister->setMinimumSize(104, 28);
  layout->addWidget(btRegister, 0, Qt::AlignHCenter);

  connect(edNick, &QLineEdit::textChanged, this, &TFormNameEdit::NickChanged);
  connect(cbEnableHistory, &QCheckBox::toggled, this, &TFormNameEdit::HistoryToggled);
  connect(btHistoryFileSelect, &QToolButton::clicked, this, [this] {
    if (Hooks.ChooseHistoryFile)
      Hooks.ChooseHistoryFile(edHistoryFileName->text(), [edit = QPointer(edHistoryFileName)](const QString &chosen) {
        if (edit)
          edit->setText(chosen);
      });
  });
  connect(btRegister, &QPushButton::clicked, this, &QDialog::accept);
  NameControls();
  ApplyTexts();
}

void TFormNameEdit::ApplyTexts() {
  const auto s = [this](int id) { return Hooks.Strings ? Hooks.Strings(id) : QString(); };
  setWindowTitle(s(Str::NetworkRegistration));
  lblNick->setText(s(Str::ChooseYourNick));
  gbGender->setTitle(s(Str::SelectYourGender));
  rbUndefined->setText(s(Str::Undefined));
  rbMale->setText(s(Str::Male));
  rbFemale->setText(s(Str::Female));
  gbHistory->setTitle(s(Str::MessageHistory));
  cbEnableHistory->setText(s(Str::EnableHistory));
  lblHistoryFileName->setText(s(Str::HistoryFileName));
  cbSaveSettings->setText(s(Str::DontAskMeAgain));
  btRegister->setText(s(Str::RegisterOk));
}

void TFormNameEdit::NameControls() {
  const std::pair<QObject *, const char16_t *> named[] = {{edNick, u"edNic"},
                                                          {rbUndefined, u"rbUndefined"},
                                                          {rbMale, u"rbMale"},
                                                          {rbFemale, u"rbFemale"},
                                                          {cbEnableHistory, u"cbEnableHistory"},
                                                          {edHistoryFileName, u"edHistoryFileName"},
                                                          {btHistoryFileSelect, u"btHistoryFileSelect"},
                                                          {cbSaveSettings, u"cbSaveSettings"},
                                                          {btRegister, u"btRegister"},
                                                          {gbHistory, u"gbHistory"},
                                                          {lblNickHint, u"lblNicHint"}};
  for (const auto &[control, name] : named)
    control->setObjectName(QString::fromUtf16(name));
}

void TFormNameEdit::LoadControls() {
  edNick->setText(Config.GetStr(ChatCfg::user_name));
  switch (Config.GetInt(ChatCfg::user_gender) & 0xFF) {
  case 0:
    rbMale->setChecked(true);
    break;
  case 1:
    rbFemale->setChecked(true);
    break;
  default:
    rbUndefined->setChecked(true);
    break;
  }
  if (!RegisteredOnce) {
    cbEnableHistory->setChecked(Config.GetBool(ChatCfg::history_enabled));
    QString file = Config.GetStr(ChatCfg::history_file_name);
    if (file.trimmed().isEmpty() && Hooks.DefaultHistoryFileName)
      file = Hooks.DefaultHistoryFileName();
    edHistoryFileName->setText(file);
    cbSaveSettings->setChecked(Config.GetBool(ChatCfg::save_settings));
    HistoryToggled();
  }
  if (edNick->text().isEmpty() && Hooks.LoginName)
    edNick->setText(Hooks.LoginName().left(MaxNickLength));
  NickChanged();
  edNick->selectAll();
}

bool TFormNameEdit::StoreControls() {
  const QString nick = edNick->text().trimmed();
  if (nick.isEmpty())
    return false;
  Config.SetStr(ChatCfg::user_name, nick);
  Config.SetInt(ChatCfg::user_gender, rbMale->isChecked() ? 0 : rbFemale->isChecked() ? 1 : 2);
  if (!RegisteredOnce) {
    Config.SetBool(ChatCfg::history_enabled, cbEnableHistory->isChecked());
    Config.SetStr(ChatCfg::history_file_name, edHistoryFileName->text());
    Config.SetBool(ChatCfg::save_settings, cbSaveSettings->isChecked());
  }
  return true;
}

void TFormNameEdit::showEvent(QShowEvent *event) {
  for (QWidget *w : std::initializer_list<QWidget *>{gbHistory, cbSaveSettings, HLine})
    w->setVisible(!RegisteredOnce);
  LoadControls();
  FitWidth();
  adjustSize();
  if (Hooks.Place)
    Hooks.Place(*this);
  edNick->setFocus();
  QDialog::showEvent(event);
}

void TFormNameEdit::NickChanged() {
  const QString nick = edNick->text().trimmed();
  if (Config.GetBool(ChatCfg::show_nic_at_statusbar))
    Q_EMIT NickTyped(nick);
  btRegister->setEnabled(!nick.isEmpty());
  // A blank nick says why OK is off; typing clears an earlier word.
  lblNickHint->setText(nick.isEmpty() && Hooks.Strings ? Hooks.Strings(Str::EnterNickToRegister) : QString());
  lblNickHint->setVisible(!lblNickHint->text().isEmpty());
}

void TFormNameEdit::FitWidth() {
  // Wide enough for the caption (with room for the title bar's buttons)
  // and for the whole history path.
  const QFontMetrics metrics(font());
  const int caption = metrics.horizontalAdvance(windowTitle()) + 120;
  const int path = QFontMetrics(edHistoryFileName->font()).horizontalAdvance(edHistoryFileName->text()) + 24;
  const int screen = this->screen() ? this->screen()->availableGeometry().width() * 2 / 3 : 800;
  edHistoryFileName->setMinimumWidth(std::min(path, screen));
  setMinimumWidth(std::min(std::max({caption, 320}), screen));
}

void TFormNameEdit::HistoryToggled() {
  const bool on = cbEnableHistory->isChecked();
  for (QWidget *w : std::initializer_list<QWidget *>{edHistoryFileName, lblHistoryFileName, btHistoryFileSelect})
    w->setEnabled(on);
}

bool TFormNameEdit::eventFilter(QObject *watched, QEvent *event) {
  if (watched == edNick && event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent *>(event)->text();
    if (text == u"," || text == u"<" || text == u">") {
      if (Hooks.Beep)
        Hooks.Beep();
      else
        QApplication::beep();
      lblNickHint->setText(Hooks.Strings ? Hooks.Strings(Str::NickCharactersRefused) : QString());
      lblNickHint->show();
      return true;
    }
  }
  if (watched == edHistoryFileName && event->type() == QEvent::FocusOut &&
      edHistoryFileName->text().trimmed().isEmpty() && Hooks.DefaultHistoryFileName)
    edHistoryFileName->setText(Hooks.DefaultHistoryFileName());
  if (event->type() == QEvent::MouseButtonRelease) {
    const std::array<QRadioButton *, 3> radios{rbUndefined, rbMale, rbFemale};
    for (size_t i = 0; i < GenderPictures.size(); ++i) {
      if (watched == GenderPictures[i]) {
        radios[i]->setChecked(true);
        radios[i]->setFocus();
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFormNameEdit::done(int result) {
  // However it closes, a blank nick cannot leave, and the settings are stored.
  const QString nick = edNick->text().trimmed();
  if (nick.isEmpty())
    return;
  // A nick the code page cannot carry would reach everybody as "???": the
  // user chooses a code page that carries it, keeps this one, or goes back.
  if (!CodePageSettled) {
    TNickCodePageQuestion::AskIfNeeded(
        nick, Config.GetStr(ChatCfg::wire_codepage), Hooks.Strings,
        [this, result](const QString &codePage) {
          if (codePage.isEmpty()) {
            edNick->setFocus();
            return;
          }
          Config.SetStr(ChatCfg::wire_codepage, codePage);
          CodePageSettled = true;
          done(result);
          CodePageSettled = false;
        },
        this);
    return;
  }
  if (!StoreControls())
    return;
  QDialog::done(result);
}

void TFormNameEdit::keyPressEvent(QKeyEvent *event) {
  // The dialog has no Cancel: Esc does nothing (the close box and OK store).
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFormNameEdit::closeEvent(QCloseEvent *event) {
  if (edNick->text().trimmed().isEmpty()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}
