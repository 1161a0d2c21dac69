// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the README's pictures of the programs: run it on an X display of
// its own (tools/with-xvfb.sh) with the folder to write them to.
//
//   tools/with-xvfb.sh build/bin/quillo_screenshots docs/screenshots
//
// Where a notification service runs on the session bus, it also takes the
// picture of a desktop notification from the screen:
//
//   tools/with-xvfb.sh dbus-run-session -- sh -c 'dunst & build/bin/quillo_screenshots docs/screenshots'
//
// Everything it needs (settings, a copy of a language file) lives in a
// temporary folder; the programs' own settings are not touched.
#include "aboutbox.h"
#include "builtfiles.h"
#include "codepage.h"
#include "config.h"
#include "configtable.h"
#include "contactlist.h"
#include "emoticons.h"
#include "historywindow.h"
#include "langcontrol.h"
#include "mainform.h"
#include "mainframe.h"
#include "mainfrontend.h"
#include "messageeditor.h"
#include "messagenotifier.h"
#include "paramsdialog.h"
#include "popupmsg.h"
#include "stringids.h"
#include "textformat.h"
#include "translatorform.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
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
  if (!QDir::setCurrent(work) || !QFile::copy(BuiltFile(u"quillochat.stt"_s), u"quillochat.stt"_s))
    return false;
  // The German translation at work: two texts still to do and two slips,
  // which the check column shows.
  QFile shipped(BuiltFile(u"Language/German.lng"_s));
  if (!shipped.open(QIODevice::ReadOnly))
    return false;
  const QByteArray bytes = shipped.readAll();
  QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
  text.replace(u"0018 \"E&infügen\""_s, u"0018 \"Einfügen\""_s)
      .replace(u"0020 \"&Editor leeren\""_s, u"0020 \"&Alles leeren\""_s)
      .remove(u"0021 \"Aktuelle &Seite leeren\"\r\n"_s)
      .remove(u"0022 \"A&lles leeren\"\r\n"_s);
  QFile draft(u"german.lng"_s);
  if (!draft.open(QIODevice::WriteOnly) || draft.write("\xFF\xFE") != 2 ||
      draft.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2) != text.size() * 2)
    return false;
  draft.close();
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
  form.findChild<QTableWidget *>(u"Grid"_s)->setCurrentCell(18, 0);
  if (!ShowAndSettle(form))
    return false;
  return form.grab().save(out + u"/glossmith.png"_s);
}

// A dark desktop theme's colours, as Breeze Dark sets them.
QPalette DarkPalette() {
  QPalette p;
  const QColor window(0x31, 0x36, 0x3b), base(0x1b, 0x1e, 0x20), text(0xfc, 0xfc, 0xfc);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::ToolTipBase, window);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
  p.setColor(QPalette::HighlightedText, text);
  p.setColor(QPalette::PlaceholderText, QColor(0xa1, 0xa9, 0xb1));
  p.setColor(QPalette::Link, QColor(0x1d, 0x99, 0xf3));
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6e, 0x72, 0x76));
  p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x6e, 0x72, 0x76));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x6e, 0x72, 0x76));
  return p;
}

