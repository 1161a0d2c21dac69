// SPDX-License-Identifier: GPL-3.0-or-later
#include "chatcontext.h"
#include "contactlist.h"

#include <QLocale>

#include "qtgtest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ContactList, KeysByExactNick) {
  TContactList list;
  EXPECT_TRUE(list.AddContact("Anna", 1));
  EXPECT_FALSE(list.AddContact("Anna", 0));
  EXPECT_EQ(list.FindContact("Anna")->Gender, 1); // unchanged
  EXPECT_TRUE(list.AddContact("anna", 0));        // letter case makes another contact
  EXPECT_EQ(list.Count(), 2);
  list.RemoveByNick("Nobody");
  EXPECT_EQ(list.Count(), 2);
  list.RemoveByNick("anna");
  EXPECT_EQ(list.FindContact("anna"), nullptr);
  EXPECT_FALSE(list.SetHidden("anna", true));
  EXPECT_TRUE(list.AddContact(QByteArray(40, 'x'), 0));
  EXPECT_EQ(list.Items(1).Nick, QByteArray(32, 'x'));
}

TEST(ContactList, IconFollowsGenderHiddenAndIgnored) {
  struct Case {
    uint8_t gender;
    bool hidden, ignored;
    int icon;
  };
  const Case cases[] = {{2, false, false, 0}, {2, true, false, 1}, {0, false, false, 2}, {0, true, false, 3},
                        {1, false, false, 4}, {1, true, false, 5}, {7, false, false, 4}, {7, true, false, 5},
                        {0, true, true, 6},   {1, false, true, 6}};
  for (const Case &c : cases) {
    TContactInfo contact{"x", c.gender, c.ignored, c.hidden};
    EXPECT_EQ(IconIndex(contact), c.icon) << int(c.gender) << c.hidden << c.ignored;
  }
}

// In every locale: the C locale (servers, containers) compares code points.
TEST(ContactList, SortsByNickIgnoringCase) {
  const QLocale before;
  for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c()}) {
    QLocale::setDefault(locale);
    TContactList list;
    for (const char *nick : {"bob", "Anna", "Carl", "alice"})
      list.AddContact(nick, 0);
    QStringList order;
    for (const TContactInfo *c : list.SortedContacts())
      order.append(list.DisplayName(*c));
    EXPECT_EQ(order, (QStringList{u"alice"_s, u"Anna"_s, u"bob"_s, u"Carl"_s})) << locale.name().toStdString();
  }
  QLocale::setDefault(before);
}

TEST(ContactList, CopyKeepsEveryMark) {
  TContactList list, snapshot;
  snapshot.AddContact("Old", 0);
  list.AddContact("Anna", 1);
  list.AddContact("Bob", 0);
  list.SetIgnored("Anna", true);
  list.SetHidden("Bob", true);
  list.CopyTo(snapshot);
  ASSERT_EQ(snapshot.Count(), 2);
  EXPECT_TRUE(snapshot.FindContact("Anna")->Ignored);
  EXPECT_TRUE(snapshot.FindContact("Bob")->Hidden);
  EXPECT_EQ(snapshot.FindContact("Old"), nullptr);
}

TEST(ContactList, TellsItsObserver) {
  struct Log : IContactListObserver {
    QStringList Events;
    void ContactAdded(const TContactInfo &c) override { Events.append(u"add "_s + QString::fromLatin1(c.Nick)); }
    void ContactRemoved(const QByteArray &n) override { Events.append(u"remove "_s + QString::fromLatin1(n)); }
    void ContactChanged(const TContactInfo &c) override { Events.append(u"icon "_s + QString::number(IconIndex(c))); }
    void ContactsCleared() override { Events.append(u"clear"_s); }
  } log;
  TContactList list;
  list.SetObserver(&log);
  list.AddContact("Anna", 1);
  list.SetHidden("Anna", true);
  list.SetIgnored("Anna", true);
  list.SetIgnored("Anna", false);
  list.RemoveByNick("Anna");
  list.ClearContacts();
  EXPECT_EQ(log.Events,
            (QStringList{u"add Anna"_s, u"icon 5"_s, u"icon 6"_s, u"icon 5"_s, u"remove Anna"_s, u"clear"_s}));
}

TEST(AddressForm, SplitsNickAndBody) {
  const std::tuple<const char16_t *, const char16_t *, const char16_t *> cases[] = {
      {u"Anna: see you at 5", u"Anna", u"see you at 5"},
      {u"  Anna  :  spaced  ", u"Anna", u"spaced"},
      {u"Anna:no blank", u"Anna", u"no blank"},
      {u"Anna:", u"Anna", u""},
      {u"no colon here ", u"", u"no colon here"},
      {u"http://example.invalid/ look", u"http", u"//example.invalid/ look"},
      {u"A: b: c", u"A", u"b: c"},
  };
  for (const auto &[text, address, body] : cases) {
    const TAddressForm form = ParseAddressForm(QString::fromUtf16(text));
    EXPECT_EQ(form.Address, QString::fromUtf16(address));
    EXPECT_EQ(form.Body, QString::fromUtf16(body));
  }
}
