#include "OlhoDeLombo.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "bmp.h"
#include "cmdContagem.h"
#include "componentes.h"
#include "erros.h"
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
// - the trace takes a set of pixels that does not depend on the order it finds them in, so it
//   works on 64 pixels of a row at once.

namespace velmo {

namespace {

// The bits of word k of a row `largura` pixels wide that are pixels of the picture.
uint64_t Validos(int32_t largura, int32_t k) {
  const int32_t n = largura - 64 * k;
  return n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
}

// Bits a … b of a word, each clamped to 0 … 63.
uint64_t Faixa(int32_t a, int32_t b) {
  a = std::max(a, 0);
  b = std::min(b, 63);
  return (~uint64_t{0} >> (63 - b)) & (~uint64_t{0} << a);
}

// How many bits of a word are set, without the library call a population count costs on a plain
// x86-64 build.
int32_t ContarBits(uint64_t v) {
  v -= (v >> 1) & 0x5555555555555555;
  v = (v & 0x3333333333333333) + ((v >> 2) & 0x3333333333333333);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0F;
  return int32_t((v * 0x0101010101010101) >> 56);
}

// Whether any of the `n` bytes from p on is 255.
bool AlgumByteFF(const uint8_t* p, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t v;
    std::memcpy(&v, p + i, 8);
    if (Tem0xFF(v)) {
      return true;
    }
  }
  for (; i < n; ++i) {
    if (p[i] == 0xFF) {
      return true;
    }
  }
  return false;
}

// Which of the pixels `candidatos` (bits of the `n`, 1 to 64, pixels of a row from column x0 on)
// are exactly red. A few candidates, the ink of an outline on paper, are tested one by one; many
// are tested all at once, without branches, unless no byte of the word could be the red of one.
uint64_t VermelhosDaPalavra(const LinhaBmp& linha, int32_t x0, int32_t n, uint64_t candidatos) {
  uint64_t bits = 0;
  if (const uint8_t* p = linha.bgr) {
    p += 3 * size_t(x0);
    if (ContarBits(candidatos) <= 8) {
      for (uint64_t c = candidatos; c != 0; c &= c - 1) {
        const uint8_t* q = p + 3 * size_t(std::countr_zero(c));
        bits |= uint64_t((q[0] | q[1] | (q[2] ^ 0xFF)) == 0) << std::countr_zero(c);
      }
      return bits;
    }
    if (!AlgumByteFF(p, 3 * size_t(n))) {
      return 0;  // a red pixel has a red byte of 255: dark ink is refused 8 bytes at a time
    }
    for (int32_t i = 0; i < n; ++i, p += 3) {
      bits |= uint64_t((p[0] | p[1] | (p[2] ^ 0xFF)) == 0) << i;
    }
  } else {
    const uint32_t* cores = linha.cores + x0;
    for (int32_t i = 0; i < n; ++i) {
      bits |= uint64_t(cores[i] == clRed) << i;
    }
  }
  return bits & candidatos;
}

// Row `destino` of the planes from a row's background mask: every pixel that is not background
// is not white, and red when it is exactly red. Returns how many pixels are not white.
int32_t ClassificarLinha(const LinhaBmp& linha, const uint64_t* fundo, uint64_t* destino,
                         int32_t largura) {
  int32_t tinta = 0;
  for (int32_t k = 0; 64 * k < largura; ++k) {
    const uint64_t naoBrancos = ~fundo[k] & Validos(largura, k);
    destino[2 * k] = naoBrancos;
    destino[2 * k + 1] =
        naoBrancos ? VermelhosDaPalavra(linha, 64 * k, std::min(64, largura - 64 * k), naoBrancos)
                   : 0;
    tinta += ContarBits(naoBrancos);
  }
  return tinta;
}

// Column x of a row's word pair is white again in both planes, for x in [inicio, fim).
void ApagarColunas(uint64_t* linha, int32_t inicio, int32_t fim) {
  for (int32_t k = inicio / 64; 64 * k < fim; ++k) {
    const uint64_t bits = Faixa(inicio - 64 * k, fim - 1 - 64 * k);
    linha[2 * k] &= ~bits;
    linha[2 * k + 1] &= ~bits;
  }
}

// `semente` grown both ways along the runs of `permitidos` that hold its bits (semente lies within
// permitidos), by doubling steps: six each way reach across the whole word. The check that there
// is anything to grow into is kept apart, inline, since most steps of an outline stop there.
[[gnu::noinline]] uint64_t EstenderPorDobras(uint64_t semente, uint64_t permitidos) {
  uint64_t acima = semente, pa = permitidos;
  uint64_t abaixo = semente, pb = permitidos;
  for (int passo = 1; passo < 64; passo *= 2) {
    acima |= pa & (acima << passo);
    pa &= pa << passo;
    abaixo |= pb & (abaixo >> passo);
    pb &= pb >> passo;
  }
  return acima | abaixo;
}

inline uint64_t EstenderNaLinha(uint64_t semente, uint64_t permitidos) {
  if (((semente << 1 | semente >> 1) & permitidos & ~semente) == 0) {
    return semente;  // nothing to grow into: most steps of an outline
  }
  return EstenderPorDobras(semente, permitidos);
}

}  // namespace

