#include "distance/22_VF_GP.hpp"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "distance/name_text.hpp"

namespace nl {

namespace {

// The CP1251 byte of a capital Cyrillic letter (or of an ASCII character).
constexpr unsigned char win(char16_t u) {
  if (u == u'Ё') return 0xA8;
  if (u >= u'А' && u <= u'Я') return static_cast<unsigned char>(0xC0 + (u - u'А'));
  return static_cast<unsigned char>(u);
}

// The nine groups of related letters; the first two are the vowels.
constexpr std::u16string_view kLetterGroups[9] = {
    u"АУОЪЮЯ", u"ЕЁИЙЫЭЬ",                                       // vowels
    u"БВП",    u"ЛР",      u"МН", u"ДТФ", u"ГКХ", u"ЖЗСШЩ", u"ЧЦ"  // consonants
};

constexpr std::array<unsigned char, 256> make_group_table() {
  std::array<unsigned char, 256> t{};
  for (int g = 0; g < 9; ++g)
    for (char16_t u : kLetterGroups[g]) t[win(u)] = static_cast<unsigned char>(g + 1);
  return t;
}
constexpr std::array<unsigned char, 256> kGroupOf = make_group_table();

constexpr unsigned char kKha = win(u'Х');
constexpr unsigned char kGhe = win(u'Г');

// The one weight of a three-way choice: both vowels, one vowel, no vowel.
float by_kind(unsigned char p, unsigned char q, float related_vowels, float unrelated_vowels,
              float vowel_consonant, float related_consonants, float unrelated_consonants) {
  const bool pv = is_vowel(p), qv = is_vowel(q);
  if (pv && qv) return related(p, q) ? related_vowels : unrelated_vowels;
  if (pv != qv) return vowel_consonant;
  return related(p, q) ? related_consonants : unrelated_consonants;
}

using Table = float[61][61];

// One cell of the work table from the cells already computed. Every sum is
// formed in double precision and stored as a 32-bit real. a and b are the
// left-justified words, a(i) = a[i - 1].
void cell_update(Table& w, int i, int j, const char* a, const char* b) {
  const auto A = [a](int k) { return static_cast<unsigned char>(a[k - 1]); };
  const auto B = [b](int k) { return static_cast<unsigned char>(b[k - 1]); };
  const double ins = edit_cost('I', B(j));
  const double del = edit_cost('D', A(i));
  const double repl = edit_cost('C', A(i), B(j));
  w[i][j] = static_cast<float>(std::min({static_cast<double>(w[i][j - 1]) + ins,
                                         static_cast<double>(w[i - 1][j - 1]) + repl,
                                         static_cast<double>(w[i - 1][j]) + del}));
  const auto offer = [&](double candidate) {
    const float c = static_cast<float>(candidate);
    if (c < w[i][j]) w[i][j] = c;
  };
  // gluing of a doubled letter of the first word
  if (i >= 2 && A(i) == A(i - 1) && A(i) == B(j))
    offer(static_cast<double>(w[i - 2][j - 1]) + edit_cost('G', A(i)));
  // splitting into a doubled letter of the second word
  if (j >= 2 && A(i) == B(j) && B(j) == B(j - 1))
    offer(static_cast<double>(w[i - 1][j - 2]) + edit_cost('P', A(i)));
  // transposition of two adjacent letters
  if (i >= 2 && j >= 2 && A(i) == B(j - 1) && A(i - 1) == B(j))
    offer(static_cast<double>(w[i - 2][j - 2]) + edit_cost('T', A(i), B(j)));
  // jump of two letters over the letter between them
  if (i >= 3 && j >= 3 && A(i) == B(j - 2) && A(i - 2) == B(j)) {
    char x[1] = {a[i - 2]};
    char y[1] = {b[j - 2]};
    const float inner = phonetic_distance(x, y);
    offer(static_cast<double>(w[i - 3][j - 3]) + static_cast<double>(inner) +
          static_cast<double>(edit_cost('J', A(i), B(j), A(i - 1))));
  }
}

bool equal_blank_filled(std::span<const char> s, std::span<const char> t) {
  const size_t n = std::max(s.size(), t.size());
  for (size_t k = 0; k < n; ++k) {
    const char x = k < s.size() ? s[k] : ' ';
    const char y = k < t.size() ? t[k] : ' ';
    if (x != y) return false;
  }
  return true;
}

}  // namespace

int letter_group(unsigned char c) { return kGroupOf[c]; }

bool is_vowel(unsigned char c) { return kGroupOf[c] == 1 || kGroupOf[c] == 2; }

bool related(unsigned char p, unsigned char q) {
  return p != q && kGroupOf[p] != 0 && kGroupOf[p] == kGroupOf[q];
}

float edit_cost(char code, unsigned char p, unsigned char q, unsigned char r) {
  const EditWeights& w = kEditWeights;
  if ((code == 'C' || code == 'T' || code == 'J') && p == q) return 0.0f;
  switch (code) {
    case 'D':
    case 'I':
      if (is_vowel(p)) return w.di_vowel;
      if (p == kKha) return w.di_kha;
      if (p == kGhe) return w.di_ghe;
      return w.di_consonant;
    case 'G':
    case 'P':
      return is_vowel(p) ? w.gp_vowel : w.gp_consonant;
    case 'C':
      return by_kind(p, q, w.c_related_vowels, w.c_unrelated_vowels, w.c_vowel_consonant,
                     w.c_related_consonants, w.c_unrelated_consonants);
    case 'T':
      return by_kind(p, q, w.t_related_vowels, w.t_unrelated_vowels, w.t_vowel_consonant,
                     w.t_related_consonants, w.t_unrelated_consonants);
    case 'J':
      if (is_vowel(r))
        return by_kind(p, q, w.j_related_vowels_over_vowel, w.j_unrelated_vowels_over_vowel,
                       w.j_vowel_consonant, w.j_related_consonants_over_vowel,
                       w.j_unrelated_consonants_over_vowel);
      return by_kind(p, q, w.j_related_vowels_over_consonant,
                     w.j_unrelated_vowels_over_consonant, w.j_vowel_consonant,
                     w.j_related_consonants_over_consonant,
                     w.j_unrelated_consonants_over_consonant);
    default:
      return 0.0f;
  }
}

float phonetic_distance(std::span<char> first, std::span<char> second) {
  if (equal_blank_filled(first, second)) return 0.0f;
  left_justify(first);
  left_justify(second);
  const int m = trimmed_length(first);
  const int n = trimmed_length(second);
  if (m > 60 || n > 60) throw std::length_error("phonetic_distance: a word longer than 60 letters");
  const char* a = first.data();
  const char* b = second.data();
  Table w;
  w[0][0] = 0.0f;
  for (int i = 1; i <= m; ++i)
    w[i][0] = static_cast<float>(static_cast<double>(w[i - 1][0]) +
                                 edit_cost('D', static_cast<unsigned char>(a[i - 1])));
  for (int j = 1; j <= n; ++j)
    w[0][j] = static_cast<float>(static_cast<double>(w[0][j - 1]) +
                                 edit_cost('I', static_cast<unsigned char>(b[j - 1])));
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j) cell_update(w, i, j, a, b);
  return w[m][n];
}

