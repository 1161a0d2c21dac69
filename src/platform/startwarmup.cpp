// SPDX-License-Identifier: GPL-3.0-or-later
#include "startwarmup.h"

#include <QBuffer>
#include <QByteArray>
#include <QDBusConnection>
#include <QFontDatabase>
#include <QImageReader>

#include <fontconfig/fontconfig.h>

namespace {

// In the order the window's construction needs them: the session bus (the
// first widget that sets an accessible name connects to it, and where
// there is no bus, the attempt starts a helper process), Qt's list of
// fonts, and the image plugins (the menu bar's first icon loads them).
// Each may be used from any thread.
void ReadWhatTheWindowNeeds() {
  QDBusConnection::sessionBus();
  QFontDatabase::families();
  // A reader given bytes without a name asks every image plugin whether it
  // knows them, and so loads them all; plugin instances belong to the main
  // thread whichever thread loads them.
  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  QBuffer bytes(&png);
  bytes.open(QIODevice::ReadOnly);
  QImageReader(&bytes).canRead();
}

void Join(std::thread &thread) {
  if (thread.joinable())
    thread.join();
}

} // namespace

// Qt's font database calls FcInit itself and then finds it done; fontconfig
// may be used from any thread.
TFontConfigWarmUp::TFontConfigWarmUp() : Thread([] { FcInit(); }) {}
TFontConfigWarmUp::~TFontConfigWarmUp() { Join(Thread); }
void TFontConfigWarmUp::Wait() { Join(Thread); }

TWindowWarmUp::TWindowWarmUp() : Thread(ReadWhatTheWindowNeeds) {}
TWindowWarmUp::~TWindowWarmUp() { Join(Thread); }
