// SPDX-License-Identifier: GPL-3.0-or-later
// A history file as the history window shows it (offscreen), every row drawn
// and its tooltip laid out as Qt shows tooltips: whatever the bytes and the
// code page, a row reads at most a few kilobytes of its line however long
// the line (the fuzzer's bytes are repeated up to a megabyte), and a
// tooltip shows the row's text as written, never as markup. The run's own
// bounds (-timeout, -rss_limit_mb) hold each input to a time and memory.
#include "historywindow.h"
#include "namedchild.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

namespace {
// Never destroyed: the fuzzer ends with exit(), after which no widget may
// be torn down.
QApplication *App = nullptr;
THistoryWindow *Window = nullptr;
QString Path;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "historyrow_fuzz";
  static char *argv[] = {name, nullptr};
  App = new QApplication(argc, argv);
  Path = QDir::tempPath() + QStringLiteral("/historyrow_fuzz-%1.history").arg(QCoreApplication::applicationPid());
  Window = new THistoryWindow({});
  Window->resize(640, 400);
  Window->show();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 3)
    return 0;
  static const char *const pages[] = {"windows-1252", "windows-1251", "UTF-8"};
  const char *page = pages[data[0] % 3];
  // The pattern repeated to reach `data[1]` times 4 KB: lines of a megabyte
  // from a few bytes.
  const QByteArray pattern(reinterpret_cast<const char *>(data) + 2, static_cast<qsizetype>(size) - 2);
  const qsizetype length = std::max<qsizetype>(pattern.size(), qsizetype{data[1]} * 4096);
  QByteArray bytes;
  bytes.reserve(length);
  while (bytes.size() < length)
    bytes += pattern;
  // Written anew and put in place, as the chat trims the history: the
  // window may still be reading the last input's file, which stays whole.
  QSaveFile file(Path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    return 0;
  Window->Open(Path, QString::fromLatin1(page), {QStringLiteral("(private)")});
  if (Window->Loading()) { // the file is read on the window's loader thread
    QEventLoop loop;
    QObject::connect(Window, &THistoryWindow::LoadFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
  }

  auto &list = Named<QListView>(*Window, "lvHistory");
  const THistoryModel &model = Window->Model();
  for (int row = 0; row < std::min(model.rowCount(), 16); ++row) {
    const QModelIndex index = model.index(row);
    if (model.LineAt(row).Text.size() > MaxShownBytes)
      __builtin_trap(); // more read than a row shows
    list.scrollTo(index);
    (void)list.viewport()->grab(list.visualRect(index));
    // As QToolTip lays a tooltip out.
    const QString tip = model.data(index, Qt::ToolTipRole).toString();
    QLabel shown(tip);
    shown.setTextFormat(Qt::AutoText);
    (void)shown.grab();
    // Markup would act: a tag vanishes into formatting, an image is named.
    if (Qt::mightBeRichText(tip)) {
      QTextDocument document;
      document.setHtml(tip);
      const QString asWritten = model.data(index, Qt::DisplayRole).toString();
      if (document.toPlainText().count(u'<') != asWritten.count(u'<'))
        __builtin_trap();
      for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
          if (it.fragment().charFormat().isImageFormat())
            __builtin_trap();
        }
      }
    }
  }
  return 0;
}
