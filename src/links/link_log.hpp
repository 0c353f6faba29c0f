// The records of the link log "temp-30n.txt": one record per pair u <= v of
// working codes, " i= <u> j= <v> PL= <PL>", millions of them. They are laid
// out here, not by the record layer's general writer, because they are the
// bulk of the run's output: the row's prefix is formatted once, the column
// number is stepped as digits and each PL goes through a short exact path.
// The bytes are exactly those of OutFile::rec({"i= ", u, " j= ", v, " PL= ", PL}).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace nl {

// The 15 characters of a 32-bit real in the free-form layout, the same as
// append_free_real32 gives. Positive finite values whose seven significant
// digits one multiplication or division of doubles by an exact power of ten
// decides take the short path; every other value (zero, negative, not
// finite, far from 1, or too near a rounding tie) goes through
// append_free_real32 itself.
void free_real32_field(float v, char* out15);

// Whether the short path decides v (for the exhaustive check of the bench).
bool free_real32_short_path(float v, char* out15);

// Appends the records of the pairs (u, v) for v = v_first..v_last, with
// PL(u, v) = pl[v], to out (CR LF record ends). u and v must lie in
// 1..99999999, which holds every code.
void append_link_records(std::string& out, int32_t u, int32_t v_first, int32_t v_last,
                         const float* pl);

// The bytes of one record.
constexpr size_t kLinkRecordBytes = 52;

// The same records written at out, which has room for
// kLinkRecordBytes x (v_last - v_first + 1) bytes; gives the end.
char* write_link_records(char* out, int32_t u, int32_t v_first, int32_t v_last, const float* pl);

}  // namespace nl
