// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout_choice.h"

#include <QRadioButton>

#include "form1.h"

void GenerateWithLayout(TForm1& form, const LayoutChoice& layout) {
  form.btnextdb->click();
  form.rgformat->Button(layout.format)->click();
  form.rgtype->Button(layout.style)->click();
  form.edb->SetValue(layout.border);
  form.ede->SetValue(layout.spacing);
  form.edd->SetValue(layout.padding);
  form.Button1->click();
}