// ---------------------------------------------------------------------------

namespace {

PhoneticCosts build_costs() {
  PhoneticCosts k;
  const unsigned char a_vowel = win(u'А'), a_consonant = win(u'Б');
  for (int p = 0; p < 256; ++p) {
    const auto pc = static_cast<unsigned char>(p);
    k.del[p] = edit_cost('D', pc);
    k.ins[p] = edit_cost('I', pc);
    k.glue[p] = edit_cost('G', pc);
    k.split[p] = edit_cost('P', pc);
    for (int q = 0; q < 256; ++q) {
      const auto qc = static_cast<unsigned char>(q);
      k.repl[p][q] = edit_cost('C', pc, qc);
      k.trans[p][q] = edit_cost('T', pc, qc);
      // The jump weight depends on the middle letter only through its kind.
      k.jump[0][p][q] = edit_cost('J', pc, qc, a_consonant);
      k.jump[1][p][q] = edit_cost('J', pc, qc, a_vowel);
      char x[1] = {static_cast<char>(pc)};
      char y[1] = {static_cast<char>(qc)};
      k.one_letter[p][q] = phonetic_distance(x, y);
    }
  }
  return k;
}

}  // namespace

const PhoneticCosts& phonetic_costs() {
  static const PhoneticCosts costs = build_costs();
  return costs;
}

