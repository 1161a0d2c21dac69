// SPDX-License-Identifier: GPL-3.0-or-later
#include "statusnotifieritem.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QImage>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

const QString WatcherService = u"org.kde.StatusNotifierWatcher"_s;
const QString WatcherPath = u"/StatusNotifierWatcher"_s;
const QString ItemInterface = u"org.kde.StatusNotifierItem"_s;
const QString ItemPath = u"/StatusNotifierItem"_s;
// The sizes panels draw items at (16 to 24 on most, more on a scaled screen).
constexpr int PictureSizes[] = {16, 22, 24, 32, 48, 64};

} // namespace

// One picture as the protocol carries it: ARGB32 in network byte order.
struct TSniImage {
  int Width = 0;
  int Height = 0;
  QByteArray Pixels;
};
using TSniImageList = QList<TSniImage>;

// A tooltip: an icon name, pictures, a title and a text.
struct TSniToolTip {
  QString IconName;
  TSniImageList Images;
  QString Title;
  QString Text;
};

Q_DECLARE_METATYPE(TSniImage)
Q_DECLARE_METATYPE(TSniToolTip)

// Found by the bus's marshalling through the types' namespace.
QDBusArgument &operator<<(QDBusArgument &out, const TSniImage &image) {
  out.beginStructure();
  out << image.Width << image.Height << image.Pixels;
  out.endStructure();
  return out;
}

const QDBusArgument &operator>>(const QDBusArgument &in, TSniImage &image) {
  in.beginStructure();
  in >> image.Width >> image.Height >> image.Pixels;
  in.endStructure();
  return in;
}

QDBusArgument &operator<<(QDBusArgument &out, const TSniToolTip &tip) {
  out.beginStructure();
  out << tip.IconName << tip.Images << tip.Title << tip.Text;
  out.endStructure();
  return out;
}

const QDBusArgument &operator>>(const QDBusArgument &in, TSniToolTip &tip) {
  in.beginStructure();
  in >> tip.IconName >> tip.Images >> tip.Title >> tip.Text;
  in.endStructure();
  return in;
}

namespace {

TSniImageList Pictures(const QIcon &icon) {
  TSniImageList list;
  if (icon.isNull())
    return list;
  for (const int size : PictureSizes) {
    QImage image = icon.pixmap(QSize(size, size), 1.0).toImage();
    if (image.isNull())
      continue;
    // An icon gives its nearest smaller picture where it has none of the size.
    if (image.size() != QSize(size, size))
      image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image = image.convertToFormat(QImage::Format_ARGB32);
    TSniImage picture{image.width(), image.height(), {}};
    picture.Pixels.resize(qsizetype(image.width()) * image.height() * 4);
    auto *to = reinterpret_cast<quint32 *>(picture.Pixels.data());
    for (int y = 0; y < image.height(); ++y) {
      const auto *from = reinterpret_cast<const quint32 *>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x)
        *to++ = qToBigEndian(from[x]);
    }
    list.append(picture);
  }
  return list;
}

} // namespace

// What the panel sees on the bus: the protocol's properties and methods,
// kept apart from the item's own interface.
class TStatusNotifierObject : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
  Q_PROPERTY(QString Category READ Category)
  Q_PROPERTY(QString Id READ Id)
  Q_PROPERTY(QString Title READ Title)
  Q_PROPERTY(QString Status READ Status)
  Q_PROPERTY(int WindowId READ WindowId)
  Q_PROPERTY(QString IconName READ IconName)
  Q_PROPERTY(TSniImageList IconPixmap READ IconPixmap)
  Q_PROPERTY(QString OverlayIconName READ Empty)
  Q_PROPERTY(TSniImageList OverlayIconPixmap READ NoPictures)
  Q_PROPERTY(QString AttentionIconName READ Empty)
  Q_PROPERTY(TSniImageList AttentionIconPixmap READ AttentionIconPixmap)
  Q_PROPERTY(QString AttentionMovieName READ Empty)
  Q_PROPERTY(TSniToolTip ToolTip READ ToolTip)
  Q_PROPERTY(bool ItemIsMenu READ ItemIsMenu)
  Q_PROPERTY(QDBusObjectPath Menu READ Menu)

public:
  TStatusNotifierObject(TStatusNotifierItem &item, const QString &id, const QString &menuPath)
      : QObject(&item), Item(item), ItemId(id), MenuPath(menuPath.isEmpty() ? u"/NO_DBUSMENU"_s : menuPath) {}

  QString Category() const { return u"Communications"_s; }
  QString Id() const { return ItemId; }
  QString Title() const { return ItemTitle; }
  QString Status() const { return Item.NeedsAttention() ? u"NeedsAttention"_s : u"Active"_s; }
  int WindowId() const { return 0; }
  QString IconName() const { return Name; }
  TSniImageList IconPixmap() const { return Icon; }
  TSniImageList AttentionIconPixmap() const { return AttentionIcon; }
  QString Empty() const { return {}; }
  TSniImageList NoPictures() const { return {}; }
  TSniToolTip ToolTip() const { return {{}, {}, Tip, {}}; }
  bool ItemIsMenu() const { return false; }
  QDBusObjectPath Menu() const { return MenuPath; }

