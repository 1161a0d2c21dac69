// SPDX-License-Identifier: GPL-3.0-or-later
#include "translationcheck.h"

#include "qtgtest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Each case is a small translation; the rows it marks and how.
TEST(TranslationCheck, MarksWhatNeedsALook) {
  // One row as typed into the table; the literals become QStrings in the loop below.
  struct Row {
    const char16_t *id, *original, *translation;
    const char16_t *expected; // DescribeCheck's words, empty for a row without problems
  };
  const struct {
    const char *name;
    std::vector<Row> rows;
  } cases[] = {
      {"translated", {{u"0003", u"Private", u"Privat", u""}}},
      {"untranslated", {{u"0002", u"Conference", u"", u"untranslated"}}},
      {"%s lost", {{u"0170", u"Cannot open %s", u"Kann nicht öffnen", u"%s lost"}}},
      {"%s added", {{u"0170", u"Cannot open %s", u"%s: %s", u"%s added"}}},
      {"no &", {{u"0016", u"Cu&t", u"Ausschneiden", u"no &"}}},
      {"&& is no mark", {{u"0016", u"Cu&t", u"Aus && schneiden", u"no &"}}},
      {"no & needed", {{u"0002", u"Conference", u"&Konferenz", u""}}},
      {"clash in one menu",
       {{u"0018", u"&Paste", u"&Einfügen", u"& as in 0020"},
        {u"0020", u"Clear &Editor", u"&Editor leeren", u"& as in 0018"},
        {u"0017", u"&Copy", u"&Kopieren", u""}}},
      {"clash with an English text", // shown in English while untranslated
       {{u"0019", u"Se&lect All", u"", u"untranslated; & as in 0021"},
        {u"0021", u"Clear C&urrent Page", u"Seite &leeren", u"& as in 0019"}}},
      {"same letter in two menus",
       {{u"0015", u"E&xit", u"&Beenden", u""}, {u"0023", u"&Update Contact List", u"&Bearbeiten", u""}}},
      {"several at once", {{u"0011", u"&Change User...", u"Nutzer %s", u"%s added; no &"}}},
  };
  // Each case is checked as one list, because a clash of & letters exists only between rows:
  // "&Einfügen" and "&Editor leeren" both take E, so each names the other's id.
  for (const auto &c : cases) {
    // Adds the case's name to a failure, as the same ids occur in several cases.
    SCOPED_TRACE(c.name);
    QList<TTranslationRow> rows;
    for (const Row &r : c.rows)
      rows.append({QString::fromUtf16(r.id), QString::fromUtf16(r.original), QString::fromUtf16(r.translation)});
    const QList<TRowCheck> checks = CheckTranslations(rows);
    // There must be one check per row, in the same order, since the loop below uses one index for
    // both lists.
    ASSERT_EQ(checks.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
      const QString expected = QString::fromUtf16(c.rows[static_cast<size_t>(i)].expected);
      // The description needs the rows as well, to turn a clash into the other row's id.
      EXPECT_EQ(DescribeCheck(checks[i], rows), expected) << rows[i].Id.toStdString();
      // Ok() and the words must agree: a row is fine exactly when its description is empty.
      EXPECT_EQ(checks[i].Ok(), expected.isEmpty()) << rows[i].Id.toStdString();
    }
  }
}