QuadroClasses::QuadroClasses(int32_t largura, int32_t altura)
    : largura_(largura), altura_(altura), palavras_((largura + 63) / 64) {
  if (Vazio()) {
    return;
  }
  const size_t bytes = Passo() * size_t(altura) * sizeof(uint64_t);
  const size_t pagina = size_t{2} << 20;
  // A step down a column moves a whole row: on 4 KiB pages nearly every step of the trace and of
  // the erasing of a large picture misses the address cache, on 2 MiB pages hardly any does. A
  // small picture keeps its plain allocation, not rounded up to whole such pages.
  const bool grande = bytes >= 2 * pagina;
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
  std::memset(p, 0, bytes);
  pixels_.reset(static_cast<uint64_t*>(p));
}

void QuadroClasses::Devolver::operator()(uint64_t* p) const {
  std::free(p);
}

QuadroClasses& QuadroClasses::operator=(QuadroClasses&& outro) noexcept {
  pixels_ = std::move(outro.pixels_);
  largura_ = std::exchange(outro.largura_, 0);
  altura_ = std::exchange(outro.altura_, 0);
  palavras_ = std::exchange(outro.palavras_, 0);
  return *this;
}

void QuadroClasses::Liberar() {
  pixels_.reset();
  largura_ = 0;
  altura_ = 0;
  palavras_ = 0;
}

MapaDeTinta::MapaDeTinta(const QuadroClasses& quadro) {
  if (quadro.Vazio()) {
    return;  // no rows to read: a picture 0 pixels wide has no memory at all
  }
  const int32_t palavras = quadro.Palavras();
  palavras1_ = (size_t(palavras) + 63) / 64;
  palavras2_ = (palavras1_ + 63) / 64;
  nivel1_.assign(palavras1_ * size_t(quadro.Altura()), 0);
  nivel2_.assign(palavras2_ * size_t(quadro.Altura()), 0);
  for (int32_t y = 0; y < quadro.Altura(); ++y) {
    const uint64_t* linha = quadro.Linha(y);
    uint64_t* n1 = nivel1_.data() + size_t(y) * palavras1_;
    uint64_t* n2 = nivel2_.data() + size_t(y) * palavras2_;
    for (int32_t k = 0; k < palavras; ++k) {
      if (linha[2 * k] != 0) {
        n1[k / 64] |= uint64_t{1} << (k % 64);
        n2[k / 4096] |= uint64_t{1} << (k / 64 % 64);
      }
    }
  }
}
template <class Visitar>
void MapaDeTinta::ParaCadaPalavra(int32_t y, int32_t k0, int32_t k1, Visitar visitar) const {
  const uint64_t* n1 = nivel1_.data() + size_t(y) * palavras1_;
  const int32_t j0 = k0 / 64;
  const int32_t j1 = k1 / 64;
  // Copies of the bits: `visitar` may unmark the word it is given.
  auto palavrasDe = [&](int32_t j) {
    for (uint64_t bits1 = n1[j] & Faixa(k0 - 64 * j, k1 - 64 * j); bits1 != 0; bits1 &= bits1 - 1) {
      visitar(64 * j + std::countr_zero(bits1));
    }
  };
  if (j0 == j1) {
    // Words within one group of 64, as most boxes' rows are: one word of marks.
    palavrasDe(j0);
    return;
  }
  if (j1 - j0 < 64) {
    // A row of a few thousand pixels has a few words at this level: the second is no shortcut.
    for (int32_t j = j0; j <= j1; ++j) {
      palavrasDe(j);
    }
    return;
  }
  const uint64_t* n2 = nivel2_.data() + size_t(y) * palavras2_;
  for (int32_t i = j0 / 64; i <= j1 / 64; ++i) {
    for (uint64_t bits2 = n2[i] & Faixa(j0 - 64 * i, j1 - 64 * i); bits2 != 0; bits2 &= bits2 - 1) {
      palavrasDe(64 * i + std::countr_zero(bits2));
    }
  }
}

