// SPDX-License-Identifier: GPL-3.0-or-later
#include "receivenotifier.h"

#include "udptransport.h"

#include <QSocketNotifier>

TReceiveNotifier::TReceiveNotifier(TUdpTransport &transport, THandler handler, QObject *parent)
    : QObject(parent), Transport(transport), Handler(std::move(handler)) {
  Transport.SetSocketListener([this](int handle) { SocketChanged(handle); });
}

TReceiveNotifier::~TReceiveNotifier() {
  Transport.SetSocketListener({});
  Unwatch();
}

void TReceiveNotifier::Resume() {
  if (Terminated || Resumed)
    return;
  Resumed = true;
  if (Transport.IsOpen())
    Watch(Transport.SocketHandle());
}

void TReceiveNotifier::Terminate() {
  Terminated = true;
  Unwatch();
}

bool TReceiveNotifier::IsWatching() const { return Notifier != nullptr; }

void TReceiveNotifier::SocketChanged(int handle) {
  Unwatch();
  if (handle >= 0 && Resumed && !Terminated)
    Watch(handle);
}

void TReceiveNotifier::Watch(int handle) {
  Unwatch();
  Notifier = std::make_unique<QSocketNotifier>(handle, QSocketNotifier::Read);
  connect(Notifier.get(), &QSocketNotifier::activated, this, &TReceiveNotifier::Readable);
  Notifier->setEnabled(!Running);
}

void TReceiveNotifier::Unwatch() {
  if (!Notifier)
    return;
  Notifier->setEnabled(false);
  if (Running)
    Notifier.release()->deleteLater(); // it may be the sender of the signal being handled
  else
    Notifier.reset();
}

void TReceiveNotifier::Readable() {
  if (Running || !Notifier)
    return;
  Running = true;
  Notifier->setEnabled(false);
  Handler();
  Running = false;
  if (Notifier)
    Notifier->setEnabled(true);
}
