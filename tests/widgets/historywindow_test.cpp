// SPDX-License-Identifier: GPL-3.0-or-later
#include "chatlog.h"
#include "codepage.h"
#include "defaultstrings.h"
#include "historywindow.h"
#include "namedchild.h"
#include "typetext.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const TCodePage Cyrillic(u"windows-1251"_s);

// Two sessions in windows-1251, as the chat writes them.
const QString Sessions = u"14.12.2026 18:09:33 New session started\r\n"
                         u"[18:09:40] <Alice> hello\r\n"
                         u"[18:09:41] <Борис> первая строка\r\nвторая\r\n"
                         u"[18:10:02] <Alice> (private) just for you\r\n"
                         u"14.12.2026 18:30:00 Session finished\r\n"
                         u"\r\n"
                         u"15.12.2026 09:00:00 New session started\r\n"
                         u"[09:00:05] <Борис> Привет, Alice\r\n"_s;

bool Append(const QString &path, const QString &text) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(Cyrillic.Encode(text)) > 0;
}

} // namespace

class HistoryWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir Dir;
  QString Path = Dir.filePath(u"chat.history"_s);
  std::unique_ptr<THistoryWindow> Window;
  QStringList Saved;
  QString SaveTo;
  QStringList Opened;

  QLineEdit &Search() const { return Named<QLineEdit>(*Window, "edSearch"); }
  QListView &List() const { return Named<QListView>(*Window, "lvHistory"); }
  QString Matches() const { return Named<QLabel>(*Window, "lblMatches").text(); }
  int Row() const { return List().currentIndex().row(); }
  QString RowText(int row) const { return Window->Model().PlainText(row); }
  // Waits for the search the last change started.
  bool Searched() {
    QSignalSpy done(Window.get(), &THistoryWindow::SearchFinished);
    return !Window->Searching() || done.wait(10000);
  }