public Q_SLOTS:
  void Activate(int x, int y) { Q_EMIT Item.Activated(QPoint(x, y)); }
  void SecondaryActivate(int x, int y) { Q_EMIT Item.SecondaryActivated(QPoint(x, y)); }
  void ContextMenu(int x, int y) { Q_EMIT Item.ContextMenuRequested(QPoint(x, y)); }
  void Scroll(int, const QString &) {}

private:
  TStatusNotifierItem &Item;

public:
  // What the item shows, set by it.
  QString ItemId, ItemTitle, Name, Tip;
  TSniImageList Icon, AttentionIcon;

private:
  QDBusObjectPath MenuPath;
};

TStatusNotifierItem::TStatusNotifierItem(const QString &id, const QString &menuPath, QObject *parent)
    : QObject(parent) {
  qDBusRegisterMetaType<TSniImage>();
  qDBusRegisterMetaType<TSniImageList>();
  qDBusRegisterMetaType<TSniToolTip>();
  Exported = new TStatusNotifierObject(*this, id, menuPath);
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected())
    return;
  // A name of the item's own, as the protocol's first version asked: every
  // panel finds it by name, some only so.
  ServiceName = u"org.kde.StatusNotifierItem-%1-tray"_s.arg(QCoreApplication::applicationPid());
  OnBus =
      bus.registerObject(ItemPath, Exported, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) &&
      bus.registerService(ServiceName);
  if (!OnBus)
    return;
  WatcherWatch = new QDBusServiceWatcher(WatcherService, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(WatcherWatch, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString &, const QString &, const QString &newOwner) {
            if (!newOwner.isEmpty())
              RegisterWithWatcher();
            Q_EMIT HostChanged();
          });
  RegisterWithWatcher();
}

TStatusNotifierItem::~TStatusNotifierItem() {
  if (!OnBus)
    return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  bus.unregisterService(ServiceName);
  bus.unregisterObject(ItemPath);
}

bool TStatusNotifierItem::WatcherPresent() {
  const QDBusConnection bus = QDBusConnection::sessionBus();
  const QDBusConnectionInterface *interface = bus.isConnected() ? bus.interface() : nullptr;
  return interface && interface->isServiceRegistered(WatcherService).value();
}

bool TStatusNotifierItem::IsHosted() const {
  if (!OnBus || !WatcherPresent())
    return false;
  QDBusMessage get =
      QDBusMessage::createMethodCall(WatcherService, WatcherPath, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
  get << WatcherService << u"IsStatusNotifierHostRegistered"_s;
  const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 2000);
  return reply.type() == QDBusMessage::ReplyMessage &&
         reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
}

void TStatusNotifierItem::RegisterWithWatcher() {
  // Not waited for: the watcher reads the item's properties as it likes.
  QDBusMessage call =
      QDBusMessage::createMethodCall(WatcherService, WatcherPath, WatcherService, u"RegisterStatusNotifierItem"_s);
  call << ServiceName;
  QDBusConnection::sessionBus().asyncCall(call);
}

void TStatusNotifierItem::Announce(const char *signal, const QVariantList &arguments) const {
  if (!OnBus)
    return;
  QDBusMessage message = QDBusMessage::createSignal(ItemPath, ItemInterface, QString::fromLatin1(signal));
  message.setArguments(arguments);
  QDBusConnection::sessionBus().send(message);
}

void TStatusNotifierItem::SetTitle(const QString &title) {
  if (title == Exported->ItemTitle)
    return;
  Exported->ItemTitle = title;
  Announce("NewTitle");
}

void TStatusNotifierItem::SetIcon(const QString &name, const QIcon &icon) {
  Exported->Name = name;
  Exported->Icon = Pictures(icon);
  Announce("NewIcon");
}

void TStatusNotifierItem::SetAttentionIcon(const QIcon &icon) {
  Exported->AttentionIcon = Pictures(icon);
  Announce("NewAttentionIcon");
}

void TStatusNotifierItem::SetToolTip(const QString &text) {
  if (text == Exported->Tip)
    return;
  Exported->Tip = text;
  Announce("NewToolTip");
}

void TStatusNotifierItem::SetNeedsAttention(bool on) {
  if (on == Attention)
    return;
  Attention = on;
  Announce("NewStatus", {Exported->Status()});
}

#include "statusnotifieritem.moc"
