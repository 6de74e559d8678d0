// RC4 keystream XOR: the header page hides its settings under a fixed RC4 key.
#pragma once

#include <cstddef>
#include <cstdint>

namespace accesswriter {

void Rc4Xor(const std::uint8_t* key, std::size_t keyLength, std::uint8_t* data, std::size_t length);

}  // namespace accesswriter
