// The standard letter tables and console alphabets as file contents: the 33
// capital and 33 small Russian letters in CP1251, one per record, and the 66
// console entries in CP1251 and in CP866. Header-only, so that the fuzz
// targets can use it without the test harness.
#pragma once

#include <map>
#include <string>

#include "io/console.hpp"

namespace nl::test {

inline std::map<std::string, std::string> alphabet_files() {
  const std::string caps = cp1251("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
  const std::string smalls = cp1251("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
  auto per_line = [](const std::string& letters) {
    std::string out;
    for (char c : letters) {
      out += c;
      out += "\r\n";
    }
    return out;
  };
  // CP866: А-П 0x80-0x8F, Р-Я 0x90-0x9F, а-п 0xA0-0xAF, р-я 0xE0-0xEF, Ё 0xF0, ё 0xF1.
  auto to866 = [](unsigned char c) -> char {
    if (c == 0xA8) return static_cast<char>(0xF0);
    if (c == 0xB8) return static_cast<char>(0xF1);
    if (c >= 0xC0 && c <= 0xDF) return static_cast<char>(0x80 + (c - 0xC0));
    if (c >= 0xE0 && c <= 0xEF) return static_cast<char>(0xA0 + (c - 0xE0));
    return static_cast<char>(0xE0 + (c - 0xF0));
  };
  std::string dos;
  for (char c : caps + smalls) dos += std::string(1, to866(static_cast<unsigned char>(c))) + "\r\n";
  return {{"azbuka-bol.TXT", per_line(caps)},
          {"azbuka-mal.TXT", per_line(smalls)},
          {"azbuka_win.txt", per_line(caps + smalls)},
          {"azbuka_dos.txt", dos}};
}

}  // namespace nl::test
