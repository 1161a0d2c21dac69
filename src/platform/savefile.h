// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Makes `bytes` the whole content of the file at `path`, atomically: the
// old file stays exactly as it was unless every byte has reached the disk
// (a full disk included: buffered writes, the final flush and the sync are
// all checked). On failure `error` (when given) says why. A file of the
// user's alone (OwnerOnly: the settings) is readable by its owner only,
// also where an older one was readable by others.
enum class TReaders { AsBefore, OwnerOnly };
bool SaveWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                   TReaders readers = TReaders::AsBefore);
