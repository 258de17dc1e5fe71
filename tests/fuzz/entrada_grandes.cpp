// Fuzz entry point for large pictures with little data: the input's first bytes choose a BMP
// variant, a size up to beyond the engine's limits and a measurement method; the rest is the
// palette and the pixel data. The file goes through MedirImagem, so the header checks, the RLE
// expansion and each measurement run on pictures far larger than the input. Refusals must be the
// engine's own errors; run with -malloc_limit_mb=300 so that a small file that allocates more is
// a finding.

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "comum_fuzz.h"
#include "erros.h"
#include "medicao.h"

namespace {

using namespace velmo;
using fuzz::ArquivoTemporario;
using fuzz::Exigir;

struct Variante {
  uint16_t bits;
  uint32_t compressao;
};
constexpr Variante kVariantes[] = {{8, 1}, {4, 2},  {24, 0}, {1, 0},
                                   {8, 0}, {32, 0}, {16, 0}, {4, 0}};

void Poe(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    b[at + size_t(i)] = uint8_t(v >> (8 * i));
  }
}

// Input: variant and row order (1 byte), width and height (3 bytes each, little-endian), method
// (1 byte), number of palette colours (1 byte), then the palette (4 bytes a colour) and pixels.
std::vector<uint8_t> MontarBmp(const uint8_t* d, size_t n, uint8_t& metodo) {
  const Variante v = kVariantes[d[0] % 8];
  const bool deCimaParaBaixo = (d[0] & 0x80) != 0;
  const int32_t largura = int32_t(d[1] | d[2] << 8 | d[3] << 16);
  const int32_t altura = int32_t(d[4] | d[5] << 8 | d[6] << 16);
  metodo = uint8_t(d[7] % 3 + 1);
  const size_t cores = v.bits <= 8 ? std::min<size_t>(d[8], size_t{1} << v.bits) : 0;
  d += 9;
  n -= 9;
  const size_t paleta = std::min(n, cores * 4);
  std::vector<uint8_t> b(54, 0);
  b[0] = 'B';
  b[1] = 'M';
  Poe(b, 2, uint32_t(54 + n), 4);
  Poe(b, 10, uint32_t(54 + paleta), 4);
  Poe(b, 14, 40, 4);
  Poe(b, 18, uint32_t(largura), 4);
  Poe(b, 22, uint32_t(deCimaParaBaixo ? -altura : altura), 4);
  Poe(b, 26, 1, 2);
  Poe(b, 28, v.bits, 2);
  Poe(b, 30, v.compressao, 4);
  Poe(b, 34, uint32_t(n - paleta), 4);
  Poe(b, 38, 11811, 4);
  Poe(b, 42, 11811, 4);
  Poe(b, 46, uint32_t(paleta / 4), 4);
  b.insert(b.end(), d, d + n);
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  if (tamanho < 9) {
    return 0;
  }
  uint8_t metodo = 1;
  const std::vector<uint8_t> bmp = MontarBmp(dados, tamanho, metodo);
  const std::string& caminho = ArquivoTemporario("velmo-fuzz-grande");
  {
    std::ofstream arquivo(caminho, std::ios::binary | std::ios::trunc);
    arquivo.write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
    Exigir(bool(arquivo.flush()));
  }
  try {
    const TMedicao medicao = MedirImagem(caminho, metodo, {}, nullptr);
    if (const auto& a = medicao.Figuras.AreaFoliar) {
      Exigir(a->AreaCoberta >= 0 && a->AreaCorrigida <= a->AreaCoberta + 1e-3);
      Exigir(a->AreaCoberta + a->AreaIgnorada <= a->AreaTotal + 1e-3 * (1 + a->AreaTotal));
    } else {
      const auto& o = medicao.Figuras.OlhoDeLombo;
      Exigir(o.has_value() && o->AreaTotal >= 0);
      for (double area : o->Regioes) {
        Exigir(area >= 0);
      }
    }
  } catch (const ErroVelmo&) {
  }
  return 0;
}
