// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

// One person present on the LAN. The nick is 8-bit code page text, as it
// travels, and is compared byte for byte.
struct TContactInfo {
  QByteArray Nick;
  uint8_t Gender = 0; // 0 male, 1 female, 2 undefined
  bool Ignored = false;
  bool Hidden = false;
};

// Index of a contact's icon: 6 ignored; by gender undefined 0/1, male 2/3,
// female (and anything above 2) 4/5, the second when hidden.
int IconIndex(const TContactInfo &contact);

// Told of every change, so that a view can mirror the list.
class IContactListObserver {
public:
  virtual ~IContactListObserver() = default;
  virtual void ContactAdded(const TContactInfo &contact) = 0;
  virtual void ContactRemoved(const QByteArray &nick) = 0;
  virtual void ContactChanged(const TContactInfo &contact) = 0; // its icon may differ
  virtual void ContactsCleared() = 0;
};

// The people present, one record per nick, in the order they came.
class TContactList {
public:
  // `display` turns a nick into text for sorting (the code page's decoder).
  using TDisplay = std::function<QString(const QByteArray &)>;
  explicit TContactList(TDisplay display = {});
  ~TContactList();
  TContactList(const TContactList &) = delete;
  TContactList &operator=(const TContactList &) = delete;

  // Watching the list does not change it: a view that reads the list
  // (const) may watch it.
  void SetObserver(IContactListObserver *observer) const { Observer = observer; }

  bool AddContact(QByteArrayView nick, uint8_t gender);
  TContactInfo *FindContact(QByteArrayView nick) const;
  // The contact whose nick reads as `name` (decoded as the list shows it).
  TContactInfo *FindByDisplayName(const QString &name) const;
  void RemoveContact(const TContactInfo *contact);
  void RemoveByNick(QByteArrayView nick);
  bool SetHidden(QByteArrayView nick, bool hidden);
  bool SetIgnored(QByteArrayView nick, bool ignored);
  void ClearContacts();
  void CopyTo(TContactList &snapshot) const;

  int Count() const { return static_cast<int>(Contacts.size()); }
  const TContactInfo &Items(int index) const { return *Contacts.at(static_cast<size_t>(index)); }
  // The contacts as the view shows them: by nick, letter case ignored, in
  // the user's locale.
  std::vector<const TContactInfo *> SortedContacts() const;
  QString DisplayName(const TContactInfo &contact) const;
  QString DisplayName(const QByteArray &nick) const { return Display(nick); }
  // What the list sorts a nick by with a collator: its display name with
  // letter case folded, as the collator of the C locale (servers,
  // containers) compares code points and would put "alice" after "Carl".
  QString SortText(const QByteArray &nick) const { return Display(nick).toCaseFolded(); }

private:
  static std::string_view Key(QByteArrayView nick) { return {nick.data(), static_cast<size_t>(nick.size())}; }

  TDisplay Display;
  std::vector<std::unique_ptr<TContactInfo>> Contacts;
  // Each contact by its nick (the key is the contact's own Nick bytes), so
  // that a LAN of thousands costs no search per datagram.
  std::unordered_map<std::string_view, TContactInfo *> ByNick;
  mutable IContactListObserver *Observer = nullptr;
};
