#include "OlhoDeLombo.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "bmp.h"
#include "cmdContagem.h"
#include "componentes.h"
#include "fundo.h"
#include "imagem.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

// Conventions of the segmentation:
// - pixel (x, y) is column x of row y, row 0 at the top of the picture as displayed;
// - ink is any colour other than exactly white (or, under the options, any pixel that the
//   background rule and the margin leave, in an object not below the minimum area); positions
//   outside the picture are never background;
// - seeds come in raster order: rows from the top, each row from the left;
// - neighbours are tested for background in the order N, NE, E, SE, S, SW, W, NW and are
//   examined by the trace in the order N, E, S, W, NW, NE, SE, SW near the picture's frame, all
//   eight at once elsewhere (the set of traced pixels does not depend on either order).

namespace velmo {

namespace {

using Classe = QuadroClasses::Classe;

// The eight neighbours, north up: N, NE, E, SE, S, SW, W, NW.
constexpr int32_t kDxFundo[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int32_t kDyFundo[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
// The trace's order: N, E, S, W, NW, NE, SE, SW.
constexpr int32_t kDxTraco[8] = {0, 1, 0, -1, -1, 1, 1, -1};
constexpr int32_t kDyTraco[8] = {-1, 0, 1, 0, -1, -1, 1, 1};

uint8_t ClasseDe(uint32_t cor) {
  return cor == clWhite ? Classe::Branco : cor == clRed ? Classe::Vermelho : Classe::Tinta;
}

bool OitoBrancosBgr24(const uint8_t* p) {
  uint64_t a, b, c;
  std::memcpy(&a, p, 8);
  std::memcpy(&b, p + 8, 8);
  std::memcpy(&c, p + 16, 8);
  return (a & b & c) == ~uint64_t{0};
}

// One row of the file reduced to its classes; every pixel of `destino` is written. Returns how
// many of them are not white.
int32_t ClassificarLinha(const LinhaBmp& linha, uint8_t* destino, int32_t largura) {
  int32_t tinta = 0;
  if (const uint8_t* bgr = linha.bgr) {
    for (int32_t x = 0; x < largura; ++x) {
      // Stretches of eight white pixels (24 bytes of 0xFF, most of a sheet) take three words.
      while (x + 8 <= largura && OitoBrancosBgr24(bgr + 3 * size_t(x))) {
        std::memset(destino + x, Classe::Branco, 8);
        x += 8;
      }
      if (x == largura) {
        break;
      }
      const uint8_t b = bgr[3 * x];
      const uint8_t g = bgr[3 * x + 1];
      const uint8_t r = bgr[3 * x + 2];
      const bool branco = (b & g & r) == 0xFF;
      const bool vermelho = (b | g) == 0 && r == 0xFF;
      destino[x] = branco ? Classe::Branco : vermelho ? Classe::Vermelho : Classe::Tinta;
      tinta += !branco;
    }
  } else {
    for (int32_t x = 0; x < largura; ++x) {
      destino[x] = ClasseDe(linha.cores[x]);
      tinta += destino[x] != Classe::Branco;
    }
  }
  return tinta;
}

// Pixel x of a row as 0x00BBGGRR, whichever form the row came in.
inline uint32_t CorDoPixel(const LinhaBmp& linha, int32_t x) {
  if (linha.bgr) {
    const uint8_t* p = linha.bgr + 3 * size_t(x);
    return uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
  }
  return linha.cores[x];
}

// One row by a grey threshold: above it white, otherwise red when exactly red, else ink. Returns
// how many pixels are not white.
int32_t ClassificarLinhaPorLimiar(const LinhaBmp& linha, uint8_t* destino, int32_t largura,
                                  int limiar) {
  int32_t tinta = 0;
  for (int32_t x = 0; x < largura; ++x) {
    const uint32_t cor = CorDoPixel(linha, x);
    const bool fundo = CinzaDaCor(cor) > limiar;
    destino[x] = fundo ? Classe::Branco : cor == clRed ? Classe::Vermelho : Classe::Tinta;
    tinta += !fundo;
  }
  return tinta;
}

// The automatic rule's first pass over a row: its grey bytes go to `destino` (to be classified
// once the threshold is known) and its exactly red pixels to `vermelhos`.
void GuardarCinzaDaLinha(const LinhaBmp& linha, uint8_t* destino, int32_t largura,
                         uint64_t* vermelhos) {
  for (int32_t x = 0; x < largura; ++x) {
    const uint32_t cor = CorDoPixel(linha, x);
    destino[x] = CinzaDaCor(cor);
    if (cor == clRed) {
      vermelhos[size_t(x) / 64] |= uint64_t{1} << (x % 64);
    }
  }
}

// Grey bytes classified in place by the threshold, as ClassificarLinhaPorLimiar does.
void ClassificarCinza(uint8_t* linha, int32_t largura, int limiar, const uint64_t* vermelhos) {
  for (int32_t x = 0; x < largura; ++x) {
    const bool vermelho = (vermelhos[size_t(x) / 64] >> (x % 64)) & 1;
    linha[x] = linha[x] > limiar ? Classe::Branco : vermelho ? Classe::Vermelho : Classe::Tinta;
  }
}

// Index of the first non-white byte of p[0 .. n), or n. Eight pixels per step: most of a sheet
// is white.
int32_t PrimeiraTinta(const uint8_t* p, int32_t n) {
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t oito;
    std::memcpy(&oito, p + i, 8);
    if (oito != 0) {
      if constexpr (std::endian::native == std::endian::little) {
        return i + std::countr_zero(oito) / 8;
      } else {
        return i + std::countl_zero(oito) / 8;
      }
    }
  }
  for (; i < n; ++i) {
    if (p[i] != Classe::Branco) {
      return i;
    }
  }
  return n;
}

// Word-at-a-time tests on eight classes at once. Classes are 0 to 3, so bit 0 and bit 1 of each
// byte tell them apart: white has neither, red only bit 0.
constexpr uint64_t kUns = 0x0101010101010101;

uint64_t Carregar8(const uint8_t* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

void Gravar8(uint8_t* p, uint64_t w) {
  std::memcpy(p, &w, 8);
}

// 1 in each byte whose class is white, 0 elsewhere.
uint64_t Brancos8(uint64_t w) {
  return ~(w | w >> 1) & kUns;
}

// 1 in each byte whose class is red, 0 elsewhere.
uint64_t Vermelhos8(uint64_t w) {
  return w & ~(w >> 1) & kUns;
}

// The sum of the eight bytes of a word whose bytes are 0 or 1: one product gathers them in the
// top byte, without the library call a population count costs on a plain x86-64 build.
uint64_t Somar8(uint64_t uns) {
  return (uns * kUns) >> 56;
}

// A word of a row that may end before eight pixels: its first `n` (1 to 8) classes, the rest read
// as white and left alone on writing.
uint64_t CarregarPalavra(const uint8_t* p, int32_t n) {
  if (n == 8) {
    return Carregar8(p);
  }
  uint64_t w = 0;
  std::memcpy(&w, p, size_t(n));
  return w;
}

void GravarPalavra(uint8_t* p, int32_t n, uint64_t w) {
  if (n == 8) {
    Gravar8(p, w);
  } else {
    std::memcpy(p, &w, size_t(n));
  }
}

// The byte, in memory order, that holds bit b of a word loaded with Carregar8.
int32_t ByteDoBit(int b) {
  return std::endian::native == std::endian::little ? b / 8 : 7 - b / 8;
}

// 0xFF in bytes i0 … i1 (memory order) of a word, 0 elsewhere.
constexpr uint64_t MascaraDeBytes(int32_t i0, int32_t i1) {
  uint64_t m = 0;
  for (int32_t i = i0; i <= i1; ++i) {
    m |= uint64_t{0xFF} << (std::endian::native == std::endian::little ? 8 * i : 8 * (7 - i));
  }
  return m;
}

// A pixel's neighbours to the left, above or below it and to its right, in a word read from two
// columns to its left.
constexpr uint64_t kVizinhosNaPalavra = MascaraDeBytes(1, 3) & kUns;

// 1 in each byte whose class is ink (not red), 0 elsewhere.
uint64_t Tintas8(uint64_t w) {
  return w & (w >> 1) & kUns;
}

// Each byte's flag moved to the byte after it, or before it, in memory order.
uint64_t UmByteAdiante(uint64_t m) {
  return std::endian::native == std::endian::little ? m << 8 : m >> 8;
}
uint64_t UmByteAtras(uint64_t m) {
  return std::endian::native == std::endian::little ? m >> 8 : m << 8;
}

// Bits a … b of a word, each clamped to 0 … 63.
uint64_t Faixa(int32_t a, int32_t b) {
  a = std::max(a, 0);
  b = std::min(b, 63);
  return (~uint64_t{0} >> (63 - b)) & (~uint64_t{0} << a);
}

// For each column x of a crop, how many rows a column scan from the top (or from the bottom)
// crosses before the first row whose red span [primeira, ultima] leaves x out, where the row
// scans have painted x green; `altura` when there is none. The spans' running maximum of
// `primeira` and minimum of `ultima` move one way only, so each side is one pass over rows and
// columns together.
void LinhasAteSairDoVao(const std::vector<int32_t>& primeira, const std::vector<int32_t>& ultima,
                        bool deCima, std::vector<int32_t>& saida) {
  const int32_t altura = int32_t(primeira.size());
  const int32_t largura = int32_t(saida.size());
  auto linha = [&](int32_t r) { return size_t(deCima ? r : altura - 1 - r); };
  int32_t r = 0;
  int32_t maior = -1;  // the largest `primeira` of the rows before r
  for (int32_t x = 0; x < largura; ++x) {
    while (r < altura && std::max(maior, primeira[linha(r)]) <= x) {
      maior = std::max(maior, primeira[linha(r)]);
      ++r;
    }
    saida[size_t(x)] = r;
  }
  r = 0;
  int32_t menor = largura;  // the smallest `ultima` of the rows before r
  for (int32_t x = largura - 1; x >= 0; --x) {
    while (r < altura && std::min(menor, ultima[linha(r)]) >= x) {
      menor = std::min(menor, ultima[linha(r)]);
      ++r;
    }
    saida[size_t(x)] = std::min(saida[size_t(x)], r);
  }
}

}  // namespace

QuadroClasses::QuadroClasses(int32_t largura, int32_t altura)
    : QuadroClasses(NaoPreenchido(largura, altura)) {
  if (!Vazio()) {
    std::memset(pixels_.get(), Classe::Branco, size_t(largura_) * size_t(altura_));
  }
}

QuadroClasses QuadroClasses::NaoPreenchido(int32_t largura, int32_t altura) {
  QuadroClasses quadro;
  quadro.largura_ = largura;
  quadro.altura_ = altura;
  if (!quadro.Vazio()) {
    // Left unset: the pixels are written by the caller, not zeroed twice.
    const size_t bytes = size_t(largura) * size_t(altura);
    const size_t pagina = size_t{2} << 20;
    // A step down a column moves a whole row: on 4 KiB pages nearly every step of the trace and
    // of the erasing of a large picture misses the address cache, on 2 MiB pages hardly any
    // does. A small picture keeps its plain allocation, not rounded up to whole such pages.
    const bool grande = bytes >= 8 * pagina;
    const size_t alocados = grande ? (bytes + pagina - 1) / pagina * pagina : bytes;
    void* p = grande ? std::aligned_alloc(pagina, alocados) : std::malloc(alocados);
    if (!p) {
      throw std::bad_alloc();
    }
#ifdef __linux__
    if (grande) {
      madvise(p, alocados, MADV_HUGEPAGE);
    }
#endif
    quadro.pixels_.reset(static_cast<uint8_t*>(p));
  }
  return quadro;
}

void QuadroClasses::Devolver::operator()(uint8_t* p) const {
  std::free(p);
}

QuadroClasses& QuadroClasses::operator=(QuadroClasses&& outro) noexcept {
  pixels_ = std::move(outro.pixels_);
  largura_ = std::exchange(outro.largura_, 0);
  altura_ = std::exchange(outro.altura_, 0);
  return *this;
}

void QuadroClasses::Liberar() {
  pixels_.reset();
  largura_ = 0;
  altura_ = 0;
}

MapaDeTinta::MapaDeTinta(const QuadroClasses& quadro) {
  const int32_t largura = quadro.Largura();
  const int32_t palavras = (largura + 7) / 8;
  palavras1_ = (size_t(palavras) + 63) / 64;
  palavras2_ = (palavras1_ + 63) / 64;
  nivel1_.assign(palavras1_ * size_t(quadro.Altura()), 0);
  nivel2_.assign(palavras2_ * size_t(quadro.Altura()), 0);
  for (int32_t y = 0; y < quadro.Altura(); ++y) {
    const uint8_t* linha = quadro.Linha(y);
    uint64_t* n1 = nivel1_.data() + size_t(y) * palavras1_;
    uint64_t* n2 = nivel2_.data() + size_t(y) * palavras2_;
    for (int32_t k = 0; k < palavras; ++k) {
      if (CarregarPalavra(linha + 8 * k, std::min(8, largura - 8 * k)) != 0) {
        n1[k / 64] |= uint64_t{1} << (k % 64);
        n2[k / 4096] |= uint64_t{1} << (k / 64 % 64);
      }
    }
  }
}

template <class Visitar>
void MapaDeTinta::ParaCadaPalavra(int32_t y, int32_t k0, int32_t k1, Visitar visitar) const {
  const uint64_t* n1 = nivel1_.data() + size_t(y) * palavras1_;
  const uint64_t* n2 = nivel2_.data() + size_t(y) * palavras2_;
  const int32_t j0 = k0 / 64;
  const int32_t j1 = k1 / 64;
  for (int32_t i = j0 / 64; i <= j1 / 64; ++i) {
    // Copies of the bits: `visitar` may unmark the word it is given.
    for (uint64_t bits2 = n2[i] & Faixa(j0 - 64 * i, j1 - 64 * i); bits2 != 0; bits2 &= bits2 - 1) {
      const int32_t j = 64 * i + std::countr_zero(bits2);
      for (uint64_t bits1 = n1[j] & Faixa(k0 - 64 * j, k1 - 64 * j); bits1 != 0;
           bits1 &= bits1 - 1) {
        visitar(64 * j + std::countr_zero(bits1));
      }
    }
  }
}

void MapaDeTinta::Desmarcar(int32_t y, int32_t k) {
  uint64_t& bits1 = nivel1_[size_t(y) * palavras1_ + size_t(k / 64)];
  bits1 &= ~(uint64_t{1} << (k % 64));
  if (bits1 == 0) {
    nivel2_[size_t(y) * palavras2_ + size_t(k / 4096)] &= ~(uint64_t{1} << (k / 64 % 64));
  }
}

// The box's area first, then the share of the box that the scans reached taken off it, in that
// order of operations.
double TOlhoDeLombo::CalcularArea(int32_t Altura, int32_t Largura, int64_t Alcancados,
                                  int32_t Resolucao) {
  const double caixa = PixelsParaCm(Altura, Resolucao) * PixelsParaCm(Largura, Resolucao);
  const double parcela = double(Alcancados) * 100.0 / (double(Altura) * double(Largura));
  return TruncarCasas(4, (100.0 - parcela) / 100.0 * caixa);
}

TProcessaOlhoDeLombro::TProcessaOlhoDeLombro(const std::string& Arquivo, Progresso* Progresso,
                                             const OpcoesMedicao& Opcoes)
    : FProgresso(Progresso) {
  Validar(Opcoes);
  int32_t resolucaoDoArquivo = 0;
  MascaraFundo vermelhos;  // the automatic rule's exactly red pixels
  ContadorCinza histograma;
  // The file's colours are reduced to their classes as its rows arrive; only the classes stay.
  // The automatic rule keeps each row's grey bytes in their place instead, until the threshold
  // is known.
  PercorrerLinhasImagem(
      Arquivo,
      [&](const InfoImagem& imagem) {
        resolucaoDoArquivo = LerResolucao(imagem);
        FAvisos = imagem.Avisos;
        FResolucaoInformada = Opcoes.Dpi > 0;
        FResolucao = FResolucaoInformada ? Opcoes.Dpi : resolucaoDoArquivo;
        FAltura = imagem.Altura;
        FBitmap = QuadroClasses::NaoPreenchido(imagem.Largura, imagem.Altura);
        FTintaPorLinha.assign(size_t(imagem.Altura), 0);
        if (Opcoes.Fundo == RegraFundo::Automatico) {
          vermelhos = MascaraFundo(imagem.Largura, imagem.Altura);
        }
      },
      [&](const LinhaBmp& linha) {
        uint8_t* destino = FBitmap.Linha(linha.y);
        const int32_t largura = FBitmap.Largura();
        switch (Opcoes.Fundo) {
          case RegraFundo::Exato:
            FTintaPorLinha[size_t(linha.y)] = ClassificarLinha(linha, destino, largura);
            break;
          case RegraFundo::Limiar:
            FTintaPorLinha[size_t(linha.y)] =
                ClassificarLinhaPorLimiar(linha, destino, largura, Opcoes.Limiar);
            break;
          case RegraFundo::Automatico:
            GuardarCinzaDaLinha(linha, destino, largura, vermelhos.Linha(linha.y));
            histograma.Contar(destino, largura);
            break;
        }
      });
  FArquivo = Arquivo;
  const int64_t pixels = int64_t(FBitmap.Largura()) * FAltura;
  int64_t tinta = 0;
  for (int32_t t : FTintaPorLinha) {
    tinta += t;
  }
  // Under the exact rule, before the margin: a picture without white has no paper at all.
  const bool nenhumBranco = Opcoes.Fundo == RegraFundo::Exato && pixels > 0 && tinta == pixels;
  if (Opcoes.Fundo == RegraFundo::Automatico) {
    FLimiarFundo = LimiarOtsu(histograma.Histograma());
    for (int32_t y = 0; y < FAltura; ++y) {
      ClassificarCinza(FBitmap.Linha(y), FBitmap.Largura(), FLimiarFundo, vermelhos.Linha(y));
    }
  }
  if (Opcoes.Fundo != RegraFundo::Exato || Opcoes.Margem > 0 || Opcoes.AreaMinima > 0) {
    AplicarMargemEFiltro(Opcoes.Margem, Opcoes.AreaMinima);
  }
  for (std::string& aviso : AvisosDaImagem(Opcoes, resolucaoDoArquivo, nenhumBranco)) {
    FAvisos.push_back(std::move(aviso));
  }
  if (FProgresso) {
    FProgresso->SetPosition(FProgresso->Min());
    FProgresso->SetMax((FAltura / 10) * 2);
  }
}

void TProcessaOlhoDeLombro::AplicarMargemEFiltro(int32_t Margem, double AreaMinima) {
  const int32_t largura = FBitmap.Largura();
  for (int32_t y = 0; y < FAltura && Margem > 0; ++y) {
    uint8_t* linha = FBitmap.Linha(y);
    if (y < Margem || y >= FAltura - Margem) {
      std::memset(linha, Classe::Branco, size_t(largura));
    } else {
      const int32_t lado = std::min(Margem, largura);
      std::memset(linha, Classe::Branco, size_t(lado));
      std::memset(linha + (largura - lado), Classe::Branco, size_t(lado));
    }
  }
  if (AreaMinima > 0) {
    MascaraFundo fundo(largura, FAltura);
    for (int32_t y = 0; y < FAltura; ++y) {
      const uint8_t* linha = FBitmap.Linha(y);
      uint64_t* bits = fundo.Linha(y);
      for (int32_t x = 0; x < largura; ++x) {
        bits[size_t(x) / 64] |= uint64_t(linha[x] == Classe::Branco) << (x % 64);
      }
    }
    const ObjetosConexos objetos(fundo);
    const int64_t minimo = PixelsDaAreaMinima(AreaMinima, FResolucao);
    for (const CorridaObjeto& c : objetos.Corridas()) {
      if (objetos.Pixels()[size_t(c.Objeto)] < minimo) {
        std::memset(FBitmap.Linha(c.Y) + c.Inicio, Classe::Branco, size_t(c.Fim - c.Inicio + 1));
      }
    }
  }
  for (int32_t y = 0; y < FAltura; ++y) {
    const uint8_t* linha = FBitmap.Linha(y);
    int32_t tinta = 0;
    for (int32_t x = 0; x < largura; ++x) {
      tinta += linha[x] != Classe::Branco;
    }
    FTintaPorLinha[size_t(y)] = tinta;
  }
}

TProcessaOlhoDeLombro::~TProcessaOlhoDeLombro() = default;

void TProcessaOlhoDeLombro::Processar() {
  FMapa = MapaDeTinta(FBitmap);
  TPonto P{};
  while (LocalizarInicio(P)) {
    FContorno.clear();
    TracarContorno(P);
    if (FContorno.size() == 1) {
      // A lone speck: its box is the seed alone, all edge, which nothing reaches.
      const TLimites L{P.X, P.Y, P.X, P.Y};
      ApagarPixel(P);
      FRegioes.regioes_.emplace_back(L, AreaDaRegiao(L, 0));
    } else if (!FContorno.empty()) {
      const TLimites L = CalcularLimites(FContorno);
      RecortarEApagarRegiao(L);
      FRegioes.regioes_.emplace_back(L, AreaDaRegiao(L, FundoAlcancado()));
    }
    FContorno.clear();
  }
  // The picture is all white now and nothing reads it again.
  FBitmap.Liberar();
  FMapa = MapaDeTinta();
  FBordas = Bordas();
  std::vector<TPonto>().swap(FContorno);
  std::vector<int32_t>().swap(FTintaPorLinha);
}

// Everything before the previous seed is white by now (each turn erases a box holding its seed
// and no step turns white into ink), so the search resumes there: same seeds, and the same
// progress positions, since they never go back.
bool TProcessaOlhoDeLombro::LocalizarInicio(TPonto& P) {
  const int32_t altura = FAltura;
  const int32_t largura = FBitmap.Largura();
  for (int32_t y = FInicioBusca.Y; y < altura; ++y) {
    if (FProgresso) {
      FProgresso->ProcessarMensagens();
      const int32_t alvo = altura / 10 + y / 10;
      FProgresso->SetPosition(std::max(FProgresso->Position(), alvo));
    }
    if (FBitmap.Vazio() || FTintaPorLinha[size_t(y)] == 0) {
      continue;
    }
    const int32_t x0 = y == FInicioBusca.Y ? FInicioBusca.X : 0;
    const int32_t x = x0 + PrimeiraTinta(FBitmap.Linha(y) + x0, largura - x0);
    if (x < largura) {
      P = {x, y};
      FInicioBusca = P;
      return true;
    }
  }
  return false;
}

bool TProcessaOlhoDeLombro::TocaFundo(TPonto P) const {
  const int32_t largura = FBitmap.Largura();
  const int32_t altura = FBitmap.Altura();
  if (P.X > 0 && P.Y > 0 && P.X < largura - 1 && P.Y < altura - 1) {
    // Off the picture's outer frame all eight neighbours exist: no bounds tests. The trace asks
    // this of nearly every pixel it takes.
    const uint8_t* p = FBitmap.Linha(P.Y) + P.X;
    const ptrdiff_t w = largura;
    return p[-w] == Classe::Branco || p[1 - w] == Classe::Branco || p[1] == Classe::Branco ||
           p[w + 1] == Classe::Branco || p[w] == Classe::Branco || p[w - 1] == Classe::Branco ||
           p[-1] == Classe::Branco || p[-w - 1] == Classe::Branco;
  }
  for (int k = 0; k < 8; ++k) {
    const int32_t x = P.X + kDxFundo[k];
    const int32_t y = P.Y + kDyFundo[k];
    if (x >= 0 && y >= 0 && x < largura && y < altura && FBitmap(x, y) == Classe::Branco) {
      return true;
    }
  }
  return false;
}

bool TProcessaOlhoDeLombro::Elegivel(TPonto Q) const {
  return Q.X >= 0 && Q.Y >= 0 && Q.X < FBitmap.Largura() && Q.Y < FBitmap.Altura() &&
         FBitmap(Q.X, Q.Y) == Classe::Tinta && TocaFundo(Q);
}

// The pixels of FContorno past `servidos` are the work list: each taken pixel is appended once
// and served once, so the trace needs no call depth and no second list.
void TProcessaOlhoDeLombro::TracarContorno(TPonto P) {
  const int32_t largura = FBitmap.Largura();
  const int32_t altura = FBitmap.Altura();
  const ptrdiff_t w = largura;
  auto Tomar = [this](TPonto Q) {
    FContorno.push_back(Q);
    FBitmap(Q.X, Q.Y) = Classe::Vermelho;
  };
  Tomar(P);
  for (size_t servidos = FContorno.size() - 1; servidos < FContorno.size(); ++servidos) {
    const TPonto C = FContorno[servidos];
    if (C.X > 1 && C.Y > 1 && C.X + 5 < largura && C.Y < altura - 2) {
      // Two pixels or more off the picture's frame (and room for a word to the right): the 5 × 5
      // square around C, read as one word per row from column C.X − 2, tells all eight
      // neighbours' eligibility at once. Taking a neighbour turns no pixel white, so it changes
      // no other neighbour's eligibility, and nearly every pixel of an outline is served here.
      const uint8_t* canto = FBitmap.Linha(C.Y - 2) + C.X - 2;
      uint64_t fundoPerto[5];  // per row, the pixels with white among columns x − 1 … x + 1
      for (int r = 0; r < 5; ++r) {
        const uint64_t brancos = Brancos8(Carregar8(canto + r * w));
        fundoPerto[r] = brancos | UmByteAdiante(brancos) | UmByteAtras(brancos);
      }
      for (int r = 0; r < 3; ++r) {
        const uint64_t tocaFundo = fundoPerto[r] | fundoPerto[r + 1] | fundoPerto[r + 2];
        uint64_t elegiveis =
            Tintas8(Carregar8(canto + (r + 1) * w)) & tocaFundo & kVizinhosNaPalavra;
        for (; elegiveis != 0; elegiveis &= elegiveis - 1) {
          const int32_t i = ByteDoBit(std::countr_zero(elegiveis));
          Tomar({C.X - 2 + i, C.Y - 1 + r});
        }
      }
      continue;
    }
    for (int k = 0; k < 8; ++k) {
      const TPonto Q{C.X + kDxTraco[k], C.Y + kDyTraco[k]};
      if (Elegivel(Q)) {
        Tomar(Q);
      }
    }
  }
}

TLimites TProcessaOlhoDeLombro::CalcularLimites(const std::vector<TPonto>& Pontos) {
  TLimites L{Pontos[0].X, Pontos[0].Y, Pontos[0].X, Pontos[0].Y};
  for (const TPonto& p : Pontos) {
    L.Esquerda = std::min(L.Esquerda, p.X);
    L.Direita = std::max(L.Direita, p.X);
    L.Topo = std::min(L.Topo, p.Y);
    L.Base = std::max(L.Base, p.Y);
  }
  return L;
}

// The crop and the erasing of the box share one pass: the region needs only where the box's red
// pixels are, so the box may turn white before the region is made. The pass visits only the words
// of the box that still hold ink: a box may enclose, all white by now, the boxes of many regions
// before it, and reading them again would make a sheet of nested outlines cost the sum of their
// boxes' areas. Each row's count of ink loses the pixels erased from it, so the seed search skips
// the rows that are white by now.
void TProcessaOlhoDeLombro::RecortarEApagarRegiao(const TLimites& Limites) {
  const int32_t altura = Limites.Base - Limites.Topo + 1;
  const int32_t largura = Limites.Direita - Limites.Esquerda + 1;
  FBordas.primeiraNaLinha.assign(size_t(altura), largura);
  FBordas.ultimaNaLinha.assign(size_t(altura), -1);
  FBordas.primeiraNaColuna.assign(size_t(largura), altura);
  FBordas.ultimaNaColuna.assign(size_t(largura), -1);
  const int32_t larguraQuadro = FBitmap.Largura();
  for (int32_t y = Limites.Topo; y <= Limites.Base; ++y) {
    uint8_t* linha = FBitmap.Linha(y);
    const size_t yc = size_t(y - Limites.Topo);
    int32_t apagados = 0;
    FMapa.ParaCadaPalavra(y, Limites.Esquerda / 8, Limites.Direita / 8, [&](int32_t k) {
      const int32_t x0 = 8 * k;
      const int32_t n = std::min(8, larguraQuadro - x0);
      const int32_t i0 = std::max(Limites.Esquerda - x0, 0);
      const int32_t i1 = std::min(Limites.Direita - x0, n - 1);
      const uint64_t caixa = i0 == 0 && i1 == 7 ? ~uint64_t{0} : MascaraDeBytes(i0, i1);
      const uint64_t palavra = CarregarPalavra(linha + x0, n);
      const uint64_t dentro = palavra & caixa;
      apagados += int32_t(Somar8(~Brancos8(dentro) & kUns));
      for (uint64_t vermelhos = Vermelhos8(dentro); vermelhos != 0; vermelhos &= vermelhos - 1) {
        const int32_t x = x0 + ByteDoBit(std::countr_zero(vermelhos)) - Limites.Esquerda;
        FBordas.primeiraNaLinha[yc] = std::min(FBordas.primeiraNaLinha[yc], x);
        FBordas.ultimaNaLinha[yc] = std::max(FBordas.ultimaNaLinha[yc], x);
        FBordas.primeiraNaColuna[size_t(x)] =
            std::min(FBordas.primeiraNaColuna[size_t(x)], int32_t(yc));
        FBordas.ultimaNaColuna[size_t(x)] = int32_t(yc);
      }
      GravarPalavra(linha + x0, n, palavra & ~caixa);
      if ((palavra & ~caixa) == 0) {
        FMapa.Desmarcar(y, k);
      }
    });
    FTintaPorLinha[size_t(y)] -= apagados;
  }
}

void TProcessaOlhoDeLombro::ApagarPixel(TPonto P) {
  FBitmap(P.X, P.Y) = Classe::Branco;
  --FTintaPorLinha[size_t(P.Y)];
  const int32_t x0 = P.X / 8 * 8;
  if (CarregarPalavra(FBitmap.Linha(P.Y) + x0, std::min(8, FBitmap.Largura() - x0)) == 0) {
    FMapa.Desmarcar(P.Y, P.X / 8);
  }
}

// The four straight scans of the crop in FBordas, counted without walking it. Every row and every
// column of a box holds a red pixel (the traced edge is connected and the box is its bounding
// box). The row scans reach, in each row, the pixels before its first red one and after its last.
// A column scan from the top then crosses white until the column's first red pixel or the first
// row whose red span leaves the column out, which a row scan painted; from the bottom likewise,
// and it never meets what the scan from the top painted, which lies above the first red pixel.
int64_t TProcessaOlhoDeLombro::FundoAlcancado() {
  const int32_t altura = int32_t(FBordas.primeiraNaLinha.size());
  const int32_t largura = int32_t(FBordas.primeiraNaColuna.size());
  int64_t alcancados = 0;
  for (int32_t y = 0; y < altura; ++y) {
    alcancados +=
        FBordas.primeiraNaLinha[size_t(y)] + (largura - 1 - FBordas.ultimaNaLinha[size_t(y)]);
  }
  std::vector<int32_t>& linhas = FBordas.linhasAteSair;
  linhas.resize(size_t(largura));
  LinhasAteSairDoVao(FBordas.primeiraNaLinha, FBordas.ultimaNaLinha, true, linhas);
  for (int32_t x = 0; x < largura; ++x) {
    alcancados += std::min(linhas[size_t(x)], FBordas.primeiraNaColuna[size_t(x)]);
  }
  LinhasAteSairDoVao(FBordas.primeiraNaLinha, FBordas.ultimaNaLinha, false, linhas);
  for (int32_t x = 0; x < largura; ++x) {
    alcancados += std::min(linhas[size_t(x)], altura - 1 - FBordas.ultimaNaColuna[size_t(x)]);
  }
  return alcancados;
}

// A sheet of specks gives the same box size and count over and over, and the cut to four decimals
// costs more than the rest of a one-pixel region: the previous region's area is reused.
double TProcessaOlhoDeLombro::AreaDaRegiao(const TLimites& Limites, int64_t Alcancados) {
  const int32_t altura = Limites.Base - Limites.Topo + 1;
  const int32_t largura = Limites.Direita - Limites.Esquerda + 1;
  if (altura != FUltimaArea.altura || largura != FUltimaArea.largura ||
      Alcancados != FUltimaArea.alcancados) {
    FUltimaArea = {altura, largura, Alcancados,
                   TOlhoDeLombo::CalcularArea(altura, largura, Alcancados, FResolucao)};
  }
  return FUltimaArea.area;
}

const std::string& TProcessaOlhoDeLombro::GetArquivo() const {
  return FArquivo;
}

int32_t TProcessaOlhoDeLombro::GetResolucao() const {
  return FResolucao;
}

int32_t TProcessaOlhoDeLombro::GetNumeroRegioes() const {
  int32_t contadas = 0;
  for (const TOlhoDeLombo& regiao : FRegioes.regioes_) {
    contadas += regiao.FArea >= 1.0 ? 1 : 0;
  }
  return contadas;
}

double TProcessaOlhoDeLombro::GetAreaTotal() const {
  double total = 0.0;
  for (const TOlhoDeLombo& regiao : FRegioes.regioes_) {
    if (regiao.FArea >= 1.0) {
      total += regiao.FArea;
    }
  }
  return total;
}

double TProcessaOlhoDeLombro::GetAreaRegiao(int32_t N) const {
  int32_t contadas = 0;
  for (const TOlhoDeLombo& regiao : FRegioes.regioes_) {
    if (regiao.FArea >= 1.0 && ++contadas == N) {
      return regiao.FArea;
    }
  }
  return 0.0;
}

}  // namespace velmo
