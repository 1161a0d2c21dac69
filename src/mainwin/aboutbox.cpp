// SPDX-License-Identifier: GPL-3.0-or-later
#include "aboutbox.h"

#include "defaultstrings.h"
#include "infooptions.h"
#include "trayicon.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QPoint CenterOverMainWindow(const QSize &dialog, const QRect &main, const QRect &area, bool shown) {
  const int x = main.x() + (main.width() - dialog.width()) / 2;
  const int y = main.y() + (main.height() - dialog.height()) / 2;
  const QRect placed(QPoint(x, y), dialog);
  if (shown && area.contains(placed))
    return {x, y};
  return {area.x() + (area.width() - dialog.width()) / 2, area.y() + (area.height() - dialog.height()) / 2};
}

namespace {

// A link that turns red while the pointer is over it and opens its target.
class TLinkLabel : public QLabel {
public:
  TLinkLabel(const QString &text, QString target) : Target(std::move(target)) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setToolTip(Target);
    Paint(false);
  }

protected:
  void enterEvent(QEnterEvent *) override { Paint(true); }
  void leaveEvent(QEvent *) override { Paint(false); }
  void mouseReleaseEvent(QMouseEvent *) override { QDesktopServices::openUrl(QUrl(Target)); }

private:
  void Paint(bool hot) {
    setStyleSheet(hot ? u"color: red; text-decoration: underline;"_s : u"color: blue; text-decoration: underline;"_s);
  }
  QString Target;
};

} // namespace

TFormAbout::TFormAbout(const QString &caption, QWidget *parent) : QDialog(parent) {
  setWindowTitle(caption);
  setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setStyleSheet(u"TFormAbout { background: white; }"_s);
  auto *layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  auto *logo = new QLabel;
  logo->setPixmap(TTrayIcon::Logo(devicePixelRatio()));
  logo->setAlignment(Qt::AlignCenter);
  auto *name = new QLabel(u"<b>Quillo Chat</b>"_s);
  name->setAlignment(Qt::AlignCenter);
  lbVersion = new QLabel(u"version "_s + VersionText(QStringLiteral(QUILLO_VERSION)));
  lbVersion->setTextFormat(Qt::PlainText);
  lbVersion->setAlignment(Qt::AlignCenter);
  auto *home = new TLinkLabel(QString::fromLatin1(ProductHomePage), QString::fromLatin1(ProductHomePage));
  auto *support = new TLinkLabel(tr("Write to support"), QString::fromLatin1(SupportMail));
  auto *notice = new QLabel(tr("Free software by the Quillo Chat developers"));
  notice->setTextFormat(Qt::PlainText);
  notice->setStyleSheet(u"color: grey; font-size: small;"_s);
  for (QLabel *label : std::initializer_list<QLabel *>{home, support, notice})
    label->setAlignment(Qt::AlignCenter);
  for (QWidget *w : std::initializer_list<QWidget *>{logo, name, lbVersion, home, support, notice})
    layout->addWidget(w);
}

QString TFormAbout::VersionLabel() const { return lbVersion->text(); }

void TFormAbout::keyPressEvent(QKeyEvent *event) {
  if (!event->text().isEmpty() && event->text().at(0).isPrint())
    accept();
  else
    QDialog::keyPressEvent(event);
}