int32_t MapaDeTinta::PrimeiraTinta(const QuadroClasses& quadro, int32_t y, int32_t x0) const {
  const uint64_t* n1 = nivel1_.data() + size_t(y) * palavras1_;
  const uint64_t* linha = quadro.Linha(y);
  int32_t j = x0 / 4096;
  uint64_t marcadas = n1[j] & (~uint64_t{0} << (x0 / 64 % 64));
  for (;;) {
    while (marcadas == 0) {
      if (size_t(++j) == palavras1_) {
        return -1;
      }
      marcadas = n1[j];
    }
    const int32_t k = 64 * j + std::countr_zero(marcadas);
    // A marked word holds ink, but the first one may hold it only before x0.
    const uint64_t tinta = linha[2 * k] & (k == x0 / 64 ? ~uint64_t{0} << (x0 % 64) : ~uint64_t{0});
    if (tinta != 0) {
      return 64 * k + std::countr_zero(tinta);
    }
    marcadas &= marcadas - 1;
  }
}

void MapaDeTinta::Desmarcar(int32_t y, int32_t k) {
  uint64_t& bits1 = nivel1_[size_t(y) * palavras1_ + size_t(k / 64)];
  bits1 &= ~(uint64_t{1} << (k % 64));
  if (bits1 == 0) {
    nivel2_[size_t(y) * palavras2_ + size_t(k / 4096)] &= ~(uint64_t{1} << (k / 64 % 64));
  }
}

static_assert(std::is_trivially_destructible_v<TOlhoDeLombo>,
              "the blocks of regions are given back without destroying what they hold");

void RegioesDoLombo::Acrescentar(const TLimites& Limites, double Area) {
  if (tamanho_ == Inicio(blocos_.size())) {
    const size_t bytes = (kPrimeiro << blocos_.size()) * sizeof(TOlhoDeLombo);
    std::unique_ptr<std::byte[], Devolver> bloco(static_cast<std::byte*>(std::malloc(bytes)));
    if (!bloco) {
      throw std::bad_alloc();
    }
    blocos_.push_back(std::move(bloco));
  }
  new (blocos_.back().get() + (tamanho_ - Inicio(blocos_.size() - 1)) * sizeof(TOlhoDeLombo))
      TOlhoDeLombo(Limites, Area);
  ++tamanho_;
}

void RegioesDoLombo::Devolver::operator()(std::byte* p) const {
  std::free(p);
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
  ContadorCinza histograma;
  std::vector<uint8_t> cinza;   // the automatic rule's grey bytes, until the threshold is known
  std::vector<uint64_t> fundo;  // the background mask of the row at hand
  int64_t tinta = 0;            // pixels that are not background, before the margin
  // The file's colours are reduced to the two planes as its rows arrive. The automatic rule keeps
  // each row's grey bytes and marks every red pixel, until the threshold is known.
  PercorrerLinhasImagem(
      Arquivo,
      [&](const InfoImagem& imagem) {
        ConferirRegraAutomatica(Arquivo, Opcoes, imagem.Largura, imagem.Altura);
        resolucaoDoArquivo = LerResolucao(imagem);
        FAvisos = imagem.Avisos;
        FResolucaoInformada = Opcoes.Dpi > 0;
        FResolucao = FResolucaoInformada ? Opcoes.Dpi : resolucaoDoArquivo;
        FAltura = imagem.Altura;
        FBitmap = QuadroClasses(imagem.Largura, imagem.Altura);
        fundo.assign(PalavrasDaLinha(imagem.Largura), 0);
        if (Opcoes.Fundo == RegraFundo::Automatico) {
          cinza.resize(size_t(imagem.Largura) * size_t(imagem.Altura));
        }
      },
      [&](const LinhaBmp& linha) {
        if (FBitmap.Vazio()) {
          return;
        }
        const int32_t largura = FBitmap.Largura();
        uint64_t* destino = FBitmap.Linha(linha.y);
        FundoDaLinha(linha, largura, Opcoes, histograma, cinza.data(), fundo.data());
        if (Opcoes.Fundo != RegraFundo::Automatico) {
          tinta += ClassificarLinha(linha, fundo.data(), destino, largura);
          return;
        }
        for (int32_t k = 0; 64 * k < largura; ++k) {
          const int32_t n = std::min(64, largura - 64 * k);
          destino[2 * k + 1] = VermelhosDaPalavra(linha, 64 * k, n, Validos(n, 0));
        }
      });
  FArquivo = Arquivo;
  const int32_t largura = FBitmap.Largura();
  // Under the exact rule, before the margin: a picture without white has no paper at all.
  const int64_t pixels = int64_t(largura) * FAltura;
  const bool nenhumBranco = Opcoes.Fundo == RegraFundo::Exato && pixels > 0 && tinta == pixels;
  if (Opcoes.Fundo == RegraFundo::Automatico) {
    FLimiarFundo = LimiarOtsu(histograma.Histograma());
    for (int32_t y = 0; y < FAltura && !FBitmap.Vazio(); ++y) {
      MascaraAcimaDoLimiarCinza(cinza.data() + size_t(y) * size_t(largura), largura, FLimiarFundo,
                                fundo.data());
      uint64_t* linha = FBitmap.Linha(y);
      for (int32_t k = 0; 64 * k < largura; ++k) {
        linha[2 * k] = ~fundo[size_t(k)] & Validos(largura, k);
        linha[2 * k + 1] &= linha[2 * k];
      }
    }
  }
  AplicarMargemEFiltro(Opcoes.Margem, Opcoes.AreaMinima);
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
  if (FBitmap.Vazio()) {
    return;
  }
  for (int32_t y = 0; y < FAltura && Margem > 0; ++y) {
    uint64_t* linha = FBitmap.Linha(y);
    if (y < Margem || y >= FAltura - Margem) {
      ApagarColunas(linha, 0, largura);
    } else {
      const int32_t lado = std::min(Margem, largura);
      ApagarColunas(linha, 0, lado);
      ApagarColunas(linha, largura - lado, largura);
    }
  }
  if (AreaMinima > 0) {
    MascaraFundo fundo(largura, FAltura);
    for (int32_t y = 0; y < FAltura; ++y) {
      const uint64_t* linha = FBitmap.Linha(y);
      uint64_t* bits = fundo.Linha(y);
      for (int32_t k = 0; 64 * k < largura; ++k) {
        bits[k] = ~linha[2 * k] & Validos(largura, k);
      }
    }
    const ObjetosConexos objetos(fundo);
    const int64_t minimo = PixelsDaAreaMinima(AreaMinima, FResolucao);
    for (const CorridaObjeto& c : objetos.Corridas()) {
      if (objetos.Pixels()[size_t(c.Objeto)] < minimo) {
        ApagarColunas(FBitmap.Linha(c.Y), c.Inicio, c.Fim + 1);
      }
    }
  }
}

