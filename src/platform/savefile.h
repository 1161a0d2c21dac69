// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Makes `bytes` the whole content of the file at `path`, atomically: the
// old file stays exactly as it was unless every byte has reached the disk
// (a full disk included: buffered writes, the final flush and the sync are
// all checked). On failure `error` (when given) says why.
bool SaveWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);
