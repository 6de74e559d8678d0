// SPDX-License-Identifier: GPL-3.0-or-later
// The data source page's steps as a user takes them, for the tests that drive the window's
// whole road.
#pragma once

#include <QString>
#include <QStringList>

class QListWidget;
class TForm1;

// The entries of a list box, top to bottom.
QStringList Entries(const QListWidget* list);
// The names in cmbtable.
QStringList TableList(const TForm1& form);
// Picks the file in the choose button's dialog, typed as a user would.
void ChooseFile(TForm1& form, const QString& path);
// Presses the open button; false (with the error box's text as a warning) when one comes up.
bool OpenQuietly(TForm1& form);
// Chooses the table in cmbtable, then adds the fields to the shown list in order.
void ChooseTableAndFields(TForm1& form, const QString& table, const QStringList& fields);
