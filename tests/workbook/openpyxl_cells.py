#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# openpyxl_cells.py FILE: every worksheet's cells as openpyxl reads them (formulas as their
# cached values), one line per cell with a value: "row,column kind text", rows and columns
# from 0; kind n (number, every bit: %.17g), d (date and time to the millisecond), b, t, x (a
# negative number in a date format, which Excel cannot show as a date). Text is shown
# as Excel shows it: its "_xHHHH_" escapes undone. Exit status 3 when openpyxl is missing.
import datetime
import re
import sys

try:
    import openpyxl
except ImportError:
    sys.exit(3)

ESCAPE = re.compile(r"_x([0-9A-Fa-f]{4})_")


def shown(value, date1904):
    if isinstance(value, bool):
        return "b", "True" if value else "False"
    if isinstance(value, (int, float)):
        return "n", "%.17g" % float(value)
    if isinstance(value, datetime.time):
        value = datetime.datetime.combine(datetime.date(1899, 12, 30), value)
    elif isinstance(value, datetime.timedelta):
        # An elapsed time ([h]:mm) as openpyxl gives it: the serial in days. Excel's day 1 is
        # 1 January 1900, and up to Lotus's 29 February 1900 (day 60) a day count from
        # 30 December 1899 runs one behind.
        days = value
        value = datetime.datetime(1899, 12, 30) + value
        if not date1904 and datetime.timedelta(days=1) <= days < datetime.timedelta(days=60):
            value += datetime.timedelta(days=1)
        elif date1904 and days >= datetime.timedelta(days=1):
            value += datetime.datetime(1904, 1, 1) - datetime.datetime(1899, 12, 30)
    elif isinstance(value, datetime.date) and not isinstance(value, datetime.datetime):
        value = datetime.datetime.combine(value, datetime.time())
    if isinstance(value, datetime.datetime) and value < datetime.datetime(1899, 12, 30):
        # A negative serial in a date format: Excel shows "#####", not a date.
        return "x", "negative serial"
    if isinstance(value, datetime.datetime):
        ms = round(value.microsecond / 1000)
        value = value.replace(microsecond=0) + datetime.timedelta(milliseconds=ms)
        return "d", value.strftime("%Y-%m-%dT%H:%M:%S.") + "%03d" % (value.microsecond // 1000)
    return "t", ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), str(value))


book = openpyxl.load_workbook(sys.argv[1], data_only=True)
date1904 = book.epoch != openpyxl.utils.datetime.CALENDAR_WINDOWS_1900
for sheet in book.worksheets:
    print("SHEET " + sheet.title)
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            kind, text = shown(cell.value, date1904)
            print("%d,%d %s %s" % (cell.row - 1, cell.column - 1, kind, text.replace("\n", "\\n").replace("\r", "\\r")))
