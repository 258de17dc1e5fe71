#pragma once
// The picture of what was measured: the scan dimmed, counted pixels tinted green, filled gaps
// yellow, pixels removed by the minimum area red, the margin hatched, each object or region
// outlined and numbered at its centre, and a legend strip under it with the file's name, the
// method, the options and the totals.

#include <cstdint>
#include <string>

#include "letreiro.h"
#include "medicao.h"
#include "objetos.h"
#include "opcoes.h"
#include "resumo.h"

namespace velmo {

// Colours of the tints, 0xRRGGBB, mixed half and half with the dimmed pixel.
inline constexpr uint32_t kCorContado = 0x00C000;
inline constexpr uint32_t kCorPreenchido = 0xFFD800;
inline constexpr uint32_t kCorRemovido = 0xE00000;
inline constexpr uint32_t kCorContorno = 0x0050FF;

struct TSobreposicao {
  ImagemRgb Imagem;  // the picture's rows first, then the legend's
  TObjetosImagem Objetos;
  int32_t AlturaDaImagem = 0;  // rows of the picture itself
};

// Measures `Arquivo` by `Metodo` under `Opcoes` (MedirImagem and MedirObjetosImagem) and draws
// its overlay; numbers in the legend use `Formato`. Throws the measurement's errors.
TSobreposicao DesenharSobreposicao(const std::string& Arquivo, uint8_t Metodo,
                                   const OpcoesMedicao& Opcoes, const FormatoNumero& Formato);

// The overlay's file for `Entrada` in `Pasta`: the input's name without its extension, then
// ".medida.png".
std::string CaminhoDaSobreposicao(const std::string& Pasta, const std::string& Entrada);

// Writes `Imagem` as an 8-bit RGB PNG with fast compression, atomically (GravarArquivoAtomico).
// Throws ErroArquivo.
void GravarPng(const std::string& Caminho, const ImagemRgb& Imagem);

}  // namespace velmo
