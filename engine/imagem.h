#pragma once
// A picture file of any supported format (BMP, PNG, TIFF, JPEG) read as a source of rows, so a
// measurement reads a few rows at a time whatever the format. The format is found by the file's
// first bytes, never by its name.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bmp.h"
#include "observarlinhas.h"

namespace velmo {

enum class FormatoImagem : uint8_t { Bmp, Png, Tiff, Jpeg };

// What a decoder knows once it has the headers, before any row.
struct InfoImagem {
  FormatoImagem Formato = FormatoImagem::Bmp;
  int32_t Largura = 0;
  int32_t Altura = 0;
  // Horizontal resolution in pixels per metre, the unit of the BMP header, or 0 when the file
  // has none; other formats' units are converted to it by ConverterParaPixelsPorMetro.
  int32_t PixelsPorMetroX = 0;
  int32_t Paginas = 1;  // a multi-page TIFF's page count; only the first page is read
  std::vector<std::string> Avisos;
};

// Rows reach the callback as LinhaBmp: B, G, R bytes in `bgr` where the file's samples are 8-bit
// colour without transparency, else colours 0x00BBGGRR in `cores`. Samples of other depths scale
// to 0–255 by rounding; exactly white (0xFFFFFF) and exactly red stay what they are at the file's
// own depth: a 16-bit sample that rounds to 255 or to 0 without being 65535 or 0 sets the flag
// kCorAproximada in the colour's top byte, so the colour compares unequal to every exact colour
// while its low 24 bits keep the rounded channels. A pixel whose alpha is 0 reads as white.
inline constexpr uint32_t kCorAproximada = 0x01000000;

// Reads `caminho` and hands its size, resolution and warnings to `inicio`, then each row once to
// `linha`: top to bottom, except for BMP, whose rows come in no fixed order. Throws ErroArquivo,
// ErroBitmapInvalido (bad or truncated bytes, with the library's own message quoted) and
// ErroBitmapNaoSuportado, possibly after some rows.
void PercorrerLinhasImagem(const std::string& caminho,
                           const std::function<void(const InfoImagem&)>& inicio,
                           const std::function<void(const LinhaBmp&)>& linha);

// The format the first bytes announce; anything unknown (including a file too short to tell)
// goes to the BMP decoder, whose checks explain what is wrong.
FormatoImagem FormatoPelaAssinatura(const uint8_t* bytes, size_t tamanho);

// A resolution in dots per inch (`porCentimetro` false) or per centimetre, as the nearest whole
// number of pixels per metre, the way scanners fill the BMP header (300 dpi → 11811). Values
// that are not positive and finite give 0; huge ones stop at the largest int32_t.
int32_t ConverterParaPixelsPorMetro(double pontos, bool porCentimetro);

}  // namespace velmo