TProcessaOlhoDeLombro::~TProcessaOlhoDeLombro() = default;

void TProcessaOlhoDeLombro::Processar() {
  FMapa = MapaDeTinta(FBitmap);
  const size_t quadro =
      size_t(FBitmap.Altura()) * (2 * size_t(FBitmap.Palavras()) + 2) * sizeof(uint64_t);
  const size_t ocupado = quadro + FMapa.Bytes();
  FMaximoRegioes = (FMemoriaMaxima > ocupado ? FMemoriaMaxima - ocupado : 0) / sizeof(TOlhoDeLombo);
  try {
    Segmentar();
  } catch (...) {
    Liberar();
    FRegioes = RegioesDoLombo();
    throw;
  }
  Liberar();
}

// The picture is all white after Segmentar, or given up after a failure: nothing reads it again.
void TProcessaOlhoDeLombro::Liberar() {
  FBitmap.Liberar();
  FMapa = MapaDeTinta();
  FBordas = Bordas();
  std::vector<Trecho>().swap(FPendentes);
}

void TProcessaOlhoDeLombro::Segmentar() {
  TPonto P{};
  while (LocalizarInicio(P)) {
    if (const uint64_t pontos = PontosIsolados(P); pontos != 0) {
      ApagarPontos(P.Y, P.X / 64, pontos);
      continue;
    }
    TracarContorno(P);
    if (!FVarios) {
      ApagarPontos(P.Y, P.X / 64, uint64_t{1} << (P.X % 64));
    } else {
      RecortarEApagarRegiao(FCaixa);
      AcrescentarRegiao(FCaixa, AreaDaRegiao(FCaixa, FundoAlcancado()));
    }
  }
}

void TProcessaOlhoDeLombro::AcrescentarRegiao(const TLimites& Limites, double Area) {
  if (FRegioes.size() >= FMaximoRegioes) {
    const std::string motivo = "regiões demais para medir: mais de " +
                               std::to_string(FMaximoRegioes) + " não cabem na memória";
    throw ErroMedicao("O arquivo \"" + FArquivo + "\" tem " + motivo + ".", "tem " + motivo);
  }
  FRegioes.Acrescentar(Limites, Area);
}

