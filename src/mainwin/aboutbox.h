// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QRect>
#include <QString>

// Where a dialog goes: centred over the main window when that places it
// wholly inside the work area and the main window is on screen; else
// centred in the work area.
QPoint CenterOverMainWindow(const QSize &dialog, const QRect &mainWindow, const QRect &workArea, bool mainWindowShown);

// The about box: logo, version, the home page and support links, and the
// maker's notice; any character key closes it.
class TFormAbout : public QDialog {
  Q_OBJECT

public:
  TFormAbout(const QString &caption, QWidget *parent = nullptr);
  QString VersionLabel() const;

protected:
  void keyPressEvent(QKeyEvent *event) override;

private:
  class QLabel *lbVersion = nullptr;
};

// The support mailbox of the about box's support link.
inline constexpr char SupportMail[] = "mailto:support@quillochat.example.org?subject=Advice%20or%20bug%20report";
