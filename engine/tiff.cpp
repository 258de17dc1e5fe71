// TIFF through libtiff. Grey, min-is-white, palette and RGB pictures of 1 to 16 bits stored in
// interleaved strips are read one scanline at a time with the samples as stored (every codec
// libtiff has: Group 3/4, PackBits, LZW, Deflate…). Any other layout (tiles, separate planes,
// YCbCr, CMYK, Lab…) goes through libtiff's RGBA helper one strip or row of tiles at a time;
// there 16-bit samples arrive already rounded to 8 bits.
//
// libtiff reports errors through a handler and a failed return value; the handler keeps the
// first message of the file.

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "decodificadores.h"
#include "erros.h"

namespace velmo {

namespace {

constexpr FormatoImagem kTiff = FormatoImagem::Tiff;

struct EstadoTiff {
  std::string mensagem;
};

int ErroTiff(TIFF*, void* dados, const char* modulo, const char* formato, va_list args) {
  auto* estado = static_cast<EstadoTiff*>(dados);
  if (estado->mensagem.empty()) {
    char texto[512];
    std::vsnprintf(texto, sizeof texto, formato, args);
    estado->mensagem = (modulo && *modulo ? std::string(modulo) + ": " : std::string()) + texto;
  }
  return 1;
}

int AvisoTiff(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

struct FecharTiff {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};

struct FecharOpcoes {
  void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

// Alpha in the first extra sample, associated or not; -1 without.
int IndiceAlfa(TIFF* tif, int canais) {
  uint16_t nExtras = 0;
  uint16_t* extras = nullptr;
  if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &nExtras, &extras) && nExtras > 0 &&
      (extras[0] == EXTRASAMPLE_ASSOCALPHA || extras[0] == EXTRASAMPLE_UNASSALPHA)) {
    return canais;
  }
  return -1;
}

}  // namespace

void PercorrerLinhasTiff(const std::string& caminho, const InicioImagem& inicio,
                         const LinhaImagem& linha) {
  EstadoTiff estado;
  std::unique_ptr<TIFFOpenOptions, FecharOpcoes> opcoes(TIFFOpenOptionsAlloc());
  TIFFOpenOptionsSetErrorHandlerExtR(opcoes.get(), ErroTiff, &estado);
  TIFFOpenOptionsSetWarningHandlerExtR(opcoes.get(), AvisoTiff, nullptr);
  // No single allocation beyond what a strip of the largest accepted picture could need.
  TIFFOpenOptionsSetMaxSingleMemAlloc(opcoes.get(), tmsize_t{1} << 31);
  auto falhou = [&](const char* oQue) -> void {
    ImagemInvalida(kTiff, caminho,
                   estado.mensagem.empty() ? std::string(oQue)
                                           : MensagemDaBiblioteca("libtiff", estado.mensagem));
  };
  std::unique_ptr<TIFF, FecharTiff> arquivo(TIFFOpenExt(caminho.c_str(), "rm", opcoes.get()));
  if (!arquivo) {
    falhou("o cabeçalho não pôde ser lido");
  }
  TIFF* tif = arquivo.get();

  uint32_t largura = 0, altura = 0;
  if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &largura) ||
      !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &altura)) {
    falhou("falta a largura ou a altura");
  }
  ConferirTamanho(kTiff, caminho, largura, altura);

  InfoImagem dados;
  dados.Formato = kTiff;
  dados.Largura = int32_t(largura);
  dados.Altura = int32_t(altura);
  float resX = 0;
  uint16_t unidade = RESUNIT_INCH;
  if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &resX)) {
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unidade);
    if (unidade == RESUNIT_INCH || unidade == RESUNIT_CENTIMETER) {
      dados.PixelsPorMetroX = ConverterParaPixelsPorMetro(resX, unidade == RESUNIT_CENTIMETER);
    }
  }
  const tdir_t paginas = TIFFNumberOfDirectories(tif);
  if (paginas > 1) {
    dados.Paginas = int32_t(paginas);
    dados.Avisos.push_back("O arquivo \"" + caminho + "\" tem " + std::to_string(paginas) +
                           " páginas; só a primeira foi medida.");
  }
  estado.mensagem.clear();  // a broken later page does not matter

  uint16_t bits = 1, amostras = 1, fotometria = 0, planar = PLANARCONFIG_CONTIG, formato = 1;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &amostras);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &formato);
  const bool temFotometria = TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &fotometria);
  const int canais = fotometria == PHOTOMETRIC_RGB ? 3 : 1;
  const bool porLinhas =
      temFotometria && !TIFFIsTiled(tif) && formato == SAMPLEFORMAT_UINT &&
      (bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16) &&
      (fotometria == PHOTOMETRIC_MINISWHITE || fotometria == PHOTOMETRIC_MINISBLACK ||
       fotometria == PHOTOMETRIC_RGB || fotometria == PHOTOMETRIC_PALETTE) &&
      amostras >= canais && (planar == PLANARCONFIG_CONTIG || amostras == 1);

  if (porLinhas) {
    LeiauteAmostras leiaute;
    leiaute.bits = bits;
    leiaute.amostras = amostras;
    leiaute.canais = canais;
    leiaute.alfa = amostras > canais ? IndiceAlfa(tif, canais) : -1;
    leiaute.grandeExtremidade16 = false;  // libtiff hands out samples in native order
    leiaute.minimoEhBranco = fotometria == PHOTOMETRIC_MINISWHITE;
    if (fotometria == PHOTOMETRIC_PALETTE) {
      uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
      if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b)) {
        falhou("falta a paleta");
      }
      const size_t n = bits <= 8 ? size_t(1) << bits : 0;
      if (n == 0) {
        ImagemNaoSuportada(kTiff, caminho, "paleta de " + std::to_string(bits) + " bits");
      }
      // Old writers store 8-bit palettes; as libtiff's own reader does, a map whose entries all
      // fit in 8 bits is taken as one.
      bool oitoBits = true;
      for (size_t i = 0; i < n; ++i) {
        oitoBits = oitoBits && r[i] < 256 && g[i] < 256 && b[i] < 256;
      }
      leiaute.usaPaleta = true;
      for (size_t i = 0; i < n; ++i) {
        bool aproximada = false;
        auto canal = [&](uint16_t v) {
          return oitoBits ? uint32_t(v) : ConversorDeAmostras::De16(v, aproximada);
        };
        const uint32_t cor = canal(r[i]) | canal(g[i]) << 8 | canal(b[i]) << 16;
        leiaute.paleta.push_back(cor | (aproximada ? kCorAproximada : 0));
      }
    }
    const bool bgr = canais == 3 && amostras == 3 && bits == 8;
    inicio(dados);
    const tmsize_t tamanhoLinha = TIFFScanlineSize(tif);
    std::vector<uint8_t> buffer(size_t(tamanhoLinha) + 32);
    std::vector<uint32_t> cores(bgr ? 0 : size_t(largura));
    const ConversorDeAmostras conversor(std::move(leiaute));
    for (uint32_t y = 0; y < altura; ++y) {
      if (TIFFReadScanline(tif, buffer.data(), y, 0) < 0) {
        falhou("uma linha não pôde ser lida");
      }
      if (bgr) {
        uint8_t* p = buffer.data();
        for (uint32_t x = 0; x < largura; ++x, p += 3) {
          std::swap(p[0], p[2]);
        }
        linha(LinhaBmp{int32_t(y), buffer.data(), nullptr});
      } else {
        conversor.Converter(buffer.data(), int32_t(largura), cores.data());
        linha(LinhaBmp{int32_t(y), nullptr, cores.data()});
      }
    }
    return;
  }

  char motivo[1024] = {};
  if (!TIFFRGBAImageOK(tif, motivo)) {
    ImagemNaoSuportada(kTiff, caminho, MensagemDaBiblioteca("libtiff", motivo));
  }
  TIFFRGBAImage img{};
  if (!TIFFRGBAImageBegin(&img, tif, 1, motivo)) {
    falhou(motivo);
  }
  struct Fim {
    TIFFRGBAImage* img;
    ~Fim() { TIFFRGBAImageEnd(img); }
  } fim{&img};
  img.req_orientation = ORIENTATION_TOPLEFT;
  // Whole strips or rows of tiles per call: a call decodes every strip or tile it touches.
  uint32_t faixa = 0;
  if (TIFFIsTiled(tif)) {
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &faixa);
  } else {
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &faixa);
  }
  faixa = std::max<uint32_t>(1, std::min(faixa, altura));
  inicio(dados);
  std::vector<uint32_t> rgba(size_t(largura) * faixa);
  std::vector<uint32_t> cores(largura);
  for (uint32_t y0 = 0; y0 < altura; y0 += faixa) {
    const uint32_t n = std::min(faixa, altura - y0);
    img.row_offset = int(y0);
    img.col_offset = 0;
    if (!TIFFRGBAImageGet(&img, rgba.data(), largura, n)) {
      falhou("uma faixa de linhas não pôde ser lida");
    }
    for (uint32_t k = 0; k < n; ++k) {
      const uint32_t* p = rgba.data() + size_t(k) * largura;
      for (uint32_t x = 0; x < largura; ++x) {
        cores[x] = TIFFGetA(p[x]) == 0 ? 0xFFFFFFu : p[x] & 0xFFFFFFu;
      }
      linha(LinhaBmp{int32_t(y0 + k), nullptr, cores.data()});
    }
  }
}

}  // namespace velmo
