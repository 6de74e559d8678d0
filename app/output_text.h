#pragma once

#include <string_view>

class QsciScintilla;

// Replaces the whole text of an output box with UTF-8 bytes, handed over as they are (no
// QString in between), leaving nothing to undo. The box gets a fresh document sized for the
// text: the old text's memory is given back first, plain text keeps no style byte per
// character (that would be a second copy of the page), and only a text over 2 GB pays for
// wide line positions. Line ends typed into it are CR LF, as in the generated pages.
void SetOutputText(QsciScintilla& box, std::string_view text);
