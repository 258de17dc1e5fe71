#pragma once
// The batch core of velmo-medir: builds the image list from files and folders, measures the list
// with several threads while keeping list order, and writes the results as the summary text or
// as CSV. Everything the tool prints comes from here; the tool itself only reads its options.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "listaimagens.h"
#include "medicao.h"
#include "objetos.h"
#include "opcoes.h"
#include "resumo.h"

namespace velmo {

// One image of a batch: the figures of its measurement, or why it was skipped. Only the figures
// are kept, so the memory of a batch does not grow with what a measurement object holds.
struct TImagemLote {
  std::string Caminho;
  TFigurasImagem Figuras;           // when measured
  std::vector<std::string> Avisos;  // the measurement's warnings (TMedicao::Avisos)
  std::string Motivo;               // why it was skipped, without the path; empty when measured
  TObjetosImagem Objetos;           // per-object figures, when the batch asked for them

  bool Medida() const { return Figuras.AreaFoliar || Figuras.OlhoDeLombo; }
};

// A line velmo-medir prints on standard error about `Caminho`: "velmo-medir: CAMINHO: TEXTO",
// the path as NomeParaTerminal shows it.
std::string LinhaDeAviso(const std::string& Caminho, const std::string& Texto);

// `Nome` safe to print on a terminal: control characters (C0, DEL and the C1 range) and bytes
// that are not UTF-8 are written as escapes ("\n", "\t", "\r", else "\x1b"), so a file name
// cannot move the cursor, clear the screen or break a line. Other text is left as it is.
std::string NomeParaTerminal(const std::string& Nome);

// True when `Caminho` is the same file (device and inode, so links and other spellings count) as
// one of `Imagens`; false when it does not exist.
bool EhUmaDasImagens(const std::string& Caminho, const std::vector<std::string>& Imagens);

// The list of `Caminhos` by the selection page's rules: a folder adds its BMP entries (see
// BuscarImagensNaPasta with `Formatos`), anything else is added as the path given; repeats go in
// once. A folder that cannot be read adds nothing and leaves its LinhaDeAviso, with the reason, in
// `Avisos`. Trailing "/" of a folder argument are dropped first ("fotos/" lists "fotos/a.bmp"),
// except for the root itself.
std::vector<std::string> MontarListaLote(const std::vector<std::string>& Caminhos,
                                         std::vector<std::string>& Avisos,
                                         FormatosDaPasta Formatos = FormatosDaPasta::SoBmp);

// Measures each of `Imagens` through MedirImagem with `Metodo` (1, 2 or 3) and `Opcoes`, up to
// `Tarefas` images at once, and returns one entry per image in list order, whatever `Tarefas` is.
// An image that cannot be measured gets the error's reason (ErroVelmo::Motivo). With `ComObjetos`
// each measured image gets its per-object figures too (MedirObjetosImagem). Throws
// std::invalid_argument for another method code.
std::vector<TImagemLote> MedirLote(const std::vector<std::string>& Imagens, uint8_t Metodo,
                                   unsigned Tarefas, const OpcoesMedicao& Opcoes = {},
                                   bool ComObjetos = false);

// The lines velmo-medir prints on standard error about the measured images, in list order: for a
// skipped image why it was skipped, for a measured one each of its warnings, as LinhaDeAviso.
std::vector<std::string> AvisosDoLote(const std::vector<TImagemLote>& Itens);

// The summary text of the measured images (TResumo, with the options of the run), without a final
// line break; file names as NomeParaTerminal shows them.
std::string ResumoDoLote(const std::vector<TImagemLote>& Itens, uint8_t Metodo,
                         double AreaAmostrada, const FormatoNumero& Formato,
                         const OpcoesMedicao& Opcoes = {});

// CSV (RFC 4180, lines ended by CR LF) of the measured images, with a header line. Methods 1 and
// 2: one row per image (path, resolution, total, ignored, corrected and covered areas); method 3:
// one row per counted region (path, resolution, region number from 1, area). Values have four
// decimals with `Decimal` and no grouping; fields are separated by ";" when `Decimal` is a comma,
// by "," otherwise, and quoted when they hold the separator, a quote or a control character.
std::string CsvDoLote(const std::vector<TImagemLote>& Itens, uint8_t Metodo,
                      const std::string& Decimal);

// CSV of the objects of each image, with the same rules as CsvDoLote, objects numbered from 1 in
// each image. Methods 1 and 2: path, object, area, perimeter, length, width and holes; method 3:
// path, region, area, width and height of its box.
std::string CsvDeObjetos(const std::vector<TObjetosImagem>& Imagens, uint8_t Metodo,
                         const std::string& Decimal);

// Writes `Conteudo` to `Caminho` through a temporary file in the same folder renamed over it, so
// a reader never sees half a file and an existing file is replaced whole or not at all. Throws
// ErroArquivo, quoting the path.
void GravarArquivoAtomico(const std::string& Caminho, std::string_view Conteudo);

}  // namespace velmo
