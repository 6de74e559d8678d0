// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <string_view>

class QsciScintilla;

// The output box holds pages of hundreds of megabytes. Its text goes in and out as the UTF-8
// bytes it is, with no QString in between, which would double it (UTF-16) on every pass.

// Plain text in the given font, without antialiasing, margins or lexer, both scroll bars shown.
void SetUpOutputBox(QsciScintilla& box, const QFont& font);

// Replaces the whole text, leaving nothing to undo. The box gets a fresh document sized for the
// text: the old text's memory is given back first, plain text keeps no style byte per
// character (that would be a second copy of the page), and only a text over 2 GB pays for
// wide line positions. Line ends typed into it are CR LF, as in the generated pages.
void SetOutputText(QsciScintilla& box, std::string_view text);

// Selects the whole text and puts it on the clipboard as plain text; the selection stays.
void SelectAllAndCopy(QsciScintilla& box);
