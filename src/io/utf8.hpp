// The one UTF-8 codec of the program, and the two code pages it meets (CP1251
// for names and texts in files, CP866 for the console) as code point tables.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nl {

// What decode_utf8 found at a position.
struct Utf8Char {
  char32_t code_point = 0;  // the value gathered so far (whole when well_formed)
  size_t length = 1;        // the bytes taken: the whole sequence, or the lead byte
                            // and the continuation bytes that follow it
  bool well_formed = false; // a complete sequence in its shortest form, no
                            // surrogate, at most U+10FFFF
};

// The length of the sequence a lead byte begins (1 for ASCII, 2..4), or 0 for
// a byte that begins none (a continuation byte, C0, C1, F5..FF).
size_t utf8_sequence_length(unsigned char lead);

// Decodes the sequence at s[i] (i < s.size()). When it is not well formed,
// `length` bytes are to be skipped: up to the next byte that can begin one.
Utf8Char decode_utf8(std::string_view s, size_t i);

// Whether every byte of s belongs to a well-formed sequence.
bool well_formed_utf8(std::string_view s);

// Appends the UTF-8 form of a code point (at most U+10FFFF).
void append_utf8(std::string& out, char32_t code_point);

// The characters of the bytes 0x80..0xFF; 0 where the code page has none.
extern const char32_t kCp1251UpperHalf[128];
extern const char32_t kCp866UpperHalf[128];

// The character of a byte in a code page (bytes below 0x80 are ASCII); 0 where
// the code page has none.
char32_t code_point_of(const char32_t (&upper_half)[128], unsigned char byte);

// The byte of a character in a code page, or -1 where it has none.
int byte_of(const char32_t (&upper_half)[128], char32_t code_point);

// Bytes of a code page as UTF-8 text; a byte the code page has no character
// for becomes '?'.
std::string code_page_to_utf8(const char32_t (&upper_half)[128], std::string_view bytes);

// Whether a code point is a Russian letter: А..я, Ё or ё.
bool is_russian_letter(char32_t code_point);

}  // namespace nl