// The chat's window with a conversation in it: drawn from our own lines,
// no network involved. `file` names the picture; the popup and the about
// box come with the first.
bool Chat(const QString &out, const QString &file, bool others) {
  TConfig config(ChatConfigProfile(u"windows-1252"_s));
  config.OpenKey(QString::fromLatin1(ChatKeyPath));
  config.SetStr(ChatCfg::user_name, u"Quill"_s);
  config.SetInt(ChatCfg::window_width, 720);
  config.SetInt(ChatCfg::window_height, 470);
  config.SetInt(ChatCfg::hot_key, 0);
  config.SetBool(ChatCfg::autorun_chat, false);
  config.SetBool(ChatCfg::show_tray_icon, false);
  const TLangControl lang(BuiltFolder() + u'/');
  TContactList contacts;
  const TEmoticonStorage emoticons;
  const TCodePage codePage(u"windows-1252"_s);
  TMainForm form(config, lang, contacts, codePage, emoticons);
  TMainFrontEnd frontEnd(form, lang);
  form.ApplyPreferences();
  for (const auto &[nick, gender] : {std::pair{"Anna", 1}, {"Ben", 0}, {"Quill", 2}, {"Mr. Carter", 0}})
    contacts.AddContact(QByteArrayView(nick), static_cast<uint8_t>(gender));
  TConsoleLine start;
  start.AlwaysScroll = true;
  start.Text = u"New session started"_s;
  frontEnd.WriteLine(start);
  const struct {
    const char16_t *Nick, *Text;
    int32_t Color;
    bool Own;
  } lines[] = {
      {u"Anna", u"Good morning, everyone :)", 0x00800000, false},
      {u"Ben", u"Morning! The printer on the second floor is fixed.", 0x00008000, false},
      {u"Quill", u"Great, thanks Ben :D", 0x00000080, true},
      {u"Mr. Carter", u"Meeting at 10 in room 4, notes at http://intranet/notes", 0, false},
      {u"Anna", u"See you there ;)", 0x00800000, false},
  };
  for (const auto &line : lines) {
    TConsoleLine message;
    message.Kind = TLineKind::Message;
    message.AlwaysScroll = true;
    message.Color = line.Color;
    message.Nick = QString::fromUtf16(line.Nick);
    message.Text = QString::fromUtf16(line.Text);
    message.IsOwn = line.Own;
    frontEnd.WriteLine(message);
  }
  form.Editor().setPlainText(u"Shall I bring coffee?"_s);
  if (!ShowAndSettle(form) || !form.grab().save(out + u'/' + file))
    return false;
  if (!others)
    return true;

  // A notification of a private message, at its resting place.
  TFormPopupMsg &popup = form.Frame().Popup();
  popup.ShowPopup(u"Anna"_s, u"Could you send me the notes after the meeting? :)"_s, 0x00A00000, true, 30, false);
  popup.SlideStep();
  if (!ShowAndSettle(popup) || !popup.grab().save(out + u"/popup.png"_s))
    return false;
  popup.HidePopup();

  TFormAbout about(lang.GetString(135), &form);
  if (!ShowAndSettle(about) || !about.grab().save(out + u"/about.png"_s))
    return false;
  about.hide();

  // A conversation with Anna on her own page, while Ben's waits unread.
  const struct {
    const char16_t *From, *To, *Text;
    int32_t Color;
  } whispers[] = {
      {u"Anna", u"Quill", u"Could you send me the notes after the meeting? :)", 0x00800000},
      {u"Quill", u"Anna", u"Sure, right after lunch.", 0x00000080},
      {u"Ben", u"Quill", u"Is the coffee machine on your floor working?", 0x00008000},
      {u"Anna", u"Quill", u"Thanks! Room 4 has the projector too.", 0x00800000},
      {u"Ben", u"Quill", u"Ours is broken again :(", 0x00008000},
  };
  for (const auto &w : whispers) {
    TConsoleLine message;
    message.Kind = TLineKind::Message;
    message.Page = TPage::Private;
    message.AlwaysScroll = true;
    message.Color = w.Color;
    message.Nick = QString::fromUtf16(w.From);
    message.Recipient = QString::fromUtf16(w.To);
    message.Text = QString::fromUtf16(w.Text);
    message.IsPrivate = true;
    message.IsOwn = message.Nick == u"Quill";
    if (message.Nick == u"Anna")
      form.OpenConversation(message.Nick); // read as it comes
    frontEnd.WriteLine(message);
  }
  form.OpenConversation(u"Anna"_s);
  form.Editor().setPlainText(u"See you in room 4"_s);
  QCoreApplication::processEvents();
  return form.grab().save(out + u"/conversation.png"_s);
}

// Waits for the event loop to run for a while: the notification service
// draws in a process of its own, so there is no event of ours to wait on.
void Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// The part of the screen that is not the empty (black) background.
QRect DrawnPart(const QImage &screen) {
  QRect drawn;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x)
      if ((screen.pixel(x, y) & 0xFFFFFF) != 0)
        drawn |= QRect(x, y, 1, 1);
  return drawn;
}

bool ServiceRuns() {
  const auto *bus = QDBusConnection::sessionBus().interface();
  return bus && bus->isServiceRegistered(u"org.freedesktop.Notifications"_s).value();
}