private Q_SLOTS:
  void init() {
    QFile::remove(Path);
    QVERIFY(Append(Path, Sessions));
    SaveTo = Dir.filePath(u"found.txt"_s);
    THistoryWindowHooks hooks;
    hooks.Strings = [](int id) { return DefaultText(id); };
    hooks.SaveDialog = [this](const TFileDialogRequest &, TFileAnswer answer) {
      Saved << SaveTo;
      answer(SaveTo);
    };
    hooks.OpenLink = [this](const QString &link) { Opened << link; };
    Window = std::make_unique<THistoryWindow>(std::move(hooks));
    Window->Open(Path, u"windows-1251"_s, {u"(private)"_s});
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
  }
  void cleanup() {
    Window.reset();
    Opened.clear();
  }

  // The file in its code page, a row a line, the newest at the bottom; the
  // markers stand out as such.
  void showsTheFileAsTheChatWroteIt() {
    QCOMPARE(Window->Model().rowCount(), 9);
    QCOMPARE(RowText(2), u"[18:09:41] <Борис> первая строка"_s);
    QCOMPARE(RowText(3), u"вторая"_s);
    QCOMPARE(RowText(8), u"[09:00:05] <Борис> Привет, Alice"_s);
    QCOMPARE(Window->Model().data(Window->Model().index(7), THistoryModel::KindRole).toInt(),
             int(THistoryKind::Marker));
    QCOMPARE(Window->Model().data(Window->Model().index(4), THistoryModel::PrivateRole).toBool(), true);
    const QRect last = List().visualRect(Window->Model().index(8));
    QVERIFY(List().viewport()->rect().intersects(last));
  }

  // Typing searches; F3 and Shift+F3, Enter and the arrows step through
  // what was found, "n / m" says where.
  void searchAsYouTypeAndStep() {
    Search().setFocus();
    QTest::keyClicks(&Search(), u"alice"_s);
    QVERIFY(Searched());
    QCOMPARE(Matches(), u"3 / 3"_s); // the newest first
    QCOMPARE(Row(), 8);
    QTest::keyClick(Window.get(), Qt::Key_F3);
    QCOMPARE(Matches(), u"1 / 3"_s);
    QCOMPARE(Row(), 1);
    QTest::keyClick(Window.get(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(Matches(), u"3 / 3"_s);
    QTest::mouseClick(&Named<QToolButton>(*Window, "btPrevious"), Qt::LeftButton);
    QCOMPARE(Matches(), u"2 / 3"_s);
    QCOMPARE(Row(), 4);
    // Cyrillic, in either case, on a line a text continues on.
    Search().clear();
    TypeText(&Search(), u"ВТОРАЯ"_s);
    QVERIFY(Searched());
    QCOMPARE(Matches(), u"1 / 1"_s);
    QCOMPARE(Row(), 3);
    // Ctrl+F comes back to the search field.
    List().setFocus();
    QTest::keyClick(Window.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(Search().hasFocus());
  }

  void filtersNarrowWhatIsShown() {
    TypeText(&Named<QLineEdit>(*Window, "edNick"), u"борис"_s);
    QVERIFY(Searched());
    QStringList rows;
    for (int row = 0; row < Window->Model().rowCount(); ++row)
      rows << RowText(row);
    QCOMPARE(rows, (QStringList{u"14.12.2026 18:09:33 New session started"_s, u"[18:09:41] <Борис> первая строка"_s,
                                u"вторая"_s, u"14.12.2026 18:30:00 Session finished"_s,
                                u"15.12.2026 09:00:00 New session started"_s, u"[09:00:05] <Борис> Привет, Alice"_s}));
    Named<QLineEdit>(*Window, "edNick").clear();
    QVERIFY(Searched());
    auto &privateOnly = Named<QCheckBox>(*Window, "cPrivateOnly");
    QTest::mouseClick(&privateOnly, Qt::LeftButton, {}, QPoint(6, privateOnly.height() / 2));
    QVERIFY(Searched());
    QCOMPARE(Window->Model().rowCount(), 4); // the private message and the three markers
    QCOMPARE(RowText(1), u"[18:10:02] <Alice> (private) just for you"_s);
    QTest::mouseClick(&privateOnly, Qt::LeftButton, {}, QPoint(6, privateOnly.height() / 2));
    QVERIFY(Searched());
    // The sessions of one day.
    auto &from = Named<QDateEdit>(*Window, "deFrom");
    from.setFocus();
    from.setDate(QDate(2026, 12, 15));
    QVERIFY(Searched());
    QCOMPARE(Window->Model().rowCount(), 2);
    QCOMPARE(RowText(1), u"[09:00:05] <Борис> Привет, Alice"_s);
  }

  // The chat appends while the window is open, then trims the file at its
  // size limit: the window follows both and searches on.
  void followsTheFileThroughATrim() {
    QSignalSpy grown(&Window->Model(), &QAbstractItemModel::rowsInserted);
    QVERIFY(Append(Path, u"[09:01:00] <Alice> new line\r\n"_s));
    QVERIFY(grown.wait(10000));
    QCOMPARE(Window->Model().rowCount(), 10);
    QCOMPARE(RowText(9), u"[09:01:00] <Alice> new line"_s);
    QString many;
    for (int i = 0; i < 60; ++i)
      many += u"[09:02:%1] <Alice> filler line number %1 to fill the file\r\n"_s.arg(i, 2, 10, QChar(u'0'));
    QVERIFY(Append(Path, many));
    QTRY_COMPARE_WITH_TIMEOUT(Window->Model().rowCount(), 70, 10000);
    QSignalSpy reset(&Window->Model(), &QAbstractItemModel::modelReset);
    QVERIFY(TChatLog::TrimFile(Path, 1)); // lines go from the top
    QVERIFY(reset.wait(10000));
    QFile file(Path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(Window->Model().rowCount(), file.readAll().count('\n'));
    QVERIFY(!RowText(0).contains(u"New session started"_s));
    QTest::keyClicks(&Search(), u"number 59"_s);
    QVERIFY(Searched());
    QCOMPARE(Matches(), u"1 / 1"_s);
  }

  // Addresses and emoticons show as in the pages: the hand over a link, a
  // click on it opens it, a code is its picture. The text stays as written.
  void linksOpenAndEmoticonsShowAsPictures() {
    QSignalSpy grown(&Window->Model(), &QAbstractItemModel::rowsInserted);
    QVERIFY(Append(Path, u"[09:05:00] <Alice> see www.example.org/<b>x</b> :-) ok\r\n"_s));
    QVERIFY(grown.wait(10000));
    QListView &list = List();
    list.scrollToBottom();
    const QRect row = list.visualRect(Window->Model().index(9));
    const QImage shot = list.viewport()->grab().toImage();
    const auto faces = [&](const QRect &r) {
      int n = 0;
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
          n += shot.pixelColor(x * shot.width() / list.viewport()->width(),
                               y * shot.height() / list.viewport()->height()) == QColor(255, 214, 51);
      return n;
    };
    QVERIFY(faces(row) > 20);
    QCOMPARE(faces(list.visualRect(Window->Model().index(8))), 0);
    // Along the row until the hand shows.
    int linkX = -1;
    for (int x = row.left(); x < row.right() && linkX < 0; x += 2) {
      QTest::mouseMove(list.viewport(), QPoint(x, row.center().y()));
      if (list.viewport()->cursor().shape() == Qt::PointingHandCursor)
        linkX = x;
    }
    QVERIFY(linkX > row.left() + 40); // after the time and the nick
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(row.left() + 10, row.center().y()));
    QVERIFY(Opened.isEmpty());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(linkX + 4, row.center().y()));
    QCOMPARE(Opened, QStringList{u"www.example.org/<b>x</b>"_s});
    QCOMPARE(RowText(9), u"[09:05:00] <Alice> see www.example.org/<b>x</b> :-) ok"_s);
  }

  // Selected lines are copied as the file has them; the lines found are
  // saved as text.
  void copiesAndSavesLines() {
    QListView &list = List();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(Window->Model().index(1)).center());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      list.visualRect(Window->Model().index(3)).center());
    QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(),
             u"[18:09:40] <Alice> hello\n[18:09:41] <Борис> первая строка\nвторая"_s);
    QTest::keyClicks(&Search(), u"alice"_s);
    QVERIFY(Searched());
    QTest::mouseClick(&Named<QPushButton>(*Window, "btSaveResult"), Qt::LeftButton);
    QFile saved(Saved.value(0));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(saved.readAll()),
             u"[18:09:40] <Alice> hello\n[18:10:02] <Alice> (private) just for you\n"
             u"[09:00:05] <Борис> Привет, Alice\n"_s);
    // Where nothing can be written, the window says so and why.
    SaveTo = Dir.filePath(u"missing/found.txt"_s);
    QTest::mouseClick(&Named<QPushButton>(*Window, "btSaveResult"), Qt::LeftButton);
    auto *warning = Window->findChild<QMessageBox *>(u"SaveResultFailed"_s);
    QVERIFY(warning);
    QVERIFY(warning->isVisible());
    QVERIFY(warning->text().startsWith(SaveTo + u":\n"_s));
    QVERIFY(warning->text().size() > SaveTo.size() + 2);
  }
};

QTEST_MAIN(HistoryWindowTest)
#include "historywindow_test.moc"
