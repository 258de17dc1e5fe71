#pragma once
// What the PNG, TIFF and JPEG decoders share: their entry points, their errors and the
// conversion of a row of samples into the colours of imagem.h.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "imagem.h"

namespace velmo {

using InicioImagem = std::function<void(const InfoImagem&)>;
using LinhaImagem = std::function<void(const LinhaBmp&)>;

void PercorrerLinhasPng(const std::string& caminho, const InicioImagem& inicio,
                        const LinhaImagem& linha);
void PercorrerLinhasTiff(const std::string& caminho, const InicioImagem& inicio,
                         const LinhaImagem& linha);
void PercorrerLinhasJpeg(const std::string& caminho, const InicioImagem& inicio,
                         const LinhaImagem& linha);

// "PNG", "TIFF", "JPEG".
const char* NomeDoFormato(FormatoImagem formato);

[[noreturn]] void ImagemInvalida(FormatoImagem formato, const std::string& caminho,
                                 const std::string& motivo);
[[noreturn]] void ImagemNaoSuportada(FormatoImagem formato, const std::string& caminho,
                                     const std::string& motivo);
// The library's own words, quoted, for a message.
std::string MensagemDaBiblioteca(const char* biblioteca, const std::string& mensagem);
// A file opened by the C library for libpng and libjpeg, closed when it goes out of scope.
struct ArquivoC {
  FILE* f = nullptr;
  ArquivoC() = default;
  ArquivoC(const ArquivoC&) = delete;
  ArquivoC& operator=(const ArquivoC&) = delete;
  ~ArquivoC() {
    if (f) {
      std::fclose(f);
    }
  }
};
// Opens `caminho` for reading into `arquivo`; ErroArquivo with the system's reason when it
// cannot.
void AbrirParaLer(const std::string& caminho, ArquivoC& arquivo);
// The same size limits as for BMP.
void ConferirTamanho(FormatoImagem formato, const std::string& caminho, uint64_t largura,
                     uint64_t altura);

// How a row of samples is laid out: `amostras` samples of `bits` bits per pixel, packed from
// the most significant bit below 8 bits, big-endian (PNG) or native (TIFF) at 16 bits. The
// first `canais` samples are the colour (1: grey or palette index, 3: R, G, B); sample `alfa`,
// when not -1, is the alpha.
struct LeiauteAmostras {
  int bits = 8;
  int amostras = 1;
  int canais = 1;
  int alfa = -1;
  bool grandeExtremidade16 = true;
  bool minimoEhBranco = false;  // TIFF min-is-white: the greatest sample is black
  // Palette pictures: 0x00BBGGRR (flags included) per index; a transparent entry is white.
  // Indices past the end read as black.
  std::vector<uint32_t> paleta;
  bool usaPaleta = false;
  // A colour key (PNG tRNS for grey and RGB): pixels whose raw colour samples equal it read as
  // white.
  bool temChave = false;
  uint16_t chave[3] = {0, 0, 0};
};

// Converts rows of samples into colours; builds its tables once per picture.
class ConversorDeAmostras {
 public:
  explicit ConversorDeAmostras(LeiauteAmostras leiaute);
  void Converter(const uint8_t* amostras, int32_t largura, uint32_t* cores) const;

  // A 16-bit sample as 0–255 by rounding, and whether that is not its exact value.
  static uint32_t De16(uint32_t v, bool& aproximada) {
    const uint32_t r = (v * 255 + 32767) / 65535;
    aproximada |= v != r * 257;
    return r;
  }

 private:
  uint32_t Amostra(const uint8_t* linha, int64_t indice) const;

  LeiauteAmostras l_;
  std::vector<uint32_t> cinza_;  // grey value (below 16 bits) → colour
};

}  // namespace velmo
