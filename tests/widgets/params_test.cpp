// SPDX-License-Identifier: GPL-3.0-or-later
#include "addresslistedit.h"
#include "builtfiles.h"
#include "config.h"
#include "configtable.h"
#include "defaultstrings.h"
#include "hotkeyedit.h"
#include "langcontrol.h"
#include "namedchild.h"
#include "paramsdialog.h"
#include "programfolder.h"
#include "programsonpath.h"
#include "shippedlanguages.h"
#include "shortcutcodes.h"
#include "stringids.h"
#include "textfit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <limits>

using namespace Qt::StringLiterals;
using namespace ChatCfg;

class ParamsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TConfig> Config;
  std::unique_ptr<TFormParams> Dialog;
  QStringList Warnings;
  QStringList SoundDialogs; // title | filter | start
  QString ChosenSound;
  TAdapterChoices Adapters;
  QList<std::pair<int, QString>> StoredLanguages;
  QStringList Played;

  // Shows the dialog and presses a button once it is up.
  int Run(QPushButton *button) {
    QTimer::singleShot(0, button, &QPushButton::click);
    return Dialog->exec();
  }

private Q_SLOTS:
  void init() {
    Config = std::make_unique<TConfig>(ChatConfigProfile(u"windows-1252"_s));
    Adapters = {{u"Adapter #1 (10.1.0.5 / 255.255.0.0) Broadcast: 10.1.255.255"_s,
                 u"Adapter #2 (10.2.0.7 / 255.255.255.0) Broadcast: 10.2.0.255"_s},
                {u"10.1.255.255"_s, u"10.2.0.255"_s},
                0};
    TParamsHooks hooks;
    hooks.Strings = [](int id) { return DefaultText(id); };
    hooks.DefaultHistoryFileName = [] { return u"/home/u/QuilloChat.history"_s; };
    hooks.HistoryFileNameProblem = [](const QString &name) {
      return name.startsWith(u"/ok/"_s) ? std::pair(-1, QString())
                                        : std::pair(int(Str::HistoryNameNoFolder), name.section(u'/', 0, -2));
    };
    hooks.PlaySound = [this](const QString &path) { Played.append(path); };
    hooks.Adapters = [this](const QString &) { return Adapters; };
    hooks.Languages = [] { return TLanguageChoices{{u"English (default)"_s, u"Deutsch (German)"_s}, 1}; };
    hooks.StoreLanguage = [this](int selected, const QString &name) { StoredLanguages.append({selected, name}); };
    hooks.OpenSoundFile = [this](QWidget *, const QString &title, const QString &filter, const QString &start,
                                 const TParamsHooks::TFileAnswer &answer) {
      SoundDialogs.append(title + u'|' + filter + u'|' + start);
      answer(ChosenSound);
    };
    hooks.Warn = [this](QWidget *, const QString &caption, const QString &text) {
      Warnings.append(caption + u'|' + text);
    };
    Dialog = std::make_unique<TFormParams>(*Config, hooks);
    Config->SetStr(history_file_name, u"/ok/h.txt"_s);
    Warnings.clear();
    SoundDialogs.clear();
    ChosenSound.clear();
    StoredLanguages.clear();
    Played.clear();
  }
  void cleanup() { Dialog.reset(); }

  void captionsAndPages() {
    QCOMPARE(Dialog->windowTitle(), u"Quillo Chat Preferences"_s);
    QCOMPARE(Named<QTabWidget>(*Dialog, "pcPref").count(), 8);
    QCOMPARE(Named<QTabWidget>(*Dialog, "pcPref").tabText(7), u"Language"_s);
    QCOMPARE(Named<QPushButton>(*Dialog, "btOK").text(), u"OK"_s);
    QCOMPARE(Named<QTreeWidget>(*Dialog, "lvSoundFiles").topLevelItem(2)->text(0), u"Incoming private message"_s);
    QCOMPARE(Named<QComboBox>(*Dialog, "cbAntibossAction").itemText(1), u"Clear all messages"_s);
    QCOMPARE(Named<QComboBox>(*Dialog, "cbPrivatePages").itemText(1), u"a page for each person as well"_s);
  }

  // General > Private messages: a page for each person (the default), or
  // all on one page, chosen by the keyboard.
  void privateMessagesOnOnePage() {
    auto &choice = Named<QComboBox>(*Dialog, "cbPrivatePages");
    int shown = -1;
    QTimer::singleShot(0, Dialog.get(), [this, &choice, &shown] {
      shown = choice.currentIndex();
      choice.setFocus();
      QTest::keyClick(&choice, Qt::Key_Up);
      Named<QPushButton>(*Dialog, "btOK").click();
    });
    QCOMPARE(Dialog->exec(), int(QDialog::Accepted));
    QCOMPARE(shown, 1);
    QCOMPARE(Config->GetInt(private_pages), 0);
  }

  void okWithoutChangesStoresTheSameValues() {
    Config->SetInt(hot_key, ShortcutCtrl | ShortcutAlt | 'Q');
    Config->SetInt(send_key, 1);
    Config->SetBool(show_tray_icon, false);
    Config->SetInt(blink_tab_count, 7);
    Config->SetStr(sound_file_incoming_msg, u"/snd/msg.wav"_s);
    Config->SetBool(sound_enabled_new_contact, false);
    Config->SetStr(broadcast_ip, u"10.2.0.255"_s);
    Config->SetInt(udp_port, 12000);
    Config->SetStr(history_file_name, u"/ok/h.txt"_s);
    Config->SetInt(antiboss_hotkey, 2);
    Config->SetInt(private_pages, 0);
    QList<TConfigValue> before;
    for (uint8_t id = 0; id < Config->Count(); ++id)
      before.append(Config->Entry(id));

    QCOMPARE(Run(&Named<QPushButton>(*Dialog, "btOK")), int(QDialog::Accepted));
    QVERIFY(Dialog->SettingsStored());
    for (uint8_t id = 0; id < Config->Count(); ++id) {
      const TConfigValue &now = Config->Entry(id);
      QVERIFY2(now.IntValue == before[id].IntValue && now.BoolValue == before[id].BoolValue &&
                   now.StrValue == before[id].StrValue,
               now.Name.constData());
    }
    QCOMPARE(Named<THotKeyEdit>(*Dialog, "hkAppHotkey").text(),
             QKeySequence(u"Ctrl+Alt+Q"_s).toString(QKeySequence::NativeText));
    QCOMPARE(StoredLanguages, (QList<std::pair<int, QString>>{{1, u"Deutsch (German)"_s}}));
  }

  void cancelStoresNothing() {
    QTimer::singleShot(0, Dialog.get(), [this] {
      Named<QSpinBox>(*Dialog, "sePort").setValue(1);
      Named<QCheckBox>(*Dialog, "cTrayIcon").setChecked(false);
      Named<QListWidget>(*Dialog, "lbLanguage").setCurrentRow(0);
      Named<QPushButton>(*Dialog, "btCancel").click();
    });
    QCOMPARE(Dialog->exec(), int(QDialog::Rejected));
    QVERIFY(!Dialog->SettingsStored());
    QCOMPARE(Config->GetInt(udp_port), 9567);
    QVERIFY(Config->GetBool(show_tray_icon));
    QVERIFY(StoredLanguages.isEmpty());
  }

  // Typed values stay within what the settings hold where they are used:
  // nothing negative, a port of UDP, and nothing that overflows once the
  // popup's seconds are milliseconds or a blink count is timer ticks.
  void spinFieldsHoldUsableValues() {
    Dialog->show();
    const struct {
      QSpinBox *spin;
      qint64 factor; // what the value is multiplied by where it is used
    } fields[] = {{&Named<QSpinBox>(*Dialog, "seTimesToBlink"), 2},
                  {&Named<QSpinBox>(*Dialog, "seThreshold"), 1},
                  {&Named<QSpinBox>(*Dialog, "seTimeToShowPopup"), 1000},
                  {&Named<QSpinBox>(*Dialog, "sePort"), 1},
                  {&Named<QSpinBox>(*Dialog, "seFileSizeLimit"), 1024}};
    for (const auto &f : fields) {
      f.spin->setEnabled(true);
      f.spin->setFocus();
      f.spin->selectAll();
      QTest::keyClicks(f.spin, u"-5"_s);
      QVERIFY2(f.spin->value() >= 0, qPrintable(f.spin->objectName()));
      f.spin->selectAll();
      QTest::keyClicks(f.spin, u"99999999999"_s);
      QVERIFY2(qint64(f.spin->value()) * f.factor <= std::numeric_limits<int>::max(), qPrintable(f.spin->objectName()));
    }
    QVERIFY(Named<QSpinBox>(*Dialog, "sePort").minimum() >= 1 && Named<QSpinBox>(*Dialog, "sePort").maximum() <= 65535);
  }

  void enablingRules_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("dependents");
    QTest::newRow("tray") << u"cTrayIcon"_s << QStringList{u"cNoButtonOnTaskbar"_s};
    QTest::newRow("blink") << u"cBlink"_s << QStringList{u"seTimesToBlink"_s};
    QTest::newRow("snap") << u"cSnap"_s << QStringList{u"seThreshold"_s};
    QTest::newRow("popups") << u"cPopups"_s
                            << QStringList{u"cPopupOnPrivate"_s, u"seTimeToShowPopup"_s, u"cAnimatedPopups"_s};
    QTest::newRow("sounds") << u"cEnableSounds"_s
                            << QStringList{u"cSoundIfInactive"_s, u"lvSoundFiles"_s, u"btSelectSoundFile"_s};
    QTest::newRow("history") << u"cHistory"_s
                             << QStringList{u"edHistoryFile"_s, u"btHistoryFileSelect"_s, u"cHistoryLimit"_s,
                                            u"seFileSizeLimit"_s};
    QTest::newRow("limit") << u"cHistoryLimit"_s << QStringList{u"seFileSizeLimit"_s};
    QTest::newRow("antiboss") << u"cAntiboss"_s
                              << QStringList{u"cbAntibossAction"_s, u"cAntibossHotkey"_s, u"cbAntibossHotkey"_s};
    QTest::newRow("antiboss hotkey") << u"cAntibossHotkey"_s << QStringList{u"cbAntibossHotkey"_s};
  }
  void enablingRules() {
    QFETCH(QString, box);
    QFETCH(QStringList, dependents);
    const QHash<QString, QWidget *> controls{
        {u"cTrayIcon"_s, &Named<QCheckBox>(*Dialog, "cTrayIcon")},
        {u"cNoButtonOnTaskbar"_s, &Named<QCheckBox>(*Dialog, "cNoButtonOnTaskbar")},
        {u"cBlink"_s, &Named<QCheckBox>(*Dialog, "cBlink")},
        {u"seTimesToBlink"_s, &Named<QSpinBox>(*Dialog, "seTimesToBlink")},
        {u"cSnap"_s, &Named<QCheckBox>(*Dialog, "cSnap")},
        {u"seThreshold"_s, &Named<QSpinBox>(*Dialog, "seThreshold")},
        {u"cPopups"_s, &Named<QCheckBox>(*Dialog, "cPopups")},
        {u"cPopupOnPrivate"_s, &Named<QCheckBox>(*Dialog, "cPopupOnPrivate")},
        {u"seTimeToShowPopup"_s, &Named<QSpinBox>(*Dialog, "seTimeToShowPopup")},
        {u"cAnimatedPopups"_s, &Named<QCheckBox>(*Dialog, "cAnimatedPopups")},
        {u"cEnableSounds"_s, &Named<QCheckBox>(*Dialog, "cEnableSounds")},
        {u"cSoundIfInactive"_s, &Named<QCheckBox>(*Dialog, "cSoundIfInactive")},
        {u"lvSoundFiles"_s, &Named<QTreeWidget>(*Dialog, "lvSoundFiles")},
        {u"btSelectSoundFile"_s, &Named<QPushButton>(*Dialog, "btSelectSoundFile")},
        {u"cHistory"_s, &Named<QCheckBox>(*Dialog, "cHistory")},
        {u"edHistoryFile"_s, &Named<QLineEdit>(*Dialog, "edHistoryFile")},
        {u"btHistoryFileSelect"_s, &Named<QToolButton>(*Dialog, "btHistoryFileSelect")},
        {u"cHistoryLimit"_s, &Named<QCheckBox>(*Dialog, "cHistoryLimit")},
        {u"seFileSizeLimit"_s, &Named<QSpinBox>(*Dialog, "seFileSizeLimit")},
        {u"cAntiboss"_s, &Named<QCheckBox>(*Dialog, "cAntiboss")},
        {u"cbAntibossAction"_s, &Named<QComboBox>(*Dialog, "cbAntibossAction")},
        {u"cAntibossHotkey"_s, &Named<QCheckBox>(*Dialog, "cAntibossHotkey")},
        {u"cbAntibossHotkey"_s, &Named<QComboBox>(*Dialog, "cbAntibossHotkey")},
    };
    Dialog->show(); // every box is ticked by default
    auto *check = qobject_cast<QCheckBox *>(controls.value(box));
    QVERIFY(check && check->isChecked());
    for (const QString &name : dependents)
      QVERIFY2(controls.value(name)->isEnabled(), qPrintable(name));
    QHash<QString, bool> ticks;
    for (const QString &name : dependents) {
      if (auto *dependent = qobject_cast<QCheckBox *>(controls.value(name)))
        ticks.insert(name, dependent->isChecked());
    }
    check->click();
    QVERIFY(!check->isChecked());
    for (const QString &name : dependents) {
      QVERIFY2(!controls.value(name)->isEnabled(), qPrintable(name));
      if (auto *dependent = qobject_cast<QCheckBox *>(controls.value(name)))
        QCOMPARE(dependent->isChecked(), ticks.value(name)); // disabled, not changed
    }
    check->click();
    for (const QString &name : dependents)
      QVERIFY2(controls.value(name)->isEnabled(), qPrintable(name));
  }

  void aDisabledTickIsStored() {
    Config->SetBool(show_tray_icon, false);
    QCOMPARE(Run(&Named<QPushButton>(*Dialog, "btOK")), int(QDialog::Accepted));
    QVERIFY(!Named<QCheckBox>(*Dialog, "cNoButtonOnTaskbar").isEnabled());
    QVERIFY(Config->GetBool(no_button_on_taskbar));
  }

  void historyFollowsItsBoxes() {
    Config->SetBool(history_enabled, false);
    Config->SetBool(history_limited, false);
    Config->SetStr(history_file_name, QString());
    Dialog->show();
    QVERIFY(!Named<QSpinBox>(*Dialog, "seFileSizeLimit").isEnabled());
    QCOMPARE(Named<QLineEdit>(*Dialog, "edHistoryFile").text(), QString());
    Named<QCheckBox>(*Dialog, "cHistory").click();
    // Ticking fills a blank name; the size field still follows its own box.
    QCOMPARE(Named<QLineEdit>(*Dialog, "edHistoryFile").text(), u"/home/u/QuilloChat.history"_s);
    QVERIFY(!Named<QSpinBox>(*Dialog, "seFileSizeLimit").isEnabled());
    Named<QCheckBox>(*Dialog, "cHistoryLimit").click();
    QVERIFY(Named<QSpinBox>(*Dialog, "seFileSizeLimit").isEnabled());
  }

  void defaultPortAndAdapters() {
    Config->SetInt(udp_port, 4000);
    Config->SetStr(broadcast_ip, u"10.9.9.9"_s); // no adapter has it: the first is selected
    Adapters.Selected = 0;
    Dialog->show();
    QCOMPARE(Named<QComboBox>(*Dialog, "cbAdapters").count(), 2);
    QCOMPARE(Named<QComboBox>(*Dialog, "cbAdapters").currentIndex(), 0);
    QCOMPARE(Named<TAddressListEdit>(*Dialog, "edIP").Text(), u"10.9.9.9"_s);
    // The port as a firewall sees it, beside the setting, as it changes.
    auto *onTheWire = Dialog->findChild<QLabel *>(u"lblWirePort"_s);
    QVERIFY(onTheWire);
    QVERIFY(onTheWire->text().contains(u" 40975 "_s)); // 4000 = 0x0FA0 -> 0xA00F
    Named<QPushButton>(*Dialog, "btDefPort").click();
    QCOMPARE(Named<QSpinBox>(*Dialog, "sePort").value(), 9567);
    QCOMPARE(onTheWire->text(), u"UDP port 24357 on the network and in firewall rules"_s);
    Named<QPushButton>(*Dialog, "btDefIP").click();
    QCOMPARE(Named<TAddressListEdit>(*Dialog, "edIP").Text(), u"10.1.255.255"_s);
    // Choosing another adapter puts its broadcast address into the field.
    Named<QComboBox>(*Dialog, "cbAdapters").setFocus();
    QTest::keyClick(&Named<QComboBox>(*Dialog, "cbAdapters"), Qt::Key_Down);
    QCOMPARE(Named<TAddressListEdit>(*Dialog, "edIP").Text(), u"10.2.0.255"_s);
    Named<QPushButton>(*Dialog, "btOK").click();
    QCOMPARE(Config->GetStr(broadcast_ip), u"10.2.0.255"_s);
    QCOMPARE(Config->GetInt(udp_port), 9567);
  }

  // A code page that cannot carry the nick is asked about on OK: back to
  // the dialog, or a code page that carries it.
  void aCodePageThatCannotCarryTheNickIsAskedAbout() {
    Config->SetStr(user_name, u"Борис"_s);
    Config->SetStr(wire_codepage, u"windows-1251"_s);
    Dialog->show();
    Named<QTabWidget>(*Dialog, "pcPref").setCurrentIndex(TFormParams::pgNetwork);
    auto &chooser = *Dialog->findChild<QComboBox *>(u"cbCodePage"_s);
    chooser.setFocus();
    QTest::keyClick(&chooser, Qt::Key_Home);
    QCOMPARE(chooser.currentData().toString(), u"windows-1252"_s);
    for (const char *button : {"btBack", "btUse"}) {
      QTest::mouseClick(&Named<QPushButton>(*Dialog, "btOK"), Qt::LeftButton);
      auto *question = Dialog->findChild<QDialog *>(u"NickCodePageQuestion"_s);
      QVERIFY(question && question->isVisible());
      QVERIFY(Dialog->isVisible());
      auto *choices = question->findChild<QComboBox *>(u"cbCodePages"_s);
      choices->setFocus();
      QTest::keyClick(choices, Qt::Key_End); // UTF-8
      QTest::mouseClick(question->findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
      QTRY_VERIFY(!Dialog->findChild<QDialog *>(u"NickCodePageQuestion"_s));
    }
    QVERIFY(!Dialog->isVisible());
    QCOMPARE(Config->GetStr(wire_codepage), u"UTF-8"_s);
  }

  // Several destinations: Default IP sets the first, Add and Remove edit
  // the rest by the keyboard, and OK stores them as one list.
  void theAddressesAreEditedAsAList() {
    Config->SetStr(broadcast_ip, u"10.9.9.9, 192.168.7.255"_s);
    Adapters.Selected = 0;
    Dialog->show();
    Named<QTabWidget>(*Dialog, "pcPref").setCurrentIndex(TFormParams::pgNetwork);
    QListWidget *list = &Named<QListWidget>(*Dialog, "lvAddresses");
    QCOMPARE(list->count(), 2);
    Named<QPushButton>(*Dialog, "btDefIP").click();
    QCOMPARE(list->item(0)->text(), u"10.1.255.255"_s);
    QTest::mouseClick(&Named<QPushButton>(*Dialog, "btAddAddress"), Qt::LeftButton);
    auto *editor = list->viewport()->findChild<QLineEdit *>(); // the new row opens for typing
    QVERIFY(editor);
    QTest::keyClicks(editor, u"10.2.0.2x55"_s); // the letter is refused
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(list->count(), 3);
    QTRY_COMPARE(list->item(2)->text(), u"10.2.0.255"_s); // the row takes the text after the key

    // Remove the second row.
    const QRect second = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseClick(&Named<QPushButton>(*Dialog, "btRemoveAddress"), Qt::LeftButton);
    // An added row left empty is no address.
    QTest::mouseClick(&Named<QPushButton>(*Dialog, "btAddAddress"), Qt::LeftButton);
    QTRY_VERIFY(list->viewport()->findChild<QLineEdit *>());
    QTest::keyClick(list->viewport()->findChild<QLineEdit *>(), Qt::Key_Return);
    QTRY_VERIFY(!list->viewport()->findChild<QLineEdit *>());
    Named<QPushButton>(*Dialog, "btOK").click();
    QCOMPARE(Config->GetStr(broadcast_ip), u"10.1.255.255, 10.2.0.255"_s);
  }

  void defaultIpWithoutAdapters() {
    Adapters = {};
    Config->SetStr(broadcast_ip, u"10.9.9.9"_s);
    Dialog->show();
    QCOMPARE(Named<QComboBox>(*Dialog, "cbAdapters").count(), 0);
    QCOMPARE(Named<TAddressListEdit>(*Dialog, "edIP").Text(), u"10.9.9.9"_s);
    Named<QPushButton>(*Dialog, "btDefIP").click();
    QCOMPARE(Named<TAddressListEdit>(*Dialog, "edIP").Text(), u"255.255.255.255"_s);
  }

  void anUnusableHistoryNameKeepsTheDialogOpen() {
    Config->SetStr(history_file_name, u"/no/such/folder/h.txt"_s);
    Dialog->show();
    Named<QPushButton>(*Dialog, "btOK").click();
    QVERIFY(Dialog->isVisible());
    QVERIFY(!Dialog->SettingsStored());
    QCOMPARE(Warnings, QStringList{u"Incorrect File Name|Incorrect history file name\n/no/such/folder/h.txt\n"
                                   u"The folder /no/such/folder does not exist.\nPlease reenter"_s});
    QCOMPARE(Named<QTabWidget>(*Dialog, "pcPref").currentIndex(), int(TFormParams::pgHistory));
    QCOMPARE(Dialog->focusWidget(), &Named<QLineEdit>(*Dialog, "edHistoryFile"));
    // With history off, any name is accepted and stored.
    Named<QCheckBox>(*Dialog, "cHistory").click();
    Named<QPushButton>(*Dialog, "btOK").click();
    QVERIFY(!Dialog->isVisible());
    QCOMPARE(Warnings.size(), 1);
    QCOMPARE(Config->GetStr(history_file_name), u"/no/such/folder/h.txt"_s);
    QVERIFY(!Config->GetBool(history_enabled));
  }

  void soundFileChooser() {
    Config->SetStr(sound_file_new_contact, QString());
    Config->SetStr(sound_file_incoming_msg, u"/snd/msg.wav"_s);
    Dialog->show();
    ChosenSound = u"/snd/new.wav"_s;
    Named<QPushButton>(*Dialog, "btSelectSoundFile").click(); // no row selected: the first
    QCOMPARE(SoundDialogs.last(), u"Select sound file|Sound files (*.wav)|"_s + ProgramFolder() + u"Sounds/"_s);
    QCOMPARE(Named<QTreeWidget>(*Dialog, "lvSoundFiles").topLevelItem(0)->text(1), u"/snd/new.wav"_s);
    Named<QTreeWidget>(*Dialog, "lvSoundFiles")
        .setCurrentItem(Named<QTreeWidget>(*Dialog, "lvSoundFiles").topLevelItem(1));
    ChosenSound.clear(); // the user cancels
    Named<QPushButton>(*Dialog, "btSelectSoundFile").click();
    QVERIFY(SoundDialogs.last().endsWith(u"|/snd/msg.wav"_s));
    QCOMPARE(Named<QTreeWidget>(*Dialog, "lvSoundFiles").topLevelItem(1)->text(1), u"/snd/msg.wav"_s);
    // The play button plays the chosen row's file, and nothing for a row without one.
    QTest::mouseClick(&Named<QPushButton>(*Dialog, "btPlaySound"), Qt::LeftButton);
    QCOMPARE(Played, QStringList{u"/snd/msg.wav"_s});
    Named<QTreeWidget>(*Dialog, "lvSoundFiles")
        .setCurrentItem(Named<QTreeWidget>(*Dialog, "lvSoundFiles").topLevelItem(2));
    QTest::mouseClick(&Named<QPushButton>(*Dialog, "btPlaySound"), Qt::LeftButton);
    QCOMPARE(Played.size(), 1);
    Named<QTreeWidget>(*Dialog, "lvSoundFiles").topLevelItem(2)->setCheckState(0, Qt::Unchecked);
    Named<QPushButton>(*Dialog, "btOK").click();
    QCOMPARE(Config->GetStr(sound_file_new_contact), u"/snd/new.wav"_s);
    QVERIFY(!Config->GetBool(sound_enabled_incoming_private_msg));
  }

  // In every shipped language, every page of the dialog shows its texts
  // whole: no button, check box, label or list choice is narrower than its
  // text, and no page scrolls sideways, at a screen with room.
  void everyTextFitsInEveryLanguage() {
    TLangControl lang(BuiltFolder() + u"/"_s);
    QStringList cut;
    for (const QString &file : ShippedLanguages()) {
      QVERIFY(UseShippedLanguage(lang, file));
      TParamsHooks hooks;
      hooks.Strings = [&lang](int id) { return lang.GetString(id); };
      hooks.Adapters = [this](const QString &) { return Adapters; };
      TFormParams dialog(*Config, hooks);
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      const QString where = LanguageName(file);
      for (int page = 0; page < Named<QTabWidget>(dialog, "pcPref").count(); ++page) {
        Named<QTabWidget>(dialog, "pcPref").setCurrentIndex(page);
        QApplication::processEvents();
        // The pages scroll sideways only where the screen is too narrow.
        if (Named<QScrollArea>(dialog, "Scroll").horizontalScrollBar()->isVisible() &&
            dialog.width() < dialog.screen()->availableGeometry().width() - 64)
          cut << u"%1, page %2: scrolls sideways at %3 pixels"_s.arg(where).arg(page).arg(dialog.width());
        cut << TextsCutIn(*Named<QTabWidget>(dialog, "pcPref").widget(page), u"%1, page %2"_s.arg(where).arg(page));
      }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
  }

  // Play with no player installed says what to install; a player that ends
  // with an error is told too. The players are looked up on PATH.
  void playSaysWhyNothingWasHeard_data() {
    QTest::addColumn<QByteArray>("player"); // paplay's script; none when empty
    QTest::addColumn<int>("problem");
    QTest::newRow("none installed") << QByteArray() << int(Str::NoSoundPlayer);
    QTest::newRow("no server answers") << QByteArray("#!/bin/sh\nexit 1\n") << int(Str::SoundNotPlayed);
  }
  void playSaysWhyNothingWasHeard() {
    QFETCH(QByteArray, player);
    QFETCH(int, problem);
    TProgramsOnPath programs;
    if (!player.isEmpty())
      QVERIFY(programs.Add(u"paplay"_s, player));
    TParamsHooks hooks;
    hooks.Strings = [](int id) { return DefaultText(id); };
    Config->SetStr(sound_file_new_contact, u"/snd/ring.wav"_s);
    TFormParams dialog(*Config, hooks);
    QWidget *page = &Named<QPushButton>(dialog, "btPlaySound");
    while (page && Named<QTabWidget>(dialog, "pcPref").indexOf(page) < 0)
      page = page->parentWidget();
    QVERIFY(page);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Named<QTabWidget>(dialog, "pcPref").setCurrentWidget(page);
    QVERIFY(Named<QPushButton>(dialog, "btPlaySound").isVisible() &&
            Named<QPushButton>(dialog, "btPlaySound").isEnabled());
    QVERIFY(!Named<QLabel>(dialog, "lblSoundProblem").isVisible());
    QTest::mouseClick(&Named<QPushButton>(dialog, "btPlaySound"), Qt::LeftButton);
    QTRY_VERIFY(Named<QLabel>(dialog, "lblSoundProblem").isVisible());
    QCOMPARE(Named<QLabel>(dialog, "lblSoundProblem").text(), DefaultText(problem));
  }

  void languageNotOnOfferGoesBackToDefault() {
    TParamsHooks hooks;
    hooks.HistoryFileNameProblem = [](const QString &) { return std::pair(-1, QString()); };
    hooks.Languages = [] { return TLanguageChoices{{u"English (default)"_s}, -1}; };
    hooks.StoreLanguage = [this](int selected, const QString &name) { StoredLanguages.append({selected, name}); };
    TFormParams dialog(*Config, hooks);
    dialog.show();
    QCOMPARE(Named<QListWidget>(dialog, "lbLanguage").currentItem(), nullptr);
    Named<QPushButton>(dialog, "btOK").click();
    QCOMPARE(StoredLanguages, (QList<std::pair<int, QString>>{{-1, QString()}}));
  }

  void hotkeyField_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("scanCode"); // the X keycode, 0 where unknown
    QTest::addColumn<int>("stored");
    QTest::newRow("ctrl+shift+z") << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier) << 0
                                  << int(ShortcutCtrl | ShortcutShift | 'Z');
    QTest::newRow("bare key gets all three")
        << int(Qt::Key_F5) << 0 << 0 << int(ShortcutCtrl | ShortcutShift | ShortcutAlt | 0x74);
    QTest::newRow("backspace clears") << int(Qt::Key_Backspace) << 0 << 0 << 0;
    // X11 names the shifted symbol: Ctrl+Shift+1 comes as Ctrl+Shift+"!".
    QTest::newRow("ctrl+shift+1 by its keycode") << int(Qt::Key_Exclam) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                                 << 10 << int(ShortcutCtrl | ShortcutShift | '1');
    QTest::newRow("ctrl+shift+9 by its symbol")
        << int(Qt::Key_ParenLeft) << int(Qt::ControlModifier | Qt::ShiftModifier) << 0
        << int(ShortcutCtrl | ShortcutShift | '9');
    QTest::newRow("ctrl+shift+semicolon") << int(Qt::Key_Colon) << int(Qt::ControlModifier | Qt::ShiftModifier) << 47
                                          << int(ShortcutCtrl | ShortcutShift | 0xBA);
    QTest::newRow("alt+shift+slash") << int(Qt::Key_Question) << int(Qt::AltModifier | Qt::ShiftModifier) << 0
                                     << int(ShortcutAlt | ShortcutShift | 0xBF);
  }
  void hotkeyField() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, scanCode);
    QFETCH(int, stored);
    THotKeyEdit edit;
    edit.SetShortcut(ShortcutAlt | 'A');
    const auto mods = static_cast<Qt::KeyboardModifiers>(modifiers);
    if (scanCode) {
      QKeyEvent press(QEvent::KeyPress, key, mods, static_cast<quint32>(scanCode), 0, 0);
      QApplication::sendEvent(&edit, &press);
    } else {
      QTest::keyClick(&edit, static_cast<Qt::Key>(key), mods);
    }
    QCOMPARE(int(edit.Shortcut()), stored);
    QTest::keyClick(&edit, Qt::Key_Shift); // a modifier alone changes nothing
    QCOMPARE(int(edit.Shortcut()), stored);
  }

  // Enter and Esc pressed in the hotkey field close the dialog as they do
  // elsewhere in it, and are not taken as a hotkey.
  void enterAndEscReachTheButtons() {
    const int hotkey = Config->GetInt(hot_key);
    QTimer::singleShot(0, Dialog.get(), [this] {
      Named<THotKeyEdit>(*Dialog, "hkAppHotkey").setFocus();
      QTest::keyClick(&Named<THotKeyEdit>(*Dialog, "hkAppHotkey"), Qt::Key_Escape);
    });
    QCOMPARE(Dialog->exec(), int(QDialog::Rejected));
    QTimer::singleShot(0, Dialog.get(), [this] {
      Named<THotKeyEdit>(*Dialog, "hkAppHotkey").setFocus();
      QTest::keyClick(&Named<THotKeyEdit>(*Dialog, "hkAppHotkey"), Qt::Key_Return);
    });
    QCOMPARE(Dialog->exec(), int(QDialog::Accepted));
    QCOMPARE(Config->GetInt(hot_key), hotkey);
  }
};

QTEST_MAIN(ParamsTest)
#include "params_test.moc"
