#pragma once
// The 8-connected objects of a picture: its pixels that are not background (bit clear in a
// MascaraFundo), grouped by runs. Any figure per object (area, outline, extent) can be computed
// from the runs; the minimum-area filter of the measurements is one use.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fundo.h"
#include "limites.h"

namespace velmo {

// Columns Inicio to Fim (inclusive) of row Y, all object pixels, with the object they belong to.
struct CorridaObjeto {
  int32_t Y;
  int32_t Inicio;
  int32_t Fim;
  int32_t Objeto;
};

// Labels the objects of a mask in one pass over its rows, in time linear in the number of runs:
// each row's runs are joined, through a union-find over runs, to the runs of the row above that
// overlap them or touch them at a corner (columns Inicio − 1 to Fim + 1). Objects are numbered from
// 0 in the raster order of their first pixel (rows from the top, each row from the left). With
// `Diagonais` false the objects are 4-connected: runs join only where their columns overlap. With
// `DoFundo` the components labelled are those of the background pixels (bits set) instead.
class ObjetosConexos {
 public:
  // Throws ErroMedicao when the runs would not fit in kMaiorMemoriaPorImagem (more than
  // kMaiorNumeroDeCorridas): a picture of millions of specks.
  explicit ObjetosConexos(const MascaraFundo& Mascara, bool Diagonais = true, bool DoFundo = false);
  // The most runs labelled: each costs its run, its set and, at most, an object's count, and
  // growing the lists copies them.
  static constexpr size_t kMaiorNumeroDeCorridas = kMaiorMemoriaPorImagem / 64;

  int32_t Numero() const { return int32_t(FPixels.size()); }
  // Every run of object pixels, in raster order.
  const std::vector<CorridaObjeto>& Corridas() const { return FCorridas; }
  // Pixels of each object, by its number.
  const std::vector<int64_t>& Pixels() const { return FPixels; }

 private:
  std::vector<CorridaObjeto> FCorridas;
  std::vector<int64_t> FPixels;
};

// Throws ErroMedicao saying that the picture has too many objects to measure, and `Detalhe`.
[[noreturn]] void RecusarPorTamanho(const std::string& Detalhe);

// Turns every object of fewer than `Minimo` pixels into background; returns how many pixels it
// turned.
int64_t RemoverObjetosPequenos(MascaraFundo& Mascara, int64_t Minimo);

// The fewest pixels an object needs at `Resolucao` dpi so that its area, cut to four decimals as
// every shown area is, reaches `AreaMinima` cm²: objects with fewer count as background. 0 when
// `AreaMinima` is 0. At a resolution of 0 or below a pixel has no area, so no object reaches a
// positive minimum.
int64_t PixelsDaAreaMinima(double AreaMinima, int32_t Resolucao);

}  // namespace velmo
