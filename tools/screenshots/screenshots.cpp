// Makes the README's pictures of the programs: run it on an X display of
// its own (tools/with-xvfb.sh) with the folder to write them to.
//
//   tools/with-xvfb.sh build/bin/quillo_screenshots docs/screenshots
//
// Everything it needs (settings, a copy of a language file) lives in a
// temporary folder; the programs' own settings are not touched.
#include "config.h"
#include "configtable.h"
#include "translatorform.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Shows the window and waits (at most 10 s) until it is on screen and painted.
bool ShowAndSettle(QWidget &window) {
  window.show();
  const QDeadlineTimer deadline(10000);
  while (!(window.windowHandle() && window.windowHandle()->isExposed()) && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  QCoreApplication::processEvents();
  return window.windowHandle() && window.windowHandle()->isExposed();
}

bool Glossmith(const QString &work, const QString &out) {
  TConfig config(ToolConfigProfile());
  config.OpenKey(QString::fromLatin1(ToolKeyPath));
  // Short names in the file buttons: the files are copied into the
  // temporary folder, which becomes the current one.
  if (!QDir::setCurrent(work) || !QFile::copy(QStringLiteral(QUILLO_ASSETS "/Language/German.lng"), u"german.lng"_s) ||
      !QFile::copy(QStringLiteral(QUILLO_ASSETS "/translation/quillochat.stt"), u"quillochat.stt"_s))
    return false;
  config.SetStr(ToolCfg::template_file_name, u"quillochat.stt"_s);
  config.SetStr(ToolCfg::output_file_name, u"german.lng"_s);
  config.SetStr(ToolCfg::user_first_name, u"Anna"_s);
  config.SetStr(ToolCfg::user_last_name, u"Berg"_s);
  config.SetStr(ToolCfg::user_mail, u"anna@example.org"_s);
  config.SetBool(ToolCfg::generate_on_exit, false);
  config.SetInt(ToolCfg::window_width, 760);
  config.SetInt(ToolCfg::window_height, 540);
  config.SetInt(ToolCfg::panel2_h, 170);
  TTranslatorForm form(config, TTranslatorHooks{});
  form.Grid->setCurrentCell(14, 0);
  if (!ShowAndSettle(form))
    return false;
  return form.grab().save(out + u"/glossmith.png"_s);
}

} // namespace

int main(int argc, char *argv[]) {
  QTemporaryDir work;
  // The programs' settings go to the temporary folder, never the user's.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.path()));
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: quillo_screenshots <folder>\n");
    return 2;
  }
  const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  if (!QDir().mkpath(out) || !Glossmith(work.path(), out)) {
    std::fprintf(stderr, "could not make the pictures\n");
    return 1;
  }
  return 0;
}
