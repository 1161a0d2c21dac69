#pragma once

#include <QString>

// The user's login name.
QString LoginName();
