// The shortest text of a double that reads back to it, as std::to_chars
// writes it without a format (fixed or scientific, whichever is shorter,
// fixed on a tie), character for character, at a fraction of its cost for
// the magnitudes a design's figures take.
#pragma once

namespace corvane {

// Writes the text of `v` from `begin` and returns its end; `end - begin`
// must be at least 32 (the longest text is 24 characters). Equal to
// std::to_chars(begin, end, v).ptr for every double (differential test):
// normal numbers from 2^-100 to 2^53 by the Schubfach method (R. Giulietti,
// "The Schubfach way to render doubles", 2020), all others by to_chars.
char* ShortestNumber(char* begin, char* end, double v);

}  // namespace corvane
