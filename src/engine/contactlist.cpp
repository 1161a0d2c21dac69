// SPDX-License-Identifier: GPL-3.0-or-later
#include "contactlist.h"

#include "datagram.h"

#include <QCollator>

#include <algorithm>

int IconIndex(const TContactInfo &contact) {
  if (contact.Ignored)
    return 6;
  const int hidden = contact.Hidden ? 1 : 0;
  switch (contact.Gender) {
  case 2:
    return 0 + hidden;
  case 0:
    return 2 + hidden;
  default:
    return 4 + hidden;
  }
}

TContactList::TContactList(TDisplay display) : Display(std::move(display)) {
  if (!Display)
    Display = [](const QByteArray &nick) { return QString::fromLatin1(nick); };
}

TContactList::~TContactList() = default;

TContactInfo *TContactList::FindByDisplayName(const QString &name) const {
  for (const auto &contact : Contacts) {
    if (Display(contact->Nick) == name)
      return contact.get();
  }
  return nullptr;
}

TContactInfo *TContactList::FindContact(QByteArrayView nick) const {
  const auto it = ByNick.find(Key(nick));
  return it == ByNick.end() ? nullptr : it->second;
}

bool TContactList::AddContact(QByteArrayView nick, uint8_t gender) {
  if (FindContact(nick))
    return false;
  auto contact = std::make_unique<TContactInfo>();
  contact->Nick = nick.first(std::min<qsizetype>(nick.size(), MaxNickLen)).toByteArray();
  contact->Gender = gender;
  ByNick.emplace(Key(contact->Nick), contact.get());
  Contacts.push_back(std::move(contact));
  if (Observer)
    Observer->ContactAdded(*Contacts.back());
  return true;
}

void TContactList::RemoveContact(const TContactInfo *contact) {
  const auto it = std::find_if(Contacts.begin(), Contacts.end(), [&](const auto &c) { return c.get() == contact; });
  if (it == Contacts.end())
    return;
  const QByteArray nick = (*it)->Nick;
  ByNick.erase(Key(nick));
  Contacts.erase(it);
  if (Observer)
    Observer->ContactRemoved(nick);
}

void TContactList::RemoveByNick(QByteArrayView nick) { RemoveContact(FindContact(nick)); }

bool TContactList::SetHidden(QByteArrayView nick, bool hidden) {
  TContactInfo *contact = FindContact(nick);
  if (!contact)
    return false;
  contact->Hidden = hidden;
  if (Observer)
    Observer->ContactChanged(*contact);
  return true;
}

bool TContactList::SetIgnored(QByteArrayView nick, bool ignored) {
  TContactInfo *contact = FindContact(nick);
  if (!contact)
    return false;
  contact->Ignored = ignored;
  if (Observer)
    Observer->ContactChanged(*contact);
  return true;
}

void TContactList::ClearContacts() {
  decltype(ByNick)().swap(ByNick);
  decltype(Contacts)().swap(Contacts);
  if (Observer)
    Observer->ContactsCleared();
}

void TContactList::CopyTo(TContactList &snapshot) const {
  snapshot.ClearContacts();
  for (const auto &c : Contacts) {
    snapshot.AddContact(c->Nick, c->Gender);
    TContactInfo &copy = *snapshot.Contacts.back();
    copy.Ignored = c->Ignored;
    copy.Hidden = c->Hidden;
  }
}

QString TContactList::DisplayName(const TContactInfo &contact) const { return Display(contact.Nick); }

std::vector<const TContactInfo *> TContactList::SortedContacts() const {
  std::vector<const TContactInfo *> sorted;
  for (const auto &c : Contacts)
    sorted.push_back(c.get());
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Each nick decoded and keyed once, not once per comparison.
  std::vector<std::pair<QCollatorSortKey, const TContactInfo *>> keyed;
  keyed.reserve(sorted.size());
  for (const TContactInfo *c : sorted)
    keyed.emplace_back(collator.sortKey(SortText(c->Nick)), c);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
  for (size_t i = 0; i < keyed.size(); ++i)
    sorted[i] = keyed[i].second;
  return sorted;
}
