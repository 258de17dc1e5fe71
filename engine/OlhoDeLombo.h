#pragma once
// Loin-eye segmentation of one scan: one region per traced outline; regions of at least 1 cm²
// count as animals. The object owns its working picture and its regions; it cannot be copied.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "limites.h"
#include "opcoes.h"
#include "progresso.h"

namespace velmo {

// A pixel position: column X from 0 at the left, row Y from 0 at the top.
struct TPonto {
  int32_t X;
  int32_t Y;
};

// An inclusive bounding box in coordinates of the working picture.
struct TLimites {
  int32_t Esquerda;
  int32_t Topo;
  int32_t Direita;
  int32_t Base;
};

// The segmentation only tells three classes of pixel apart: white (background: exactly clWhite
// under the default rule), red (exactly clRed: a traced edge pixel, or a pixel of that colour in
// the file) and ink (any other colour). So the picture is kept as two bit planes, 64 pixels a
// word: a bit for every pixel that is not white, and one for every red pixel.
// Both planes of a row are interleaved word by word (word 2k of row y holds pixels 64k to
// 64k + 63 of the first plane, word 2k + 1 those of the second), so that a step down a column
// reads one line of memory for both, and a row ends with a pair of white words that lets a read of
// 64 pixels start anywhere in it. Rows are from the top.
class QuadroClasses {
 public:
  QuadroClasses() = default;
  // A picture of `largura` × `altura` pixels, all white.
  QuadroClasses(int32_t largura, int32_t altura);
  // A moved-from picture is 0 × 0.
  QuadroClasses(QuadroClasses&& outro) noexcept { *this = std::move(outro); }
  QuadroClasses& operator=(QuadroClasses&& outro) noexcept;

  int32_t Largura() const { return largura_; }
  int32_t Altura() const { return altura_; }
  bool Vazio() const { return largura_ == 0 || altura_ == 0; }
  // Words of 64 pixels a row holds in each plane, the closing pair not counted.
  int32_t Palavras() const { return palavras_; }
  // Row y's interleaved words: 2 × Palavras() + 2 of them.
  uint64_t* Linha(int32_t y) { return pixels_.get() + size_t(y) * Passo(); }
  const uint64_t* Linha(int32_t y) const { return pixels_.get() + size_t(y) * Passo(); }
  // Gives the memory back; the picture becomes 0 × 0.
  void Liberar();

 private:
  size_t Passo() const { return 2 * size_t(palavras_) + 2; }
  struct Devolver {
    void operator()(uint64_t* p) const;
  };
  std::unique_ptr<uint64_t[], Devolver> pixels_;
  int32_t largura_ = 0;
  int32_t altura_ = 0;
  int32_t palavras_ = 0;
};

// Which 64-pixel words of each row of a picture hold a pixel that is not white, two levels deep
// (a bit per word, and a bit per 64 of those), so that the ink of a box is found in time
// proportional to that ink plus the box's height, however much white the box holds.
class MapaDeTinta {
 public:
  MapaDeTinta() = default;
  // Marks every word of `quadro` that holds a pixel that is not white.
  explicit MapaDeTinta(const QuadroClasses& quadro);

  // Calls `visitar(k)` for each marked word k of row y from word k0 to k1, left to right.
  template <class Visitar>
  void ParaCadaPalavra(int32_t y, int32_t k0, int32_t k1, Visitar visitar) const;
  // Word k of row y has turned all white.
  void Desmarcar(int32_t y, int32_t k);
  // The memory the map holds.
  size_t Bytes() const { return (nivel1_.capacity() + nivel2_.capacity()) * sizeof(uint64_t); }
  // The first pixel of row y of `quadro` (the picture the map is of) from column x0 on that is
  // not white, or -1.
  int32_t PrimeiraTinta(const QuadroClasses& quadro, int32_t y, int32_t x0) const;

 private:
  std::vector<uint64_t> nivel1_;  // a bit per word, `palavras1_` per row
  std::vector<uint64_t> nivel2_;  // a bit per word of nivel1_, `palavras2_` per row
  size_t palavras1_ = 0;
  size_t palavras2_ = 0;
};

// One region: the box of its traced edge and its area, measured by straight scans from the four
// sides of the box's crop (the red pixels of the box on white).
class TOlhoDeLombo {
 public:
  TOlhoDeLombo(const TLimites& Limites, double Area) : FArea(Area), FLimites(Limites) {}
  TOlhoDeLombo(const TOlhoDeLombo&) = delete;
  TOlhoDeLombo& operator=(const TOlhoDeLombo&) = delete;

