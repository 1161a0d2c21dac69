// SPDX-License-Identifier: GPL-3.0-or-later
// A translation made with Glossmith reaches the chat: the tool opens the
// shipped template, the translator fills every entry and generates a
// language file into the chat's Language folder, and the chat lists it and
// shows its texts.
#include "builtfiles.h"
#include "chatprogram.h"
#include "config.h"
#include "configtable.h"
#include "defaultstrings.h"
#include "langcontrol.h"
#include "loopback.h"
#include "mainform.h"
#include "namedchild.h"
#include "pathbutton.h"
#include "testhome.h"
#include "translatorform.h"

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

class GlossmithRoundTripTest : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void aGeneratedFileIsListedAndShownByTheChat() {
    if (!ClearTestSettings())
      qFatal("run this test through ctest, which gives it a home of its own");
    QTemporaryDir folder;
    const QString program = folder.path() + u'/';
    QVERIFY(QDir().mkpath(program + u"Language"_s));

    // Glossmith: the shipped template, every entry translated.
    TConfig tool(ToolConfigProfile());
    tool.OpenKey(QString::fromLatin1(ToolKeyPath));
    tool.SetStr(ToolCfg::template_file_name, BuiltFile(u"quillochat.stt"_s));
    TTranslatorHooks hooks;
    hooks.ChooseOutput = [&](const QString &proposed, const QString &) {
      return program + u"Language/"_s + proposed + u".lng"_s;
    };
    TTranslatorForm form(tool, hooks);
    QCOMPARE(Named<QTableWidget>(form, "Grid").rowCount(), DefaultStringCount);
    Named<QLineEdit>(form, "edLanguage").setText(u"Testish"_s);
    QTest::mouseClick(&Named<TPathButton>(form, "btOutputFile"), Qt::LeftButton);
    for (int row = 0; row < Named<QTableWidget>(form, "Grid").rowCount(); ++row) {
      Named<QTableWidget>(form, "Grid").setCurrentCell(row, 0);
      const QString original = Named<QPlainTextEdit>(form, "mOriginal").toPlainText();
      Named<QPlainTextEdit>(form, "mTrans")
          .setPlainText(row == 0   ? u"Testish"_s
                        : row == 1 ? u"Testisch"_s
                                   : u"["_s + original + u"]"_s);
    }
    QTest::mouseClick(&Named<QToolButton>(form, "btGenerate"), Qt::LeftButton);
    QVERIFY(QFile::exists(program + u"Language/testish.lng"_s));

    // The chat lists it by its name and, once chosen, shows its texts.
    const TLangControl lang(program);
    QStringList files, names;
    lang.GetLanguages(files, names);
    QVERIFY2(names.contains(u"Testish (Testisch)"_s), qPrintable(names.join(u", ")));

    TConfig chat(ChatConfigProfile(u"windows-1252"_s));
    chat.OpenKey(QString::fromLatin1(ChatKeyPath));
    chat.SetStr(ChatCfg::broadcast_ip, u"127.0.0.1"_s);
    chat.SetInt(ChatCfg::udp_port, RunPortFor(FreeWirePort()));
    chat.SetStr(ChatCfg::language_file_name, u"testish.lng"_s);
    QVERIFY(chat.SaveAll());
    TChatProgram chatProgram(program);
    TMainForm &window = chatProgram.Form();
    QCOMPARE(Named<QTabWidget>(window, "PageCtrlMessages").tabText(0), u"[Conference]"_s);
    QCOMPARE(Named<QTabWidget>(window, "PageCtrlMessages").tabText(1), u"[Private]"_s);
    QCOMPARE(window.menuBar()->actions().constFirst()->text(), u"[&File]"_s);
  }
};

QTEST_MAIN(GlossmithRoundTripTest)
#include "glossmith_roundtrip_test.moc"
