// The 26 built-in edit weights of the phonetic distance, in the order the run
// report prints them.
#pragma once

#include <array>

namespace nl {

struct EditWeights {
  // deletion (D) or insertion (I)
  float di_vowel = 0.2f, di_consonant = 1.0f, di_kha = 0.1f, di_ghe = 0.2f;
  // replacement (C)
  float c_related_vowels = 0.2f, c_unrelated_vowels = 0.4f, c_vowel_consonant = 1.0f,
        c_related_consonants = 0.3f, c_unrelated_consonants = 0.9f;
  // transposition (T)
  float t_related_vowels = 0.1f, t_unrelated_vowels = 0.2f, t_vowel_consonant = 0.3f,
        t_related_consonants = 0.2f, t_unrelated_consonants = 0.2f;
  // gluing (G) and splitting (P)
  float gp_vowel = 0.05f, gp_consonant = 0.1f;
  // jump (J)
  float j_related_vowels_over_consonant = 0.3f, j_unrelated_vowels_over_consonant = 0.4f,
        j_vowel_consonant = 1.0f, j_related_consonants_over_vowel = 0.3f,
        j_unrelated_consonants_over_vowel = 0.4f, j_related_vowels_over_vowel = 0.1f,
        j_unrelated_vowels_over_vowel = 0.2f, j_related_consonants_over_consonant = 0.1f,
        j_unrelated_consonants_over_consonant = 0.2f;
  // added to the distance of the reversed name, in both weight modes
  float reversal_cost = 1.0f;

  // The 26 values in report order.
  std::array<float, 26> in_order() const {
    return {di_vowel, di_consonant, di_kha, di_ghe,
            c_related_vowels, c_unrelated_vowels, c_vowel_consonant, c_related_consonants,
            c_unrelated_consonants,
            t_related_vowels, t_unrelated_vowels, t_vowel_consonant, t_related_consonants,
            t_unrelated_consonants,
            gp_vowel, gp_consonant,
            j_related_vowels_over_consonant, j_unrelated_vowels_over_consonant,
            j_vowel_consonant, j_related_consonants_over_vowel,
            j_unrelated_consonants_over_vowel, j_related_vowels_over_vowel,
            j_unrelated_vowels_over_vowel, j_related_consonants_over_consonant,
            j_unrelated_consonants_over_consonant,
            reversal_cost};
  }
};

inline constexpr EditWeights kEditWeights{};

}  // namespace nl
