// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "value_text.h"

// How the system locale writes dates and times, for the values of opened tables: its short date
// and long time patterns and its month, day and AM/PM names.
velmora::DateTimePatterns SystemDateTimePatterns();

// The pattern without its time-zone parts ("t" to "tttt", with the spaces that set them apart):
// the values of a table carry no time zone.
QString WithoutTimeZone(const QString& pattern);
