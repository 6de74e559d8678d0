// SPDX-License-Identifier: GPL-3.0-or-later
#include "output_box.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QMimeData>
#include <Qsci/qsciscintilla.h>
#include <cstdint>
#include <limits>

void SetUpOutputBox(QsciScintilla& box, const QFont& font) {
  SetOutputText(box, {});
  // QScintilla hands the family over as Latin-1 and sizes by points: it gets the face the
  // font's name stands for, at the points of its pixel size.
  QFont boxFont = font;
  boxFont.setFamily(QFontInfo(font).family());
  boxFont.setPointSizeF(font.pixelSize() * 72.0 / box.logicalDpiY());
  box.setFont(boxFont);
  box.SendScintilla(QsciScintillaBase::SCI_SETFONTQUALITY,
                    QsciScintillaBase::SC_EFF_QUALITY_NON_ANTIALIASED);
  box.setMarginWidth(1, 0);
  box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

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

void SelectAllAndCopy(QsciScintilla& box) {
  box.SendScintilla(QsciScintillaBase::SCI_SELECTALL);
  // QsciScintilla's own copy would widen the text to UTF-16 first.
  const long length = box.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  // Room for the terminating NUL Scintilla writes, so even an empty box gets a buffer of its own.
  QByteArray text(length + 1, Qt::Uninitialized);
  box.SendScintilla(QsciScintillaBase::SCI_GETTEXT, static_cast<unsigned long>(length) + 1,
                    static_cast<void*>(text.data()));
  text.resize(length);
  auto* copy = new QMimeData;
  copy->setData(QStringLiteral("text/plain;charset=utf-8"), text);
  copy->setData(QStringLiteral("text/plain"), text);
  QApplication::clipboard()->setMimeData(copy);
}
