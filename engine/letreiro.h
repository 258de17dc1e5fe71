#pragma once
// Text drawn into a picture without a font library: a 5 × 7 pixel font of letters, digits and
// the punctuation of the overlay's legend and numbers, enlarged by a whole factor. Portuguese
// accents and the cedilla are drawn over and under the letters; other characters show as "?".

#include <cstdint>
#include <string>
#include <vector>

namespace velmo {

// A picture of 0xFFRRGGBB pixels, rows from the top.
struct ImagemRgb {
  int32_t Largura = 0;
  int32_t Altura = 0;
  std::vector<uint32_t> Pixels;

  ImagemRgb() = default;
  ImagemRgb(int32_t largura, int32_t altura, uint32_t cor)
      : Largura(largura), Altura(altura), Pixels(size_t(largura) * size_t(altura), cor) {}
  uint32_t& operator()(int32_t x, int32_t y) {
    return Pixels[size_t(y) * size_t(Largura) + size_t(x)];
  }
  uint32_t operator()(int32_t x, int32_t y) const {
    return Pixels[size_t(y) * size_t(Largura) + size_t(x)];
  }
  bool Dentro(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < Largura && y < Altura; }
};

// A character cell is 6 × 11 font pixels (accents above, cedilla below) times `escala`.
inline constexpr int32_t kLarguraLetra = 6;
inline constexpr int32_t kAlturaLetra = 11;

// Width in pixels of `texto` (UTF-8) at `escala`.
int32_t LarguraDoTexto(const std::string& texto, int32_t escala);

// Draws `texto` (UTF-8) with its cell's top left corner at (x, y); pixels outside the picture are
// left out.
void EscreverTexto(ImagemRgb& imagem, int32_t x, int32_t y, const std::string& texto,
                   int32_t escala, uint32_t cor);

// Fills the rectangle [x0, x1) × [y0, y1), cut to the picture.
void PreencherRetangulo(ImagemRgb& imagem, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                        uint32_t cor);

}  // namespace velmo