// A pixel without ink among its eight neighbours is traced alone whatever surrounds it. A sheet of
// specks is made of such seeds, so the seeds of P's word from P on are taken together, up to the
// first that needs a trace. Everything before a seed is white, so for a later pixel of the word the
// pixels before it are too when its turn comes, and the others it looks at do not change. Only the
// pixels away from the ends of the word are answered here, where one word of each row holds all
// their neighbours; elsewhere the trace decides.
uint64_t TProcessaOlhoDeLombro::PontosIsolados(TPonto P) const {
  const int32_t k = P.X / 64;
  auto tinta = [&](int32_t y) -> uint64_t {
    if (y < 0 || y >= FAltura) {
      return 0;
    }
    const uint64_t* par = FBitmap.Linha(y) + 2 * size_t(k);
    return par[0] & ~par[1];
  };
  const uint64_t acimaEAbaixo = tinta(P.Y - 1) | tinta(P.Y + 1);
  const uint64_t comVizinhos = acimaEAbaixo | acimaEAbaixo << 1 | acimaEAbaixo >> 1 |
                               tinta(P.Y) >> 1 | (uint64_t{1} | uint64_t{1} << 63);
  // Every pixel that is not white is a seed, red ones too.
  const uint64_t sementes = FBitmap.Linha(P.Y)[2 * size_t(k)] & ~uint64_t{0} << (P.X % 64);
  // The seeds before the first that needs a trace (all of them when none does).
  const uint64_t antesDoTraco = (sementes & comVizinhos & ~((sementes & comVizinhos) - 1)) - 1;
  return sementes & ~comVizinhos & antesDoTraco;
}

// Everything before the previous seed is white by now (each turn erases a box holding its seed
// and no step turns white into ink), so the search resumes there: same seeds, and the same
// progress positions, since they never go back.
bool TProcessaOlhoDeLombro::LocalizarInicio(TPonto& P) {
  const int32_t altura = FAltura;
  for (int32_t y = FInicioBusca.Y; y < altura; ++y) {
    if (FProgresso) {
      FProgresso->ProcessarMensagens();
      const int32_t alvo = altura / 10 + y / 10;
      FProgresso->SetPosition(std::max(FProgresso->Position(), alvo));
    }
    if (FBitmap.Vazio()) {
      continue;
    }
    const int32_t x0 = y == FInicioBusca.Y ? FInicioBusca.X : 0;
    const int32_t x = FMapa.PrimeiraTinta(FBitmap, y, x0);
    if (x >= 0) {
      P = {x, y};
      FInicioBusca = P;
      return true;
    }
  }
  return false;
}

