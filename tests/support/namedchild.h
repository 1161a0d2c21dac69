// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

// A window's part found as a user's tools find it, by its object name. A
// missing part ends the test run with the name that was looked for.
template <class T> T &Named(const QObject &root, const char *name) {
  T *found = root.findChild<T *>(QString::fromLatin1(name));
  if (!found)
    qFatal("no %s named \"%s\" under %s", T::staticMetaObject.className(), name, root.metaObject()->className());
  return *found;
}
