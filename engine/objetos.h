#pragma once
// Figures of each object of a picture, computed on demand (velmo-medir --objetos, the viewer), so
// the sheet's own measurement never pays for them.
//
// Leaf methods (1 and 2): the objects are the 8-connected components of the pixels that are not
// background under the options (rule, margin, minimum area), numbered from 1 in the raster order
// of their first pixel. Pixel (x, y) is the unit square [x, x + 1] × [y, y + 1]. For each:
//   area         pixels × the area of one pixel at the resolution;
//   perimeter    length of the outer boundary traced through the centres of the object's border
//                pixels, 8-connected: a straight step is one pixel, a diagonal one √2; a single
//                pixel has 0, a one-pixel-wide line twice its length minus one;
//   length       the maximum Feret diameter: the largest distance between two corners of the
//                object's pixels (taken on their convex hull);
//   width        the object's extent perpendicular to that longest direction;
//   holes        the area of the background components (4-connected) that touch no edge of the
//                picture and whose surrounding object is this one: damage inside a leaf.
// Loin-eye (method 3): each counted region, in the engine's numbering, with its area and the width
// and height of its box.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "OlhoDeLombo.h"
#include "fundo.h"
#include "limites.h"
#include "opcoes.h"

namespace velmo {

struct TObjetoFolha {
  int64_t Pixels = 0;
  int64_t PixelsFuros = 0;
  double Area = 0;         // cm²
  double Perimetro = 0;    // cm
  double Comprimento = 0;  // cm
  double Largura = 0;      // cm
  double Furos = 0;        // cm²
  TLimites Limites{};      // inclusive box, in pixels
  double CentroX = 0;      // the mean of the pixels' centres, in pixels
  double CentroY = 0;
};

// The figures of each object of `Mascara` at `Resolucao` dpi (lengths 0 at a resolution of 0 or
// below, as every length of the engine).
// Throws ErroMedicao for more than kMaiorNumeroDeObjetos objects: each holds its figures, its
// corners, sums and the background's components beside it, about 256 bytes.
std::vector<TObjetoFolha> MedirObjetos(const MascaraFundo& Mascara, int32_t Resolucao);
inline constexpr size_t kMaiorNumeroDeObjetos = kMaiorMemoriaPorImagem / 256;

struct TRegiaoLombo {
  double Area = 0;     // cm², as the summary shows it
  double Largura = 0;  // cm, of the region's box
  double Altura = 0;   // cm
  TLimites Limites{};
};

// The counted regions (area of at least 1 cm²) of a processed measurement, in its numbering.
std::vector<TRegiaoLombo> RegioesContadas(const TProcessaOlhoDeLombro& Olho);

// A leaf picture's background as the measurement sees it. `Mascara` is the background of the rule,
// the margin and the minimum area; `Antes`, set only when a minimum area is, the same without the
// objects that the minimum area removes. `Cores`, when asked for, holds the picture as 0x00RRGGBB,
// rows from the top.
struct TMascarasFolha {
  int32_t Resolucao = 0;
  int32_t LimiarFundo = -1;  // the automatic rule's threshold; -1 under the other rules
  MascaraFundo Antes;
  MascaraFundo Mascara;
  std::vector<uint32_t> Cores;
};

// The most pixels whose colours LerMascarasFolha keeps, for the picture of what was measured,
// which holds them again: about 8 bytes a pixel in all. An A4 sheet at 600 dpi is 35 million.
inline constexpr uint64_t kMaiorImagemComCores = uint64_t{1} << 26;

// Reads `Arquivo` and builds its masks under `Opcoes`. Throws ErroOpcao for options out of range
// and the loader's errors; ErroMedicao, when it reads the size, for colours asked for on a picture
// of more than kMaiorImagemComCores pixels.
TMascarasFolha LerMascarasFolha(const std::string& Arquivo, const OpcoesMedicao& Opcoes,
                                bool ComCores = false);

// The per-object figures of one picture under its method: leaf objects for methods 1 and 2,
// regions for method 3.
struct TObjetosImagem {
  std::string Arquivo;
  std::vector<TObjetoFolha> Folha;
  std::vector<TRegiaoLombo> Regioes;
};
TObjetosImagem MedirObjetosImagem(const std::string& Arquivo, uint8_t Metodo,
                                  const OpcoesMedicao& Opcoes);

// The filled pixels of one row of a mask: background runs of 1 to 20 pixels with an object pixel
// on each side, as the corrected area counts them. Calls `preencher(inicio, fim)` for each
// (columns inicio to fim − 1).
template <class Preencher>
void FalhasDaLinha(const MascaraFundo& Mascara, int32_t y, Preencher preencher) {
  constexpr int32_t kMaiorFalha = 20;
  const int32_t largura = Mascara.Largura();
  int32_t x = 0;
  while (x < largura && Mascara.Fundo(x, y)) {
    ++x;
  }
  while (x < largura) {
    while (x < largura && !Mascara.Fundo(x, y)) {
      ++x;
    }
    const int32_t inicio = x;
    while (x < largura && Mascara.Fundo(x, y)) {
      ++x;
    }
    if (x < largura && x - inicio <= kMaiorFalha) {
      preencher(inicio, x);
    }
  }
}

}  // namespace velmo