  // The area in cm², cut to four decimals, of a box of `Altura` × `Largura` pixels of which the
  // scans reached `Alcancados` white pixels.
  static double CalcularArea(int32_t Altura, int32_t Largura, int64_t Alcancados,
                             int32_t Resolucao);

  double GetArea() const { return FArea; }                 // cm², cut to four decimals
  const TLimites& GetLimites() const { return FLimites; }  // the box in the working picture

 private:
  double FArea;
  TLimites FLimites;

  friend class TProcessaOlhoDeLombro;
};

// The regions of a picture, each read through a pointer as `regioes[i]->GetArea()`. They are
// kept in blocks that double in size and never move: a few regions take a few hundred bytes, and
// the millions of a sheet of specks a few dozen blocks.
class RegioesDoLombo {
 public:
  size_t size() const { return tamanho_; }
  bool empty() const { return tamanho_ == 0; }
  const TOlhoDeLombo* operator[](size_t i) const {
    const size_t b = Bloco(i);
    return std::launder(reinterpret_cast<const TOlhoDeLombo*>(
        blocos_[b].get() + (i - Inicio(b)) * sizeof(TOlhoDeLombo)));
  }

  // Walks the regions in order, giving a pointer to each.
  class Iterador {
   public:
    Iterador(const RegioesDoLombo* regioes, size_t i) : regioes_(regioes), i_(i) {}
    const TOlhoDeLombo* operator*() const { return (*regioes_)[i_]; }
    Iterador& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const Iterador&) const = default;

   private:
    const RegioesDoLombo* regioes_;
    size_t i_;
  };
  Iterador begin() const { return {this, 0}; }
  Iterador end() const { return {this, tamanho_}; }

 private:
  // Block b holds kPrimeiro << b regions, from index Inicio(b) on.
  static constexpr size_t kPrimeiro = 64;
  static size_t Bloco(size_t i) { return size_t(std::bit_width(i / kPrimeiro + 1)) - 1; }
  static size_t Inicio(size_t b) { return kPrimeiro * ((size_t{1} << b) - 1); }
  void Acrescentar(const TLimites& Limites, double Area);

  struct Devolver {
    void operator()(std::byte* p) const;
  };
  std::vector<std::unique_ptr<std::byte[], Devolver>> blocos_;
  size_t tamanho_ = 0;

  friend class TProcessaOlhoDeLombro;
};

class TProcessaOlhoDeLombro {
 public:
  // Loads `Arquivo` and reads its resolution; measures nothing yet. Throws the loader's errors
  // before touching `Progresso` (which may be null and belongs to the caller), then resets it:
  // position to its minimum, maximum to (height div 10) × 2. `Opcoes` decide what is background,
  // and so what is ink: pixels of the background rule and of the margin are white, and objects
  // of ink below the minimum area are whitened; exactly red pixels that are not background stay
  // red. Throws ErroOpcao for options out of range, before reading the file.
  TProcessaOlhoDeLombro(const std::string& Arquivo, Progresso* Progresso,
                        const OpcoesMedicao& Opcoes = {});
  ~TProcessaOlhoDeLombro();
  TProcessaOlhoDeLombro(const TProcessaOlhoDeLombro&) = delete;
  TProcessaOlhoDeLombro& operator=(const TProcessaOlhoDeLombro&) = delete;

  // Splits the picture into regions, in the raster order of their first ink pixel, and releases
  // the working picture. A second call finds nothing more. Throws ErroMedicao, and keeps no
  // region, when the regions would not fit in the memory the measurement may hold beside its
  // working picture (kMaiorMemoriaPorImagem in all): only a picture of millions of specks comes
  // near it.
  void Processar();
  // The memory the measurement may hold, picture and regions together, instead of
  // kMaiorMemoriaPorImagem.
  void LimitarMemoria(size_t Bytes) { FMemoriaMaxima = Bytes; }

