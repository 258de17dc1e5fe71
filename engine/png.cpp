// PNG through libpng, one row at a time (an interlaced file is read whole: its passes spread
// every row over the file).
//
// libpng reports errors by longjmp. Every libpng call that may fail runs inside SemSalto, whose
// frame and the called lambda's hold no object with a destructor, so the jump never skips one;
// the message is turned into an exception once back in ordinary code.

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "decodificadores.h"
#include "erros.h"

namespace velmo {

namespace {

constexpr FormatoImagem kPng = FormatoImagem::Png;

struct EstadoPng {
  char mensagem[256] = {};
};

void ErroPng(png_structp png, png_const_charp mensagem) {
  auto* estado = static_cast<EstadoPng*>(png_get_error_ptr(png));
  std::snprintf(estado->mensagem, sizeof estado->mensagem, "%s", mensagem);
  png_longjmp(png, 1);
}

void AvisoPng(png_structp, png_const_charp) {}

// Runs `f` (libpng calls only); false when libpng raised an error.
template <class F>
bool SemSalto(png_structp png, const F& f) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  f();
  return true;
}

struct Leitor {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~Leitor() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

}  // namespace

void PercorrerLinhasPng(const std::string& caminho, const InicioImagem& inicio,
                        const LinhaImagem& linha) {
  ArquivoC arquivo;
  AbrirParaLer(caminho, arquivo);
  EstadoPng estado;
  Leitor leitor;
  leitor.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &estado, ErroPng, AvisoPng);
  if (!leitor.png || !(leitor.info = png_create_info_struct(leitor.png))) {
    throw std::bad_alloc();
  }
  png_structp png = leitor.png;
  png_infop info = leitor.info;
  auto falhou = [&]() -> void {
    ImagemInvalida(kPng, caminho, MensagemDaBiblioteca("libpng", estado.mensagem));
  };

  png_uint_32 largura = 0, altura = 0;
  int bits = 0, tipo = 0, entrelacamento = 0;
  png_uint_32 resX = 0, resY = 0;
  int unidade = -1;
  int passes = 1;
  bool bgr = false;
  if (!SemSalto(png, [&] {
        // The size limits are the engine's own, checked below with its message.
        png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
        png_init_io(png, arquivo.f);
        png_read_info(png, info);
        png_get_IHDR(png, info, &largura, &altura, &bits, &tipo, &entrelacamento, nullptr, nullptr);
        if (!png_get_pHYs(png, info, &resX, &resY, &unidade)) {
          unidade = -1;
        }
        // 8-bit RGB without a colour key reaches the measurement as B, G, R bytes, its fast path.
        bgr = tipo == PNG_COLOR_TYPE_RGB && bits == 8 && !png_get_valid(png, info, PNG_INFO_tRNS);
        if (bgr) {
          png_set_bgr(png);
        }
        passes = png_set_interlace_handling(png);
        png_read_update_info(png, info);
      })) {
    falhou();
  }
  ConferirTamanho(kPng, caminho, largura, altura);

  LeiauteAmostras leiaute;
  leiaute.bits = bits;  // below 8 bits the samples stay packed, as the converter reads them
  leiaute.canais = (tipo & PNG_COLOR_MASK_COLOR) && tipo != PNG_COLOR_TYPE_PALETTE ? 3 : 1;
  leiaute.amostras = leiaute.canais + ((tipo & PNG_COLOR_MASK_ALPHA) ? 1 : 0);
  leiaute.alfa = (tipo & PNG_COLOR_MASK_ALPHA) ? leiaute.canais : -1;
  png_bytep alfas = nullptr;
  int nAlfas = 0;
  png_color_16p chave = nullptr;
  png_colorp paleta = nullptr;
  int nPaleta = 0;
  if (!SemSalto(png, [&] {
        if (png_get_valid(png, info, PNG_INFO_tRNS)) {
          png_get_tRNS(png, info, &alfas, &nAlfas, &chave);
        }
        if (tipo == PNG_COLOR_TYPE_PALETTE) {
          png_get_PLTE(png, info, &paleta, &nPaleta);
        }
      })) {
    falhou();
  }
  if (tipo == PNG_COLOR_TYPE_PALETTE) {
    leiaute.usaPaleta = true;
    for (int i = 0; i < nPaleta; ++i) {
      const bool transparente = alfas && i < nAlfas && alfas[i] == 0;
      leiaute.paleta.push_back(transparente
                                   ? 0xFFFFFFu
                                   : uint32_t(paleta[i].red) | uint32_t(paleta[i].green) << 8 |
                                         uint32_t(paleta[i].blue) << 16);
    }
  } else if (chave && !(tipo & PNG_COLOR_MASK_ALPHA)) {
    leiaute.temChave = true;
    if (leiaute.canais == 1) {
      leiaute.chave[0] = chave->gray;
    } else {
      leiaute.chave[0] = chave->red;
      leiaute.chave[1] = chave->green;
      leiaute.chave[2] = chave->blue;
    }
  }

  InfoImagem dados;
  dados.Formato = kPng;
  dados.Largura = int32_t(largura);
  dados.Altura = int32_t(altura);
  if (unidade == PNG_RESOLUTION_METER) {
    dados.PixelsPorMetroX =
        int32_t(std::min<png_uint_32>(resX, std::numeric_limits<int32_t>::max()));
  }
  inicio(dados);

  const size_t bytesPorLinha = png_get_rowbytes(png, info);
  std::vector<uint32_t> cores(bgr ? 0 : size_t(largura));
  std::vector<uint8_t> buffer(bytesPorLinha * (passes > 1 ? altura : 1));
  std::vector<png_bytep> ponteiros;
  if (passes > 1) {
    ponteiros.resize(altura);
    for (size_t y = 0; y < altura; ++y) {
      ponteiros[y] = buffer.data() + y * bytesPorLinha;
    }
    if (!SemSalto(png, [&] { png_read_image(png, ponteiros.data()); })) {
      falhou();
    }
  }
  const ConversorDeAmostras conversor(std::move(leiaute));
  for (png_uint_32 y = 0; y < altura; ++y) {
    png_bytep p = passes > 1 ? ponteiros[y] : buffer.data();
    if (passes == 1 && !SemSalto(png, [&] { png_read_row(png, p, nullptr); })) {
      falhou();
    }
    if (bgr) {
      linha(LinhaBmp{int32_t(y), p, nullptr});
    } else {
      conversor.Converter(p, int32_t(largura), cores.data());
      linha(LinhaBmp{int32_t(y), nullptr, cores.data()});
    }
  }
  // The rest of the file: the last chunk's CRC and the end marker, so a truncated file fails.
  if (!SemSalto(png, [&] { png_read_end(png, nullptr); })) {
    falhou();
  }
}

}  // namespace velmo
