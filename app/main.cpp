// SPDX-License-Identifier: GPL-3.0-or-later
#include "form1.h"
#include "velmora_application.h"

int main(int argc, char* argv[]) {
  VelmoraApplication application(argc, argv);
  TForm1 Form1;
  Form1.show();
  return application.exec();
}
