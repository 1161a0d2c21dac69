// SPDX-License-Identifier: GPL-3.0-or-later
#include "builtfiles.h"
#include "chatlog.h"
#include "codepage.h"
#include "defaultstrings.h"
#include "historywindow.h"
#include "loopback.h"
#include "namedchild.h"
#include "stringids.h"
#include "typetext.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUILLO_UNDER_TSAN
#endif
#endif
#ifdef QUILLO_UNDER_TSAN
constexpr bool UnderThreadSanitizer = true;
#else
constexpr bool UnderThreadSanitizer = false;
#endif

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
  QString MarkerErrors; // of the sessions written for the markers test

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

  // Opens a file and waits until the window has read it whole.
  bool Open(const QString &path, const QString &codePage) {
    QSignalSpy loaded(Window.get(), &THistoryWindow::LoadFinished);
    Window->Open(path, codePage, {u"(private)"_s});
    return !Window->Loading() || loaded.wait(10000);
  }

  // What the process holds in memory now.
  static qint64 ResidentBytes() {
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
      return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * 4096;
  }
  // A row as the view's delegate draws it, outside any selection or hover.
  QImage DrawnRow(int row) const {
    QStyleOptionViewItem option;
    option.initFrom(&List());
    option.widget = &List();
    option.rect = QRect(0, 0, 400, List().visualRect(Window->Model().index(row)).height());
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    List().itemDelegate()->paint(&painter, option, Window->Model().index(row));
    return image;
  }