// A private message as the desktop's notification service shows it, sent
// by the chat's own notifier with the setting on.
// The history window on a few sessions, with a search under way.
bool History(const QString &work, const QString &out) {
  const QString path = work + u"/chat.history"_s;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  file.write("14.12.2026 09:02:11 New session started\r\n"
             "[09:02:15] <Anna> Good morning, everyone :)\r\n"
             "[09:03:40] <Ben> Morning! The printer on the second floor is fixed.\r\n"
             "[09:04:02] <Quill> Great, thanks Ben\r\n"
             "[09:10:30] <Mr. Carter> Meeting at 10 in room 4 about the new printers for the second floor "
             "and next year's budget; the agenda and last week's notes are at http://intranet/notes\r\n"
             "[09:11:00] <Anna> (private) Could you send me the notes after the meeting?\r\n"
             "[09:11:42] <Quill> (private) Anna: of course\r\n"
             "14.12.2026 17:30:05 Session finished\r\n"
             "\r\n"
             "15.12.2026 08:58:40 New session started\r\n"
             "[09:00:12] <Ben> The printer is out of paper again\r\n"
             "[09:01:05] <Anna> There is more in the cupboard,\r\n"
             "the second shelf.\r\n"
             "[09:01:30] <Ben> Found it, thanks\r\n");
  file.close();
  THistoryWindowHooks hooks;
  const TLangControl lang(BuiltFolder() + u'/');
  hooks.Strings = [&lang](int id) { return lang.GetString(id); };
  THistoryWindow window(hooks);
  window.resize(720, 400);
  window.Open(path, u"windows-1252"_s, {u"(private)"_s});
  if (!ShowAndSettle(window))
    return false;
  QSignalSpy searched(&window, &THistoryWindow::SearchFinished);
  window.findChild<QLineEdit *>(u"edSearch"_s)->setText(u"printer"_s);
  if (window.Searching() && !searched.wait(10000))
    return false;
  QCoreApplication::processEvents();
  return window.grab().save(out + u"/history.png"_s);
}

// Preferences in German, on the Network page: the texts as the language
// file has them, none cut.
bool Preferences(const QString &out) {
  TConfig config(ChatConfigProfile(u"windows-1252"_s));
  config.OpenKey(QString::fromLatin1(ChatKeyPath));
  TLangControl lang(BuiltFolder() + u'/');
  if (!lang.LoadLanguage(BuiltFolder() + u"/Language/German.lng"_s))
    return false;
  TParamsHooks hooks;
  hooks.Strings = [&lang](int id) { return lang.GetString(id); };
  hooks.Adapters = [&lang](const QString &) {
    TAdapterChoices choices;
    choices.Items = {FillPlaceholder(lang.GetString(Str::AdapterNumber), u"1"_s) + u" (eth0) 192.168.1.20 "_s +
                     lang.GetString(Str::AdapterBroadcast) + u" 192.168.1.255"_s};
    choices.Broadcasts = {u"192.168.1.255"_s};
    choices.Selected = 0;
    return choices;
  };
  TFormParams dialog(config, hooks);
  if (!ShowAndSettle(dialog))
    return false;
  dialog.findChild<QTabWidget *>(u"pcPref"_s)->setCurrentIndex(TFormParams::pgNetwork);
  return ShowAndSettle(dialog) && dialog.grab().save(out + u"/preferences-german.png"_s);
}

bool Notification(const QString &out) {
  TConfig config(ChatConfigProfile(u"windows-1252"_s));
  config.OpenKey(QString::fromLatin1(ChatKeyPath));
  config.SetInt(ChatCfg::notification_style, 2);
  const TLangControl lang(BuiltFolder() + u'/');
  TContactList contacts;
  contacts.AddContact(QByteArrayView("Anna"), 1);
  const TEmoticonStorage emoticons;
  const TCodePage codePage(u"windows-1252"_s);
  TMainForm form(config, lang, contacts, codePage, emoticons);
  form.Notifier().Show(
      {u"Anna"_s, u"Could you send me the notes after the meeting? :)"_s, 0x00A00000, true, 30, false});
  Wait(1500);
  const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  const QRect drawn = DrawnPart(screen);
  if (drawn.isEmpty())
    return false;
  return screen.copy(drawn.adjusted(-12, -12, 12, 12)).save(out + u"/notification.png"_s);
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
  if (!QDir().mkpath(out) || !Chat(out, u"quillochat.png"_s, true) || !Glossmith(work.path(), out) ||
      !History(work.path(), out) || !Preferences(out) || (ServiceRuns() && !Notification(out))) {
    std::fprintf(stderr, "could not make the pictures\n");
    return 1;
  }
  // The same window on a dark desktop.
  QApplication::setPalette(DarkPalette());
  if (!Chat(out, u"quillochat-dark.png"_s, false)) {
    std::fprintf(stderr, "could not make the dark picture\n");
    return 1;
  }
  return 0;
}
