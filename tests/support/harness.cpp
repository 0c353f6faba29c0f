#include "support/harness.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "driver/console.hpp"

namespace fs = std::filesystem;

namespace nl::test {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

static void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

Files read_folder(const std::string& dir) {
  Files files;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.is_regular_file()) files[e.path().filename().string()] = read_file(e.path().string());
  }
  return files;
}

std::string fixture_path(const std::string& relative) {
  return std::string(NAMELINKS_FIXTURES) + "/" + relative;
}

RunResult run_namelinks(const Files& inputs, const std::string& answers, const std::string& args,
                        const std::string& env) {
  char tmpl[] = "/tmp/namelinks-test-XXXXXX";
  const char* made = mkdtemp(tmpl);
  if (made == nullptr) throw std::runtime_error("mkdtemp failed");
  fs::path dir(made);
  for (const auto& [name, bytes] : inputs) write_file(dir / name, bytes);
  write_file(dir / ".answers", answers);
  std::string cmd = "cd '" + dir.string() + "' && " + env + " '" + NAMELINKS_BINARY + "' " + args +
                    " < .answers > .stdout 2> .stderr";
  int raw = std::system(cmd.c_str());
  RunResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = read_file((dir / ".stdout").string());
  r.err = read_file((dir / ".stderr").string());
  fs::remove(dir / ".answers");
  fs::remove(dir / ".stdout");
  fs::remove(dir / ".stderr");
  r.files = read_folder(dir.string());
  fs::remove_all(dir);
  return r;
}

std::string win(const std::string& utf8) { return nl::cp1251(utf8); }

std::string crlf(const std::string& lines) {
  std::string out;
  std::istringstream in(lines);
  std::string line;
  while (std::getline(in, line)) out += line + "\r\n";
  return out;
}

Files standard_alphabets() {
  const std::string caps = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
  const std::string smalls = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя";
  auto per_line = [](const std::string& letters) {
    std::string w = win(letters), out;
    for (char c : w) {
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
  std::string win_letters = win(caps + smalls);
  std::string dos_lines, win_lines;
  for (char c : win_letters) {
    win_lines += c;
    win_lines += "\r\n";
    dos_lines += to866(static_cast<unsigned char>(c));
    dos_lines += "\r\n";
  }
  return {{"azbuka-bol.TXT", per_line(caps)},
          {"azbuka-mal.TXT", per_line(smalls)},
          {"azbuka_win.txt", win_lines},
          {"azbuka_dos.txt", dos_lines}};
}

}  // namespace nl::test
