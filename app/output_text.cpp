#include "output_text.h"

#include <Qsci/qsciscintilla.h>
#include <cstdint>
#include <limits>

void SetOutputText(QsciScintilla& box, std::string_view text) {
  long options = QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE;
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    options |= QsciScintillaBase::SC_DOCUMENTOPTION_TEXT_LARGE;
  }
  // One byte more than the text: Scintilla grows a buffer whose free room is not larger than
  // the insertion, which would copy the whole page once more.
  const long document = box.SendScintilla(QsciScintillaBase::SCI_CREATEDOCUMENT,
                                          static_cast<unsigned long>(text.size()) + 1, options);
  box.SendScintilla(QsciScintillaBase::SCI_SETDOCPOINTER, 0UL, document);
  box.SendScintilla(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0UL, document);
  // Code page and line ends belong to the document.
  box.setUtf8(true);
  box.setEolMode(QsciScintilla::EolWindows);
  box.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
  // Nobody is told of the insertion: QScintilla would widen the whole text to UTF-16 for the
  // accessibility of the change, twice the page's size in passing.
  const long events = box.SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
  box.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0UL);
  box.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<uintptr_t>(text.size()),
                    text.data());
  box.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, static_cast<unsigned long>(events));
  box.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1UL);
}