float phonetic_core(const unsigned char* a, int m, const unsigned char* b, int n,
                    const PhoneticCosts& k, PhoneticWork& work) {
  // The sum of two 32-bit reals formed in double precision and rounded to
  // 32 bits is the 32-bit sum itself, so the two-term sums below are plain
  // float additions; and the smallest of rounded sums is the rounded
  // smallest sum.
  auto& w = work.w;
  uint64_t* mask = work.mask.data();
  // Bit j of mask[c]: b(j) is c. Bit j of doubled: b(j) = b(j - 1).
  uint64_t doubled = 0;
  float ins[61];
  w[0][0] = 0.0f;
  for (int j = 1; j <= n; ++j) {
    const unsigned char bj = b[j - 1];
    mask[bj] |= uint64_t{1} << j;
    if (j >= 2 && b[j - 2] == bj) doubled |= uint64_t{1} << j;
    ins[j] = k.ins[bj];
    w[0][j] = w[0][j - 1] + ins[j];
  }
  for (int i = 1; i <= m; ++i) w[i][0] = w[i - 1][0] + k.del[a[i - 1]];
  for (int i = 1; i <= m; ++i) {
    const unsigned char ai = a[i - 1];
    const unsigned char a1 = i >= 2 ? a[i - 2] : 0;  // a(i - 1)
    const unsigned char a2 = i >= 3 ? a[i - 3] : 0;  // a(i - 2)
    const bool glue_row = i >= 2 && a1 == ai;
    // The cells of this row where gluing, splitting, a transposition or a
    // jump applies; in most rows there is none.
    const uint64_t same = mask[ai];
    uint64_t compound = (glue_row ? same : 0) | (same & doubled);
    if (i >= 2) compound |= (same << 1) & mask[a1];
    if (i >= 3) compound |= (same << 2) & mask[a2];
    const float* repl = k.repl[ai].data();
    const float del = k.del[ai];
    float* row = w[i];
    const float* up = w[i - 1];
    float left = row[0];
    if (compound == 0) {
      for (int j = 1; j <= n; ++j) {
        const float simple = std::min(up[j - 1] + repl[b[j - 1]], up[j] + del);
        left = std::min(left + ins[j], simple);
        row[j] = left;
      }
      continue;
    }
    for (int j = 1; j <= n; ++j) {
      const unsigned char bj = b[j - 1];
      float v = std::min(up[j - 1] + repl[bj], up[j] + del);
      if ((compound >> j) & 1) {
        if (bj == ai) {
          if (glue_row) v = std::min(v, w[i - 2][j - 1] + k.glue[ai]);
          if (j >= 2 && b[j - 2] == bj) v = std::min(v, up[j - 2] + k.split[ai]);
        }
        if (i >= 2 && j >= 2 && b[j - 2] == ai && a1 == bj)
          v = std::min(v, w[i - 2][j - 2] + k.trans[ai][bj]);
        if (i >= 3 && j >= 3 && b[j - 3] == ai && a2 == bj)
          v = std::min(v, static_cast<float>(static_cast<double>(w[i - 3][j - 3]) +
                                             static_cast<double>(k.one_letter[a1][b[j - 2]]) +
                                             static_cast<double>(k.jump[is_vowel(a1)][ai][bj])));
      }
      left = std::min(left + ins[j], v);
      row[j] = left;
    }
  }
  for (int j = 0; j < n; ++j) mask[b[j]] = 0;
  return w[m][n];
}

}  // namespace nl