// The pending pieces are the work list: each pixel is taken once, with the others of its word
// and row it is joined to, and each piece is looked around once, so the trace needs no call depth.
// Looking around a piece reads, per row above, at and below it, one word of ink and, only when
// that word holds ink beside the piece, the white of the three rows around it.
void TProcessaOlhoDeLombro::TracarContorno(TPonto P) {
  const int32_t altura = FBitmap.Altura();
  const int32_t palavras = FBitmap.Palavras();
  const size_t passo = 2 * size_t(palavras) + 2;
  uint64_t* const base = FBitmap.Linha(0);
  const uint64_t ultimos = Validos(FBitmap.Largura(), palavras - 1);
  constexpr uint64_t kPontas = uint64_t{1} | uint64_t{1} << 63;
  auto par = [base, passo](int32_t y, int32_t k) {
    return base + size_t(y) * passo + 2 * size_t(k);
  };
  // The pixels of word k that are white in row y − 1, y or y + 1; none outside the picture.
  auto brancosNaColuna = [=](int32_t y, int32_t k) -> uint64_t {
    if (k < 0 || k >= palavras) {
      return 0;
    }
    const uint64_t* p = par(y, k);
    uint64_t naoBrancos = p[0];
    if (y > 0) {
      naoBrancos &= *(p - passo);
    }
    if (y + 1 < altura) {
      naoBrancos &= p[passo];
    }
    return ~naoBrancos & (k == palavras - 1 ? ultimos : ~uint64_t{0});
  };
  // Of the ink `tinta` of word k of row y, whose column of three rows has the white `b`, the
  // pixels that the trace takes from `alvo`: those with white among their eight neighbours, with
  // the pixels of the word joined to them along the row that have it too. White at the left or
  // right of the word's end pixels lies in the next words, which are read only when an end pixel
  // could be taken.
  auto tomaveis = [=](int32_t y, int32_t k, uint64_t tinta, uint64_t b, uint64_t alvo) {
    uint64_t elegiveis = tinta & (b | b << 1 | b >> 1);
    uint64_t novos = (elegiveis & alvo) != 0 ? EstenderNaLinha(elegiveis & alvo, elegiveis) : 0;
    if ((tinta & ~elegiveis & kPontas & (alvo | novos << 1 | novos >> 1)) != 0) {
      elegiveis |= tinta & (brancosNaColuna(y, k - 1) >> 63 | brancosNaColuna(y, k + 1) << 63);
      novos = (elegiveis & alvo) != 0 ? EstenderNaLinha(elegiveis & alvo, elegiveis) : 0;
    }
    return novos;
  };
  // The box and whether more than one pixel was taken live in locals while the trace runs.
  TLimites caixa{P.X, P.Y, P.X, P.Y};
  bool varios = false;
  // The box grows to rows y0 to y1 and to the columns of `bits` in word k.
  auto ampliarCaixa = [&](int32_t y0, int32_t y1, int32_t k, uint64_t bits) {
    caixa.Topo = std::min(caixa.Topo, y0);
    caixa.Base = std::max(caixa.Base, y1);
    caixa.Esquerda = std::min(caixa.Esquerda, 64 * k + std::countr_zero(bits));
    caixa.Direita = std::max(caixa.Direita, 64 * k + 63 - std::countl_zero(bits));
  };
  auto tomar = [&](int32_t y, int32_t k, uint64_t bits) {
    par(y, k)[1] |= bits;
    ampliarCaixa(y, y, k, bits);
  };
  // Takes those of `candidatos` in word k of row y that are ink touching white, with the pixels
  // of the word joined to them along the row that are too, and leaves them to be looked around.
  auto visitar = [&](int32_t y, int32_t k, uint64_t candidatos) {
    const uint64_t* p = par(y, k);
    const uint64_t tinta = p[0] & ~p[1];
    if ((tinta & candidatos) == 0) {
      return;
    }
    const uint64_t novos = tomaveis(y, k, tinta, brancosNaColuna(y, k), candidatos);
    if (novos != 0) {
      tomar(y, k, novos);
      varios = true;
      FPendentes.push_back({y, k, novos});
    }
  };
  // The neighbours of `bits` (of word k of row y) that lie in the words beside, in the three rows.
  auto visitarPalavrasAoLado = [&](int32_t y, int32_t k, uint64_t bits) {
    const bool esquerda = (bits & 1) != 0 && k > 0;
    const bool direita = (bits >> 63) != 0 && k + 1 < palavras;
    if (!esquerda && !direita) {
      return;
    }
    for (int32_t r = std::max(y - 1, 0); r <= std::min(y + 1, altura - 1); ++r) {
      if (esquerda) {
        visitar(r, k - 1, uint64_t{1} << 63);
      }
      if (direita) {
        visitar(r, k + 1, 1);
      }
    }
  };
  // From the taken pixels `bits` of word k of row y, row after row in direction `passoY`, while
  // each row has pixels next to those of the row before: an outline along a column is followed
  // in a loop whose rows do not wait on one another's reads, not through the pending list. Each
  // row's pixels are taken with those joined to them along the row; the row just left is looked
  // at only where the new pixels reach beyond the old ones, since the rest of it was seen when
  // the old ones were taken. The loop keeps what it needs in locals, and adds its rows and
  // columns to the box once, at the end.
  auto seguirColuna = [&](int32_t y, int32_t k, uint64_t bits, int32_t passoY) {
    const uint64_t validos = k == palavras - 1 ? ultimos : ~uint64_t{0};
    uint64_t* const coluna = par(0, k);
    const size_t salto = passo;
    const int32_t linhas = altura;
    // Rows outside the picture count as all ink for the white around a row.
    auto naoBrancos = [=](int32_t r) {
      return r >= 0 && r < linhas ? coluna[size_t(r) * salto] : ~uint64_t{0};
    };
    // The first plane of the row left, of the row at hand and of the next: the plane does not
    // change while a region is traced, so each row is read once.
    uint64_t antes = naoBrancos(y);
    uint64_t aqui = naoBrancos(y + passoY);
    uint64_t anteriores = bits;
    uint64_t colunas = 0;  // every pixel the loop took, by column
    int32_t ultima = y;    // the last row it took pixels in
    for (int32_t r = y + passoY; r >= 0 && r < linhas; r += passoY) {
      const uint64_t depois = naoBrancos(r + passoY);
      uint64_t* const p = coluna + size_t(r) * salto;
      const uint64_t tinta = aqui & ~p[1];
      const uint64_t perto = anteriores | anteriores << 1 | anteriores >> 1;
      if ((tinta & perto) == 0) {
        break;
      }
      const uint64_t novos = tomaveis(r, k, tinta, ~(antes & aqui & depois) & validos, perto);
      if (novos == 0) {
        break;
      }
      p[1] |= novos;
      colunas |= novos;
      ultima = r;
      if (const uint64_t aoLado = (novos | novos << 1 | novos >> 1) & ~perto; aoLado != 0) {
        visitar(r - passoY, k, aoLado);
      }
      if ((novos & kPontas) != 0) {
        visitarPalavrasAoLado(r, k, novos);
      }
      anteriores = novos;
      antes = aqui;
      aqui = depois;
    }
    if (colunas != 0) {
      varios = true;
      ampliarCaixa(std::min(y, ultima), std::max(y, ultima), k, colunas);
    }
  };
  FPendentes.clear();
  const int32_t k = P.X / 64;
  const uint64_t semente = uint64_t{1} << (P.X % 64);
  tomar(P.Y, k, semente);
  FPendentes.push_back({P.Y, k, semente});
  // The seed is taken alone, not with the pixels joined to it along its row.
  if (const uint64_t aoLado = semente << 1 | semente >> 1; aoLado != 0) {
    visitar(P.Y, k, aoLado);
  }
  while (!FPendentes.empty()) {
    const Trecho t = FPendentes.back();
    FPendentes.pop_back();
    visitarPalavrasAoLado(t.y, t.k, t.bits);
    seguirColuna(t.y, t.k, t.bits, 1);
    seguirColuna(t.y, t.k, t.bits, -1);
  }
  FCaixa = caixa;
  FVarios = varios;
}

