// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iconv.h>

#include "scratch_folder.h"
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmora {

// UTF-8 text in another encoding ("GB18030", "UTF-16LE", ...), as other programs write it.
inline std::string Encoded(std::string_view utf8, const char* encoding) {
  iconv_t converter = iconv_open(encoding, "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv");
  std::string out(utf8.size() * 4 + 8, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* to = out.data();
  std::size_t toLeft = out.size();
  const std::size_t result = iconv(converter, &in, &inLeft, &to, &toLeft);
  iconv_close(converter);
  if (result == static_cast<std::size_t>(-1)) throw std::runtime_error("iconv");
  out.resize(out.size() - toLeft);
  return out;
}

// Writes a file of the test's into `folder`; its path.
inline std::string Written(const ScratchFolder& folder, const std::string& name, const std::string& bytes) {
  const std::string path = folder.File(name);
  WriteFile(path, bytes);
  return path;
}

}  // namespace velmora