private Q_SLOTS:
  // The chat writes a session under each locale the markers test reads:
  // before any window's threads run (ThreadSanitizer's runtime does not
  // start a process while they do).
  void initTestCase() {
    if (UnderThreadSanitizer)
      return;
    for (const char *name : {"C", "C.UTF-8", "en_US.UTF-8", "de_DE.UTF-8", "ru_RU.UTF-8"}) {
      const QString locale = QString::fromLatin1(name);
      QProcess term;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(u"LC_ALL"_s, locale);
      env.insert(u"HOME"_s, Dir.path());
      env.insert(u"XDG_CONFIG_HOME"_s, Dir.filePath(u"config"_s));
      term.setProcessEnvironment(env);
      // On loopback only: one message, then the session's end.
      term.start(BuiltFile(u"quillo-term"_s),
                 {u"--nick"_s, u"Tester"_s, u"--broadcast"_s, u"127.0.0.1"_s, u"--port"_s,
                  QString::number(RunPortFor(FreeWirePort())), u"--history"_s,
                  Dir.filePath(u"markers-%1.history"_s.arg(locale)), u"--send"_s, u"hello"_s});
      term.closeWriteChannel();
      if (!term.waitForFinished(20000) || term.exitCode() != 0)
        MarkerErrors += locale + u": "_s + QString::fromLocal8Bit(term.readAllStandardError());
    }
  }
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
    Window = std::make_unique<THistoryWindow>(std::move(hooks));
    connect(Window.get(), &THistoryWindow::LinkOpenRequested, this, [this](const QString &link) { Opened << link; });
    QVERIFY(Open(Path, u"windows-1251"_s));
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

  // A nick is found by a part of it; lines a filter picks say their day.
  void filtersNarrowWhatIsShown() {
    TypeText(&Named<QLineEdit>(*Window, "edNick"), u"ОРИ"_s);
    QVERIFY(Searched());
    QStringList rows;
    for (int row = 0; row < Window->Model().rowCount(); ++row)
      rows << RowText(row);
    QCOMPARE(rows, (QStringList{u"14.12.2026 18:09:33 New session started"_s,
                                u"[2026-12-14 18:09:41] <Борис> первая строка"_s, u"вторая"_s,
                                u"14.12.2026 18:30:00 Session finished"_s, u"15.12.2026 09:00:00 New session started"_s,
                                u"[2026-12-15 09:00:05] <Борис> Привет, Alice"_s}));
    Named<QLineEdit>(*Window, "edNick").clear();
    QVERIFY(Searched());
    auto &privateOnly = Named<QCheckBox>(*Window, "cPrivateOnly");
    QTest::mouseClick(&privateOnly, Qt::LeftButton, {}, QPoint(6, privateOnly.height() / 2));
    QVERIFY(Searched());
    QCOMPARE(Window->Model().rowCount(), 4); // the private message and the three markers
    QCOMPARE(RowText(1), u"[2026-12-14 18:10:02] <Alice> (private) just for you"_s);
    QTest::mouseClick(&privateOnly, Qt::LeftButton, {}, QPoint(6, privateOnly.height() / 2));
    QVERIFY(Searched());
    // The sessions of one day.
    auto &from = Named<QDateEdit>(*Window, "deFrom");
    from.setFocus();
    from.setDate(QDate(2026, 12, 15));
    QVERIFY(Searched());
    QCOMPARE(Window->Model().rowCount(), 2);
    QCOMPARE(RowText(1), u"[2026-12-15 09:00:05] <Борис> Привет, Alice"_s);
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

  // A line longer than the window wraps as the pages wrap it, its link
  // still opens where it is drawn, and the window opens (and stays, as it
  // narrows) with its last line wholly in view.
  void longLinesWrapAndTheLastLineIsWhole() {
    QString lines;
    for (int i = 0; i < 40; ++i)
      lines += u"[09:02:%1] <Alice> filler line\r\n"_s.arg(i, 2, 10, QChar(u'0'));
    lines += u"[09:03:00] <Ann> "_s + u"many words "_s.repeated(60) + u"www.example.org/end\r\n"_s;
    QVERIFY(Append(Path, lines));
    Window->resize(520, 400);
    QVERIFY(Open(Path, u"windows-1251"_s));
    QListView &list = List();
    const int last = Window->Model().rowCount() - 1;
    for (const int width : {640, 490}) {
      Window->resize(width, 400);
      QTRY_VERIFY(list.viewport()->width() < width && list.viewport()->width() > width - 60);
      const QRect row = list.visualRect(Window->Model().index(last));
      QVERIFY2(
          row.top() >= 0 && row.bottom() < list.viewport()->height(),
          qPrintable(u"%1: %2..%3 of %4"_s.arg(width).arg(row.top()).arg(row.bottom()).arg(list.viewport()->height())));
      QVERIFY2(row.height() >= 4 * list.visualRect(Window->Model().index(last - 1)).height(),
               qPrintable(QString::number(row.height())));
    }
    // The link stands on the row's last drawn line: the hand shows over it.
    const QRect row = list.visualRect(Window->Model().index(last));
    QPoint link(-1, -1);
    for (int y = row.bottom() - 2; y > row.top() && link.x() < 0; y -= 3) {
      for (int x = row.left(); x < row.right() && link.x() < 0; x += 3) {
        QTest::mouseMove(list.viewport(), QPoint(x, y));
        if (list.viewport()->cursor().shape() == Qt::PointingHandCursor)
          link = QPoint(x + 2, y);
      }
    }
    QVERIFY(link.y() > row.top() + row.height() / 2);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, link);
    QCOMPARE(Opened, QStringList{u"www.example.org/end"_s});
  }

  // The date pickers open at the history's first and last day; where a
  // filter or a search leaves nothing, the window says so.
  void datePickersStartAtTheHistoryAndNothingFoundIsSaid() {
    QVERIFY(Append(Path, u"03.02.2027 10:00:00 New session started\r\n[10:00:01] <Alice> later\r\n"_s));
    QTRY_COMPARE_WITH_TIMEOUT(Window->Model().rowCount(), 11, 10000);
    struct Picker {
      const char *name;
      int year, month;
    };
    for (const Picker &p : {Picker{"deFrom", 2026, 12}, Picker{"deTo", 2027, 2}}) {
      auto &edit = Named<QDateEdit>(*Window, p.name);
      edit.setFocus();
      QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(edit.width() - 6, edit.height() / 2));
      QTRY_VERIFY(edit.calendarWidget()->isVisible());
      QCOMPARE(edit.calendarWidget()->yearShown(), p.year);
      QCOMPARE(edit.calendarWidget()->monthShown(), p.month);
      QTest::keyClick(edit.calendarWidget(), Qt::Key_Escape);
      QTRY_VERIFY(!edit.calendarWidget()->isVisible());
      QCOMPARE(edit.date(), QDate(2000, 1, 1)); // still no limit
    }
    auto &nick = Named<QLineEdit>(*Window, "edNick");
    TypeText(&nick, u"Eve"_s);
    QVERIFY(Searched());
    QCOMPARE(Matches(), DefaultText(Str::HistoryNoMatches));
    nick.clear();
    QVERIFY(Searched());
    QCOMPARE(Matches(), QString());
    TypeText(&Search(), u"nowhere"_s);
    QVERIFY(Searched());
    QCOMPARE(Matches(), DefaultText(Str::HistoryNoMatches));
  }

  // "Save Result..." asks over the history window, in the documents
  // folder, with the keyboard in the name field.
  void theSaveDialogOpensOverTheWindow() {
    THistoryWindowHooks hooks;
    hooks.Strings = [](int id) { return DefaultText(id); };
    THistoryWindow window(std::move(hooks));
    window.Open(Path, u"windows-1251"_s, {u"(private)"_s});
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY(QDir().mkpath(documents));
    QTest::mouseClick(&Named<QPushButton>(window, "btSaveResult"), Qt::LeftButton);
    auto *dialog = window.findChild<QFileDialog *>();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QCOMPARE(dialog->parentWidget(), &window);
    QCOMPARE(QFileInfo(dialog->directory().absolutePath()).canonicalFilePath(),
             QFileInfo(documents).canonicalFilePath());
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->objectName() == u"fileNameEdit"_s);
    dialog->reject();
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

  // What a hostile peer or a broken disk leaves in the history, opened in
  // the window with the mouse resting on each row: the tooltip shows the
  // text as written (a tag, an image named, stay text); a row reads and
  // draws only the first few kilobytes of its line (a megabyte of links, a
  // hole of zeros), marked as going on, while copying gives it
  // whole and a search finds what stands beyond; a nick that turns text
  // round turns nothing beside it.
  void hostileHistoriesShowAsWritten_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("hole");   // zeros after the content: a hole in the file, a line of its own
    QTest::addColumn<int>("longRow");   // the row that goes on past what is shown, or -1
    QTest::addColumn<int>("wholeSize"); // its length when copied (-1: not copied)
    QTest::addColumn<int>("found");     // rows found by "a.b/c"
    const QByteArray links = "[12:00:00] <Ann> " + QByteArray("http://a.b/c ").repeated(80000) + "end\r\n";
    QTest::newRow("tag nick") << "[12:00:00] <b> <img src=\"/dev/zero\">\r\n"_ba << qint64(0) << -1 << -1 << 0;
    QTest::newRow("markup continuation") << "[12:00:00] <Ann> hi\r\n<img src=\"/dev/zero\"><b>bold</b>\r\n"_ba
                                         << qint64(0) << -1 << -1 << 0;
    QTest::newRow("a megabyte of links") << links << qint64(0) << 0 << int(links.size() - 2) << 1;
    // 64 MB: read whole, its row alone would take 128 MB.
    QTest::newRow("a hole of zeros") << "[12:00:00] <Ann> before\r\n"_ba << (qint64(64) << 20) << 1 << -1 << 0;
    QTest::newRow("override in a nick") << "[12:00:00] <evil\xE2\x80\xAE> text\r\n[12:00:00] <evil> text\r\n"_ba
                                        << qint64(0) << -1 << -1 << 0;
  }
  void hostileHistoriesShowAsWritten() {
    QFETCH(QByteArray, content);
    QFETCH(qint64, hole);
    QFETCH(int, longRow);
    QFETCH(int, wholeSize);
    QFETCH(int, found);
    const QString path = Dir.filePath(u"hostile.history"_s);
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      QCOMPARE(file.write(content), content.size());
      if (hole > 0) {
        QVERIFY(file.resize(file.size() + hole));
        QVERIFY(file.seek(file.size()));
        QCOMPARE(file.write("\r\n"), 2);
      }
    }
    QVERIFY(Open(path, u"UTF-8"_s));
    const THistoryModel &model = Window->Model();
    const qint64 before = ResidentBytes();
    for (int row = 0; row < model.rowCount(); ++row) {
      const QModelIndex index = model.index(row);
      List().scrollTo(index);
      const QPoint at = List().visualRect(index).center();
      QTest::mouseMove(List().viewport(), at);
      QHelpEvent rest(QEvent::ToolTip, at, List().viewport()->mapToGlobal(at));
      QCoreApplication::sendEvent(List().viewport(), &rest);
      const QString tip = QToolTip::text();
      const QString shown = model.data(index, Qt::DisplayRole).toString();
      QVERIFY2(!tip.isEmpty() || shown.isEmpty(), qPrintable(QString::number(row)));
      if (Qt::mightBeRichText(tip)) { // drawn as markup: it must only show the text
        QTextDocument drawn;
        drawn.setHtml(tip);
        QCOMPARE(drawn.toPlainText().count(u'<'), shown.count(u'<'));
        QVERIFY(!drawn.toHtml().contains(u"<img"_s));
      }
      QVERIFY(model.LineAt(row).Text.size() <= MaxShownBytes);
      QCOMPARE(model.LineAt(row).Cut, row == longRow);
      List().viewport()->repaint();
    }
    QToolTip::hideText();
    // A row costs what its first few kilobytes cost, however long its line.
    QVERIFY2(ResidentBytes() - before < 64 * 1024 * 1024, qPrintable(QString::number(ResidentBytes() - before)));
    if (wholeSize >= 0)
      QCOMPARE(model.PlainText(longRow).size(), wholeSize);
    TypeText(&Search(), u"a.b/c"_s);
    QVERIFY(Searched());
    QCOMPARE(Window->MatchCount(), found);
    // The nick's override turns nothing beside it: its row is drawn as the
    // row of the nick without it.
    if (QTest::currentDataTag() == QByteArrayLiteral("override in a nick"))
      QCOMPARE(DrawnRow(1), DrawnRow(0));
  }

  // The markers as the chat writes them in a locale's date and time (the
  // C locale writes "17 Dec 2026"), read back as markers of their day
  // whatever the locale they were written in.
  void theChatsOwnMarkersAreReadInEveryLocale_data() {
    QTest::addColumn<QString>("locale");
    for (const char *locale : {"C", "C.UTF-8", "en_US.UTF-8", "de_DE.UTF-8", "ru_RU.UTF-8"})
      QTest::newRow(locale) << QString::fromLatin1(locale);
  }
  void theChatsOwnMarkersAreReadInEveryLocale() {
    QFETCH(QString, locale);
    if (UnderThreadSanitizer)
      QSKIP("ThreadSanitizer's runtime (clang 14) stops at a CHECK when Qt starts a process here; the other passes run "
            "this test");
    const QString path = Dir.filePath(u"markers-%1.history"_s.arg(locale));
    QVERIFY2(QFile::exists(path), qPrintable(MarkerErrors));
    QVERIFY(Open(path, u"windows-1252"_s));
    const THistoryModel &model = Window->Model();
    QList<int> markers;
    int dated = 0; // every row but the blank one after the end
    for (int row = 0; row < model.rowCount(); ++row) {
      const auto kind = static_cast<THistoryKind>(model.data(model.index(row), THistoryModel::KindRole).toInt());
      QVERIFY2(kind != THistoryKind::Continuation, qPrintable(model.PlainText(row)));
      if (kind == THistoryKind::Marker)
        markers << row;
      dated += kind != THistoryKind::Blank;
    }
    QCOMPARE(markers.size(), 2); // the session's start and end
    QVERIFY(model.PlainText(markers[0]).endsWith(u"New session started"_s));
    QVERIFY(model.PlainText(markers[1]).endsWith(u"Session finished"_s));
    // Filtered by today, the markers and the message show: their day is read.
    Named<QDateEdit>(*Window, "deFrom").setDate(QDate::currentDate());
    QVERIFY(Searched());
    QCOMPARE(model.rowCount(), dated);
    QVERIFY(dated >= 2);
  }
};

QTEST_MAIN(HistoryWindowTest)
#include "historywindow_test.moc"
