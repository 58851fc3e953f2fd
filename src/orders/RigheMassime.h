#pragma once
// The most lines one order holds, whatever road brings it (a terminal, a choices file, the app's
// upload to the server): the app numbers an order's lines in 16 bits, and every road keeps to
// that one cap, said in the same words.

#include <QString>

namespace orders {

inline constexpr int kRigheMassime = 32767;

// The cap in words, in Italian: "un ordine ha al piu' 32767 righe".
QString RigheMassime();
// Why an order of `righe` lines is not stored: in the user's language on the desk, in the
// server's capitals in the server program.
QString OrdineOltreLeRigheMassime(qsizetype righe);

}  // namespace orders
