// The weighted phonetic distance of two names: letter groups, the price of
// one edit (edit_cost) and the edit distance that knows deletion, insertion,
// replacement, transposition, gluing, splitting and the jump.
//
// Letters are single CP1251 bytes. A vowel is one of А Е Ё И Й О У Ъ Ы Ь Э
// Ю Я; every other character (a blank, a Latin letter) is a consonant. Two
// different letters are related when they are in one of the nine groups; a
// character outside the 33 capital letters is related to no letter.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "distance/edit_weights.hpp"

namespace nl {

// Group 1..9 of a capital letter (1 and 2 are the vowel groups А and Е),
// 0 for any other character.
int letter_group(unsigned char c);
bool is_vowel(unsigned char c);
// Two different letters of one group.
bool related(unsigned char p, unsigned char q);

// The weight of one edit. code: 'D' deletion of p, 'I' insertion of p,
// 'C' replacement of p (first word) by q, 'T' transposition of p and q,
// 'G' gluing of a doubled p, 'P' splitting of p, 'J' jump of p and q over
// the letter r of the first word. Any other code costs nothing.
float edit_cost(char code, unsigned char p, unsigned char q = ' ', unsigned char r = ' ');

// The phonetic distance from the first word to the second, each a text with
// its declared length. Both texts are left-justified in place (leading
// blanks removed, blank-filled at the end). Equal texts give 0 at once.
// Declared lengths are at most 60.
float phonetic_distance(std::span<char> first, std::span<char> second);

// ---------------------------------------------------------------------------
// The same distance for the hot loop: every cost a table look-up, the work
// table supplied by the caller.

// Costs by byte, built once from edit_cost.
struct PhoneticCosts {
  std::array<float, 256> del, ins, glue, split;
  std::array<std::array<float, 256>, 256> repl;   // [first word letter][second]
  std::array<std::array<float, 256>, 256> trans;  // [a(i)][b(j)]
  // [middle letter is a vowel][a(i)][b(j)]: the jump weight.
  std::array<std::array<std::array<float, 256>, 256>, 2> jump;
  // The distance between two one-letter words (a blank is the empty word).
  std::array<std::array<float, 256>, 256> one_letter;
};

// The tables, built on first use (thread-safe).
const PhoneticCosts& phonetic_costs();

// The work table, and the positions of each letter in the second word (all
// zero between calls).
struct PhoneticWork {
  float w[61][61];
  std::array<uint64_t, 256> mask{};
};

// The distance between a(0..m-1) and b(0..n-1), words already left-justified
// and trimmed (m, n <= 60). Gives exactly what phonetic_distance gives for
// the blank-padded texts.
float phonetic_core(const unsigned char* a, int m, const unsigned char* b, int n,
                    const PhoneticCosts& costs, PhoneticWork& work);

}  // namespace nl
