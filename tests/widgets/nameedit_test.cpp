// SPDX-License-Identifier: GPL-3.0-or-later
#include "builtfiles.h"
#include "config.h"
#include "configtable.h"
#include "defaultstrings.h"
#include "langcontrol.h"
#include "namedchild.h"
#include "nameeditdialog.h"
#include "shippedlanguages.h"
#include "stringids.h"
#include "textfit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

class NameEditTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TConfig> Config;
  std::unique_ptr<TFormNameEdit> Dialog;
  int Beeps = 0;
  int Placed = 0;
  QStringList NickPanel;

private Q_SLOTS:
  void init() {
    Config = std::make_unique<TConfig>(ChatConfigProfile(u"windows-1252"_s));
    TNameEditHooks hooks;
    hooks.Strings = [](int id) { return DefaultText(id); };
    hooks.DefaultHistoryFileName = [] { return u"/home/u/Documents/QuilloChat.history"_s; };
    hooks.LoginName = [] { return u"a_login_name_that_is_longer_than_32_characters"_s; };
    hooks.Beep = [this] { ++Beeps; };
    hooks.Place = [this](QDialog &dialog) {
      ++Placed;
      dialog.move(40, 30);
    };
    Dialog = std::make_unique<TFormNameEdit>(*Config, hooks);
    connect(Dialog.get(), &TFormNameEdit::NickTyped, this, [this](const QString &nick) { NickPanel.append(nick); });
    Beeps = 0;
    Placed = 0;
    NickPanel.clear();
  }
  void cleanup() { Dialog.reset(); }

  // In every shipped language the registration shows its texts whole: no
  // button, check box or label narrower than its text.
  void everyTextFitsInEveryLanguage() {
    TLangControl lang(BuiltFolder() + u"/"_s);
    QStringList cut;
    for (const QString &file : ShippedLanguages()) {
      QVERIFY(UseShippedLanguage(lang, file));
      TNameEditHooks hooks;
      hooks.Strings = [&lang](int id) { return lang.GetString(id); };
      TFormNameEdit dialog(*Config, hooks);
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      cut << TextsCutIn(dialog, LanguageName(file));
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
  }

  void firstStartOfAUser() {
    Dialog->show();
    QCOMPARE(Dialog->windowTitle(), u"Network Registration"_s);
    QCOMPARE(Named<QLineEdit>(*Dialog, "edNic").text(),
             u"a_login_name_that_is_longer_than"_s); // the first 32 characters
    QCOMPARE(Named<QLineEdit>(*Dialog, "edNic").text().size(), 32);
    QVERIFY(Named<QRadioButton>(*Dialog, "rbMale").isChecked()); // user_gender defaults to 0
    QVERIFY(Named<QCheckBox>(*Dialog, "cbSaveSettings").isChecked());
    QVERIFY(Named<QCheckBox>(*Dialog, "cbEnableHistory").isChecked());
    QCOMPARE(Named<QLineEdit>(*Dialog, "edHistoryFileName").text(), u"/home/u/Documents/QuilloChat.history"_s);
    QVERIFY(Named<QGroupBox>(*Dialog, "gbHistory").isVisible());
    // Placed over the main window, wide enough for its caption and the path.
    QCOMPARE(Placed, 1);
    QCOMPARE(Dialog->pos(), QPoint(40, 30));
    QVERIFY(Dialog->width() > Dialog->fontMetrics().horizontalAdvance(Dialog->windowTitle()) + 100);
    const QLineEdit *path = &Named<QLineEdit>(*Dialog, "edHistoryFileName");
    QVERIFY(path->width() > path->fontMetrics().horizontalAdvance(path->text()));
  }

  // Esc is no way out: the dialog has no Cancel, and storing is for OK and
  // the close box.
  void escDoesNothing() {
    Config->SetStr(ChatCfg::user_name, u"Bob"_s);
    Dialog->show();
    Named<QLineEdit>(*Dialog, "edNic").setText(u"Carl"_s);
    QTest::keyClick(&Named<QLineEdit>(*Dialog, "edNic"), Qt::Key_Escape);
    QVERIFY(Dialog->isVisible());
    QCOMPARE(Config->GetStr(ChatCfg::user_name), u"Bob"_s);
  }

  void refusedCharactersBeep() {
    Dialog->show();
    Named<QLineEdit>(*Dialog, "edNic").clear();
    QTest::keyClicks(&Named<QLineEdit>(*Dialog, "edNic"), u"a,b<c>"_s);
    QCOMPARE(Named<QLineEdit>(*Dialog, "edNic").text(), u"abc"_s);
    QCOMPARE(Beeps, 3);
    QVERIFY(Dialog->NickHint()->isVisible()); // and says why
    QCOMPARE(Dialog->NickHint()->text(), DefaultText(168));
    // The nick panel follows every keystroke.
    QCOMPARE(NickPanel.last(), u"abc"_s);
  }

  void aBlankNickCannotLeave() {
    Dialog->show();
    Named<QLineEdit>(*Dialog, "edNic").setText(u"   "_s);
    QVERIFY(!Named<QPushButton>(*Dialog, "btRegister").isEnabled());
    QVERIFY(Dialog->NickHint()->isVisible()); // a word why OK is off
    QCOMPARE(Dialog->NickHint()->text(), DefaultText(169));
    Dialog->close();
    QVERIFY(Dialog->isVisible());
    Named<QLineEdit>(*Dialog, "edNic").setText(u"  Anna  "_s);
    QVERIFY(Named<QPushButton>(*Dialog, "btRegister").isEnabled());
    QVERIFY(!Dialog->NickHint()->isVisible());
    Named<QRadioButton>(*Dialog, "rbFemale").setChecked(true);
    Named<QCheckBox>(*Dialog, "cbSaveSettings").setChecked(false);
    Named<QPushButton>(*Dialog, "btRegister").click();
    QVERIFY(!Dialog->isVisible());
    QCOMPARE(Config->GetStr(ChatCfg::user_name), u"Anna"_s);
    QCOMPARE(Config->GetInt(ChatCfg::user_gender), 1);
    QVERIFY(!Config->GetBool(ChatCfg::save_settings));
  }

  void unknownGenderIsUndefined() {
    Config->SetInt(ChatCfg::user_gender, 7);
    Config->SetStr(ChatCfg::user_name, u"Bob"_s);
    Dialog->show();
    QVERIFY(Named<QRadioButton>(*Dialog, "rbUndefined").isChecked());
    Dialog->close(); // the close box stores as OK does
    QCOMPARE(Config->GetInt(ChatCfg::user_gender), 2);
  }

  void shortModeHidesAndKeepsTheHistory() {
    Config->SetStr(ChatCfg::user_name, u"Bob"_s);
    Config->SetBool(ChatCfg::history_enabled, false);
    Dialog->SetRegisteredOnce(true);
    Dialog->show();
    QVERIFY(!Named<QGroupBox>(*Dialog, "gbHistory").isVisible());
    QVERIFY(!Named<QCheckBox>(*Dialog, "cbSaveSettings").isVisible());
    Named<QCheckBox>(*Dialog, "cbEnableHistory").setChecked(true); // hidden: not stored
    Named<QPushButton>(*Dialog, "btRegister").click();
    QVERIFY(!Config->GetBool(ChatCfg::history_enabled));
  }

  void historyControlsFollowTheirCheckBox() {
    Dialog->show();
    Named<QCheckBox>(*Dialog, "cbEnableHistory").setChecked(false);
    QVERIFY(!Named<QLineEdit>(*Dialog, "edHistoryFileName").isEnabled());
    Named<QCheckBox>(*Dialog, "cbEnableHistory").setChecked(true);
    QVERIFY(Named<QLineEdit>(*Dialog, "edHistoryFileName").isEnabled());
  }

  // A nick the code page cannot carry (a Cyrillic nick under windows-1252)
  // would reach everybody as "?????": asked about before it registers, the
  // user takes a code page that carries it, keeps this one, or goes back to
  // the nick.
  void aNickTheCodePageCannotCarryIsAskedAbout_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("codePage"); // stored after the answer; empty: the dialog stays
    QTest::newRow("use Cyrillic") << u"btUse"_s << u"windows-1251"_s;
    QTest::newRow("keep Western") << u"btKeep"_s << u"windows-1252"_s;
    QTest::newRow("back to the nick") << u"btBack"_s << QString();
  }
  void aNickTheCodePageCannotCarryIsAskedAbout() {
    QFETCH(QString, button);
    QFETCH(QString, codePage);
    Config->SetStr(ChatCfg::user_name, u"Bob"_s);
    Config->SetStr(ChatCfg::wire_codepage, u"windows-1252"_s);
    Dialog->show();
    Named<QLineEdit>(*Dialog, "edNic").setText(u"Борис"_s);
    QTest::mouseClick(&Named<QPushButton>(*Dialog, "btRegister"), Qt::LeftButton);
    auto *question = Dialog->findChild<QDialog *>(u"NickCodePageQuestion"_s);
    QVERIFY(question && question->isVisible());
    QVERIFY(Dialog->isVisible()); // nothing stored yet
    QCOMPARE(Config->GetStr(ChatCfg::user_name), u"Bob"_s);
    auto *choices = question->findChild<QComboBox *>(u"cbCodePages"_s);
    QVERIFY(choices);
    QCOMPARE(choices->count(), 2); // those that carry it
    QCOMPARE(choices->itemText(0), DefaultText(Str::CodePageCyrillic));
    QCOMPARE(choices->itemData(1).toString(), u"UTF-8"_s);
    QTest::mouseClick(question->findChild<QPushButton *>(button), Qt::LeftButton);
    QTRY_VERIFY(!Dialog->findChild<QDialog *>(u"NickCodePageQuestion"_s));
    QCOMPARE(Dialog->isVisible(), codePage.isEmpty());
    QCOMPARE(Config->GetStr(ChatCfg::user_name), codePage.isEmpty() ? u"Bob"_s : u"Борис"_s);
    QCOMPARE(Config->GetStr(ChatCfg::wire_codepage), codePage.isEmpty() ? u"windows-1252"_s : codePage);
  }
};

QTEST_MAIN(NameEditTest)
#include "nameedit_test.moc"
