#pragma once
// The system exclusive messages that sound-module tests send, without their
// F0 and F7: GS data sets (with their checksum), XG parameter changes, and
// the mode messages.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace miditest {

// A GS data set (DT1) to `device`: a three-byte address, then data.
inline std::vector<std::uint8_t> Gs(std::initializer_list<std::uint8_t> addressAndData,
                                    std::uint8_t device = 0x10) {
  std::vector<std::uint8_t> bytes{0x41, device, 0x42, 0x12};
  unsigned sum = 0;
  for (std::uint8_t b : addressAndData) {
    bytes.push_back(b);
    sum += b;
  }
  bytes.push_back(static_cast<std::uint8_t>((128 - sum % 128) % 128));
  return bytes;
}

// An XG parameter change to device number `device` (0-15).
inline std::vector<std::uint8_t> Xg(std::initializer_list<std::uint8_t> addressAndData,
                                    std::uint8_t device = 0) {
  std::vector<std::uint8_t> bytes{0x43, static_cast<std::uint8_t>(0x10 | device), 0x4C};
  for (std::uint8_t b : addressAndData) bytes.push_back(b);
  return bytes;
}

inline const std::vector<std::uint8_t> kGmOn{0x7E, 0x7F, 0x09, 0x01};
inline const std::vector<std::uint8_t> kGmOff{0x7E, 0x7F, 0x09, 0x02};
inline const std::vector<std::uint8_t> kGm2On{0x7E, 0x7F, 0x09, 0x03};
inline const std::vector<std::uint8_t> kGsReset = Gs({0x40, 0x00, 0x7F, 0x00});
inline const std::vector<std::uint8_t> kXgOn = Xg({0x00, 0x00, 0x7E, 0x00});

}  // namespace miditest
