// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iconv.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmora {

// A folder of text files the test writes, removed afterwards.
class TextFolder {
public:
  TextFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-text-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TextFolder() { std::filesystem::remove_all(path_); }
  TextFolder(const TextFolder&) = delete;
  TextFolder& operator=(const TextFolder&) = delete;

  std::string Path() const { return path_.string(); }
  std::string Write(const std::string& name, std::string_view bytes) const {
    const std::string file = (path_ / name).string();
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
  }

private:
  std::filesystem::path path_;
};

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

}  // namespace velmora