// The crop and the erasing of the box share one pass: the region needs only where the box's red
// pixels are, so the box may turn white before the region is made. The pass visits only the words
// of the box that still hold ink: a box may enclose, all white by now, the boxes of many regions
// before it, and reading them again would make a sheet of nested outlines cost the sum of their
// boxes' areas. The ink map loses the words that turn white, so the seed search skips them. The
// visit of a word is inlined into the loop over rows: the box of an outline along a column has one
// word a row to visit, and a call a row cost as much as the visit.
[[gnu::flatten]] void TProcessaOlhoDeLombro::RecortarEApagarRegiao(const TLimites& Limites) {
  const int32_t altura = Limites.Base - Limites.Topo + 1;
  const int32_t largura = Limites.Direita - Limites.Esquerda + 1;
  FBordas.primeiraNaLinha.resize(size_t(altura));
  FBordas.ultimaNaLinha.resize(size_t(altura));
  FBordas.primeiraNaColuna.assign(size_t(largura), altura);
  FBordas.ultimaNaColuna.assign(size_t(largura), -1);
  int32_t* const primeiraNaColuna = FBordas.primeiraNaColuna.data();
  int32_t* const ultimaNaColuna = FBordas.ultimaNaColuna.data();
  // The box's columns in its first and last word; the words between lie wholly inside it.
  const int32_t kPrimeira = Limites.Esquerda / 64, kUltima = Limites.Direita / 64;
  const uint64_t naPrimeira = ~uint64_t{0} << (Limites.Esquerda % 64);
  const uint64_t naUltima = ~uint64_t{0} >> (63 - Limites.Direita % 64);
  for (int32_t y = Limites.Topo; y <= Limites.Base; ++y) {
    uint64_t* const linha = FBitmap.Linha(y);
    const int32_t yc = y - Limites.Topo;
    int32_t primeira = largura, ultima = -1;  // the row's red span, in box columns
    auto visitar = [&](int32_t k) {
      const int32_t inicio = 64 * k - Limites.Esquerda;  // the word's first column in the box
      const uint64_t caixa =
          (k == kPrimeira ? naPrimeira : ~uint64_t{0}) & (k == kUltima ? naUltima : ~uint64_t{0});
      uint64_t& naoBrancos = linha[2 * k];
      uint64_t& vermelhos = linha[2 * k + 1];
      const uint64_t v = vermelhos & caixa;
      if (v != 0 && (v & (v - 1)) == 0) {
        // One red pixel, as in most rows of an outline along a column.
        const int32_t x = inicio + std::countr_zero(v);
        primeira = std::min(primeira, x);
        ultima = x;
        primeiraNaColuna[x] = std::min(primeiraNaColuna[x], yc);
        ultimaNaColuna[x] = yc;
      } else if (v != 0) {
        primeira = std::min(primeira, inicio + std::countr_zero(v));
        ultima = inicio + 63 - std::countl_zero(v);
        // Run by run: a stroke along the row is a plain loop over its columns. The rows come from
        // the top, so a column's first red row is the first one to reach it.
        for (uint64_t resto = v; resto != 0;) {
          const int32_t a = std::countr_zero(resto);
          const int32_t n = std::countr_one(resto >> a);
          resto &= n + a >= 64 ? 0 : ~uint64_t{0} << (a + n);
          for (int32_t x = inicio + a; x < inicio + a + n; ++x) {
            primeiraNaColuna[x] = std::min(primeiraNaColuna[x], yc);
            ultimaNaColuna[x] = yc;
          }
        }
      }
      naoBrancos &= ~caixa;
      vermelhos &= ~caixa;
      if (naoBrancos == 0) {
        FMapa.Desmarcar(y, k);
      }
    };
    FMapa.ParaCadaPalavra(y, kPrimeira, kUltima, visitar);
    FBordas.primeiraNaLinha[size_t(yc)] = primeira;
    FBordas.ultimaNaLinha[size_t(yc)] = ultima;
  }
}

