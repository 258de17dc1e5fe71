#pragma once
// What is background under each rule of OpcoesMedicao: the grey value of a pixel, Otsu's
// threshold, and rows turned into bit masks of their background pixels (bit x % 64 of word x / 64
// is set when pixel x is background), the form in which the leaf pass finds its runs.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmo {

struct LinhaBmp;
struct OpcoesMedicao;

// floor((R + G + B) / 3).
inline uint8_t Cinza(uint32_t R, uint32_t G, uint32_t B) {
  return uint8_t((R + G + B) / 3);
}
// The same of a 0x00BBGGRR colour.
inline uint8_t CinzaDaCor(uint32_t cor) {
  return Cinza(cor & 0xFF, (cor >> 8) & 0xFF, (cor >> 16) & 0xFF);
}

// How many pixels have each grey value.
using HistogramaCinza = std::array<uint64_t, 256>;

// Otsu's threshold: the t in 0–255 that splits the pixels into g <= t (object) and g > t
// (background) with the largest between-class variance
//   s(t) = w0 · w1 · (m0 − m1)²,
// w0 and w1 the fractions of pixels in each class, m0 and m1 their mean grey values. Computed from
// the cumulative count n0 and sum s0 of the grey values up to t, with N pixels of grey sum S:
//   s(t) = (N · s0 − S · n0)² / (N² · n0 · (N − n0)).
// A t that leaves a class empty scores 0. Ties go to the lowest t: a score counts as larger only
// when it exceeds the best so far by more than one part in 10^12 (the rounding of the formula),
// so a histogram of a single grey value, or none, gives 0.
int LimiarOtsu(const HistogramaCinza& histograma);

// The grey histogram of a picture, built row by row. Eight tables of 32-bit counts (a picture has
// at most 2^30 pixels), one per pixel of each group of eight, are added up only when asked: paper
// of nearly one grey does not make every pixel wait on the previous one's counter.
class ContadorCinza {
 public:
  // The grey bytes of a row of B, G, R bytes, or of 0x00BBGGRR colours, into `cinza`, each
  // counted as it is made.
  void LinhaBgr24(const uint8_t* bgr, int32_t largura, uint8_t* cinza);
  void LinhaCores(const uint32_t* cores, int32_t largura, uint8_t* cinza);
  // Counts `n` grey bytes.
  void Contar(const uint8_t* cinza, int32_t n);
  HistogramaCinza Histograma() const;

 private:
  std::array<std::array<uint32_t, 256>, 8> tabelas_{};
};

// Bit masks of one row into `mascara`, (largura + 63) / 64 words, every word written; bits past
// `largura` are 0. Exactly white pixels (three 0xFF bytes, or clWhite):
void MascaraDeBrancosBgr24(const uint8_t* bgr, int32_t largura, uint64_t* mascara);
void MascaraDeBrancosCores(const uint32_t* cores, int32_t largura, uint64_t* mascara);
// Pixels whose grey value is above `limiar` (0–255):
void MascaraAcimaDoLimiarBgr24(const uint8_t* bgr, int32_t largura, int limiar, uint64_t* mascara);
void MascaraAcimaDoLimiarCores(const uint32_t* cores, int32_t largura, int limiar,
                               uint64_t* mascara);
void MascaraAcimaDoLimiarCinza(const uint8_t* cinza, int32_t largura, int limiar,
                               uint64_t* mascara);

// Row `linha` of a picture `largura` pixels wide under the rule of `Opcoes`. The fixed rules write
// its mask to `mascara`; the automatic rule writes its grey bytes to row y of `cinza` (the whole
// picture's), counted in `histograma`, and leaves the mask until the threshold is known.
void FundoDaLinha(const LinhaBmp& linha, int32_t largura, const OpcoesMedicao& Opcoes,
                  ContadorCinza& histograma, uint8_t* cinza, uint64_t* mascara);

// The most pixels a picture may have for the automatic rule, which keeps a grey byte of every
// pixel until the threshold is known: 128 MB (an A2 sheet at 600 dpi is 118 million pixels).
inline constexpr uint64_t kMaiorImagemAutomatica = uint64_t{1} << 27;

// Throws ErroMedicao, naming `Arquivo`, when a picture of `largura` × `altura` has more than
// `maximo` pixels for what would hold all of them: "é grande demais para " + `Para`, the counts
// and, when not empty, `Conselho`. Called when the size is read, before anything of it is
// allocated.
void ConferirTamanho(const std::string& Arquivo, int32_t largura, int32_t altura, uint64_t maximo,
                     const std::string& Para, const std::string& Conselho = {});

// ConferirTamanho for the automatic rule of `Opcoes`: at most kMaiorImagemAutomatica pixels.
void ConferirRegraAutomatica(const std::string& Arquivo, const OpcoesMedicao& Opcoes,
                             int32_t largura, int32_t altura);

// Whether any of the eight bytes of `v` is 0xFF (a white channel, or the red one of clRed).
inline bool Tem0xFF(uint64_t v) {
  constexpr uint64_t kUns = 0x0101010101010101;
  constexpr uint64_t kAltos = 0x8080808080808080;
  return ((~v - kUns) & v & kAltos) != 0;
}

// Sets the bits of columns [inicio, fim) of a row mask (fim at most the row's width).
void MarcarColunas(uint64_t* mascara, int32_t inicio, int32_t fim);

// Words of a row mask of `largura` pixels.
inline size_t PalavrasDaLinha(int32_t largura) {
  return (size_t(largura) + 63) / 64;
}

// A whole picture as row masks, bit set for background, rows from the top. Bits past the width
// stay 0.
class MascaraFundo {
 public:
  MascaraFundo() = default;
  // A picture of `largura` × `altura` pixels, none of them background.
  MascaraFundo(int32_t largura, int32_t altura)
      : palavras_(size_t(altura) * PalavrasDaLinha(largura)),
        largura_(largura),
        altura_(altura),
        porLinha_(PalavrasDaLinha(largura)) {}

  int32_t Largura() const { return largura_; }
  int32_t Altura() const { return altura_; }
  size_t PalavrasPorLinha() const { return porLinha_; }
  uint64_t* Linha(int32_t y) { return palavras_.data() + size_t(y) * porLinha_; }
  const uint64_t* Linha(int32_t y) const { return palavras_.data() + size_t(y) * porLinha_; }
  bool Fundo(int32_t x, int32_t y) const { return (Linha(y)[size_t(x) / 64] >> (x % 64)) & 1; }

 private:
  std::vector<uint64_t> palavras_;
  int32_t largura_ = 0;
  int32_t altura_ = 0;
  size_t porLinha_ = 0;
};

// The frame of `margem` pixels at every edge of a `largura` × `altura` picture becomes background
// in row `y`'s mask: the whole row when it lies in the top or bottom band, else the columns at
// each side. A margin as wide as half the picture or more covers it all.
void MarcarMargem(uint64_t* mascara, int32_t y, int32_t largura, int32_t altura, int32_t margem);

}  // namespace velmo
