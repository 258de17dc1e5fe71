#pragma once
// Measurement options beyond the standard rules. Every default gives exactly the standard figures:
// only exactly white pixels are background, no margin, no object removed, each file's own
// resolution. Values are checked where they enter (the command line, the options dialog).

#include <cstdint>

namespace velmo {

// What counts as background (paper) and so, for the loin-eye method, what counts as ink.
enum class RegraFundo : uint8_t {
  Exato,       // only exactly white pixels
  Limiar,      // grey floor((R+G+B)/3) above Limiar
  Automatico,  // Limiar chosen per picture by Otsu's method on the grey histogram
};

struct OpcoesMedicao {
  RegraFundo Fundo = RegraFundo::Exato;
  int Limiar = 254;        // 0–255, with RegraFundo::Limiar
  int32_t Margem = 0;      // pixels at every edge that count as background
  double AreaMinima = 0;   // cm²; 8-connected objects smaller than this count as background
  int32_t Dpi = 0;         // above 0: the resolution of every file, instead of the file's own

  bool Padrao() const {
    return Fundo == RegraFundo::Exato && Margem == 0 && AreaMinima == 0 && Dpi == 0;
  }
};

}  // namespace velmo
