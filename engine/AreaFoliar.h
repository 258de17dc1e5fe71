#pragma once
// Leaf-area measurement of one scan: every pixel that is not exactly white is leaf; white runs of
// 1 to 20 pixels between leaf pixels of a row count as leaf too (the corrected area). The options
// may widen what is background (white): pixels above a grey threshold, a frame at the edges, and
// objects below a minimum area, removed before the gaps are filled.
// All the work happens in the constructor; the object keeps its figures, not the picture.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "opcoes.h"
#include "progresso.h"

namespace velmo {

struct LinhaBmp;
struct InfoImagem;

class TAreaFoliar {
 public:
  // Loads and measures `Arquivo`. Throws the loader's errors (ErroArquivo, ErroBitmapInvalido,
  // ErroBitmapNaoSuportado) and ErroMedicao for a picture of 0 rows or 0 columns.
  // `Progresso` may be null; it belongs to the caller. Throws ErroOpcao for options out of range,
  // before reading the file.
  TAreaFoliar(const std::string& Arquivo, Progresso* Progresso, const OpcoesMedicao& Opcoes = {});

  const std::string& GetArquivo() const { return FArquivo; }
  int32_t GetResolucao() const { return FResolucao; }
  // Areas in cm², cut to four decimals.
  double GetAreaTotal() const;
  double GetAreaCoberta() const;
  double GetAreaIgnorada() const;
  double GetAreaCorrigida() const;
  // The grey threshold that the automatic rule chose for this picture; -1 under the other rules.
  int32_t GetLimiarFundo() const { return FLimiarFundo; }
  // True when the resolution is the options' Dpi rather than the file's.
  bool GetResolucaoInformada() const { return FResolucaoInformada; }
  // What the user should know about this picture: the decoder's notes (a multi-page TIFF of which
  // one page was measured), then AvisosDaImagem; empty for most scans.
  const std::vector<std::string>& GetAvisos() const { return FAvisos; }

 private:
  // The pass under options that change what is background: `inicio` and `aCadaLinha` are the
  // plain pass's header and per-row steps (size, resolution, progress). Returns the filled pixels
  // and adds to `brancos` the background left after filling, to `brancosPuros` the exactly white
  // pixels under the exact rule.
  int64_t MedirComOpcoes(const std::string& Arquivo, const OpcoesMedicao& Opcoes,
                         const std::function<void(const InfoImagem&)>& inicio,
                         const std::function<void()>& aCadaLinha, int64_t& brancos,
                         int64_t& brancosPuros);
  // First pass over one row: its white gaps of 1 to 20 pixels become leaf; returns how many
  // pixels that fills and adds to `brancos` the white pixels the row keeps after filling. Rows
  // are independent, so nothing of the picture is written or kept.
  static int64_t PreencherFalhas(const LinhaBmp& linha, int32_t largura, int64_t& brancos);
  // The second pass's progress, then the three percentages. Throws ErroMedicao for a picture
  // without pixels.
  void CalcularPercentuais(int32_t largura, int32_t altura, int64_t preenchidos, int64_t brancos);

  Progresso* FProgresso;
  int32_t FResolucao = 0;
  int32_t FLimiarFundo = -1;
  bool FResolucaoInformada = false;
  std::string FArquivo;
  std::vector<std::string> FAvisos;
  double FAreaTotal = 0;
  double FPercCoberta = 0;
  double FPercIgnorada = 0;
  double FPercCorrigida = 0;
};

}  // namespace velmo
