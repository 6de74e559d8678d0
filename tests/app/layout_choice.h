// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class TForm1;

// The layout page's choices as a user makes them: rgformat (0 HTML, 1 ASP), rgtype (0 row,
// 1 table) and the three table numbers.
struct LayoutChoice {
  int format;
  int style;
  int border, spacing, padding;
};

// From the data source page: Next, the choices on the layout page, then Next to generate.
void GenerateWithLayout(TForm1& form, const LayoutChoice& layout);