void TProcessaOlhoDeLombro::ApagarPontos(int32_t y, int32_t k, uint64_t pontos) {
  uint64_t* par = FBitmap.Linha(y) + 2 * size_t(k);
  par[0] &= ~pontos;
  par[1] &= ~pontos;
  if (par[0] == 0) {
    FMapa.Desmarcar(y, k);
  }
  // Each is a region whose box is itself, all edge, which nothing reaches.
  for (; pontos != 0; pontos &= pontos - 1) {
    const int32_t x = 64 * k + std::countr_zero(pontos);
    const TLimites L{x, y, x, y};
    AcrescentarRegiao(L, AreaDaRegiao(L, 0));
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
  const int32_t* primeiraNaLinha = FBordas.primeiraNaLinha.data();
  const int32_t* ultimaNaLinha = FBordas.ultimaNaLinha.data();
  const int32_t* primeiraNaColuna = FBordas.primeiraNaColuna.data();
  const int32_t* ultimaNaColuna = FBordas.ultimaNaColuna.data();
  int64_t alcancados = 0;
  int32_t maiorPrimeira = 0, menorUltima = largura - 1;
  for (int32_t y = 0; y < altura; ++y) {
    alcancados += primeiraNaLinha[y] + (largura - 1 - ultimaNaLinha[y]);
    maiorPrimeira = std::max(maiorPrimeira, primeiraNaLinha[y]);
    menorUltima = std::min(menorUltima, ultimaNaLinha[y]);
  }
  // For each column, the first row counted from the top (or the bottom) whose span starts after
  // it, and the first whose span ends before it, or `altura`: step functions of the column,
  // filled a step at a time. The filling ends at the last (first) column any span starts after
  // (ends before): an outline along the box's side leaves nothing to look for.
  FBordas.linhasAteSair.resize(2 * size_t(largura));
  int32_t* const iniciaDepois = FBordas.linhasAteSair.data();
  int32_t* const terminaAntes = iniciaDepois + largura;
  auto preencher = [&](auto linha) {
    int32_t x = 0;  // columns before x are filled
    for (int32_t r = 0; r < altura && x < maiorPrimeira; ++r) {
      const int32_t p = primeiraNaLinha[linha(r)];
      if (p > x) {
        std::fill(iniciaDepois + x, iniciaDepois + p, r);
        x = p;
      }
    }
    std::fill(iniciaDepois + x, iniciaDepois + largura, altura);
    x = largura - 1;  // columns after x are filled
    for (int32_t r = 0; r < altura && x > menorUltima; ++r) {
      const int32_t u = ultimaNaLinha[linha(r)];
      if (u < x) {
        std::fill(terminaAntes + u + 1, terminaAntes + x + 1, r);
        x = u;
      }
    }
    std::fill(terminaAntes, terminaAntes + x + 1, altura);
  };
  int64_t colunas = 0;
  preencher([](int32_t r) { return r; });
  for (int32_t x = 0; x < largura; ++x) {
    colunas += std::min(std::min(iniciaDepois[x], terminaAntes[x]), primeiraNaColuna[x]);
  }
  preencher([altura](int32_t r) { return altura - 1 - r; });
  for (int32_t x = 0; x < largura; ++x) {
    colunas += std::min(std::min(iniciaDepois[x], terminaAntes[x]), altura - 1 - ultimaNaColuna[x]);
  }
  return alcancados + colunas;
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
  for (const TOlhoDeLombo* regiao : FRegioes) {
    contadas += regiao->FArea >= 1.0 ? 1 : 0;
  }
  return contadas;
}

double TProcessaOlhoDeLombro::GetAreaTotal() const {
  double total = 0.0;
  for (const TOlhoDeLombo* regiao : FRegioes) {
    if (regiao->FArea >= 1.0) {
      total += regiao->FArea;
    }
  }
  return total;
}

double TProcessaOlhoDeLombro::GetAreaRegiao(int32_t N) const {
  int32_t contadas = 0;
  for (const TOlhoDeLombo* regiao : FRegioes) {
    if (regiao->FArea >= 1.0 && ++contadas == N) {
      return regiao->FArea;
    }
  }
  return 0.0;
}

}  // namespace velmo