  const std::string& GetArquivo() const;
  int32_t GetResolucao() const;
  int32_t GetNumeroRegioes() const;       // counted regions (area >= 1 cm²)
  double GetAreaTotal() const;            // sum of the counted regions' areas, cm²
  double GetAreaRegiao(int32_t N) const;  // area of the N-th counted region (from 1), or 0
  // The grey threshold that the automatic rule chose for this picture; -1 under the other rules.
  int32_t GetLimiarFundo() const { return FLimiarFundo; }
  // True when the resolution is the options' Dpi rather than the file's.
  bool GetResolucaoInformada() const { return FResolucaoInformada; }
  // What the user should know about this picture: the decoder's notes (a multi-page TIFF of which
  // one page was measured), then AvisosDaImagem; empty for most scans.
  const std::vector<std::string>& GetAvisos() const { return FAvisos; }

  // Every region found, counted or not, in the order found.
  const RegioesDoLombo& GetRegioes() const { return FRegioes; }

 private:
  // The frame of `Margem` pixels and the objects of ink below `AreaMinima` become white.
  void AplicarMargemEFiltro(int32_t Margem, double AreaMinima);
  // Processar's loop: a seed at a time, its region traced, erased and appended.
  void Segmentar();
  // Releases the working picture and what the loop keeps beside it.
  void Liberar();
  bool LocalizarInicio(TPonto& P);
  // Takes (paints red) the seed P and every ink pixel that touches white and is joined to it,
  // eight ways, through such pixels: the region's traced edge. Leaves its box in FCaixa and in
  // FVarios whether it took more than the seed.
  void TracarContorno(TPonto P);
  // The seeds of P's word, from P on, that are specks (no pixel next to them is ink, so that the
  // trace would take each alone), up to the first that is not; none when P is not one.
  uint64_t PontosIsolados(TPonto P) const;
  // Paints the box white in the working picture and keeps in FBordas where its red pixels were:
  // the crop the region is measured on.
  void RecortarEApagarRegiao(const TLimites& Limites);
  // Paints white the pixels `pontos` of word k of row y and adds each as a region of one pixel.
  void ApagarPontos(int32_t y, int32_t k, uint64_t pontos);
  // Appends a region, or throws ErroMedicao when there are FMaximoRegioes already.
  void AcrescentarRegiao(const TLimites& Limites, double Area);

  // The red pixels of the box being erased, in box coordinates: for each row its first and last
  // red column, for each column its first and last red row.
  struct Bordas {
    std::vector<int32_t> primeiraNaLinha, ultimaNaLinha, primeiraNaColuna, ultimaNaColuna;
    std::vector<int32_t> linhasAteSair;  // two per column, room for the scans' counts
  };
  // How many white pixels of the crop in FBordas the region's four straight scans reach.
  int64_t FundoAlcancado();
  double AreaDaRegiao(const TLimites& Limites, int64_t Alcancados);

  QuadroClasses FBitmap;  // the working picture; released once Processar has whitened it
  Progresso* FProgresso;
  int32_t FResolucao = 0;
  int32_t FLimiarFundo = -1;
  bool FResolucaoInformada = false;
  std::vector<std::string> FAvisos;
  std::string FArquivo;
  // Pixels the trace has taken and not yet looked around: the bits of one word of one row each.
  struct Trecho {
    int32_t y;
    int32_t k;
    uint64_t bits;
  };
  std::vector<Trecho> FPendentes;
  TLimites FCaixa{};     // the box of the pixels the last trace took
  bool FVarios = false;  // and whether they were more than the seed
  MapaDeTinta FMapa;     // FBitmap's ink by words, while Processar runs
  Bordas FBordas;        // reused from box to box
  // The previous region's box size, count of reached pixels and area.
  struct UltimaArea {
    int32_t altura = 0, largura = 0;
    int64_t alcancados = -1;
    double area = 0;
  } FUltimaArea;
  RegioesDoLombo FRegioes;
  size_t FMemoriaMaxima = kMaiorMemoriaPorImagem;
  size_t FMaximoRegioes = 0;  // what fits beside the working picture, while Processar runs

  int32_t FAltura = 0;        // the picture's height, kept after the picture is released
  TPonto FInicioBusca{0, 0};  // where the next seed search starts: the previous seed
};

}  // namespace velmo
