#pragma once
// One image measured by its method: the one place that knows which class measures which method
// and how a measurement becomes its figures and its block of the summary. The window's processing
// run and the batch core (lote.h) both measure through MedirImagem; the measurement options and
// the picture formats reach the measurements through it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AreaFoliar.h"
#include "OlhoDeLombo.h"
#include "opcoes.h"
#include "progresso.h"
#include "resumo.h"

namespace velmo {

// The figures of one measured image: those of its method, the other unset.
struct TFigurasImagem {
  std::optional<TFigurasAreaFoliar> AreaFoliar;    // methods 1 and 2
  std::optional<TFigurasOlhoDeLombo> OlhoDeLombo;  // method 3
};

// Appends the image's block to `Resumo` and adds it to the totals; nothing when neither figure is
// set. Throws std::invalid_argument as TResumo::Adicionar does.
void AdicionarAoResumo(TResumo& Resumo, const TFigurasImagem& Figuras);

// One image's measurement. Exactly one object is set, the one of the method: a caller that keeps
// it (the window's report reads it) moves it out; one that needs only the figures lets it go.
struct TMedicao {
  std::unique_ptr<TAreaFoliar> AreaFoliar;             // methods 1 and 2
  std::unique_ptr<TProcessaOlhoDeLombro> OlhoDeLombo;  // method 3, processed
  TFigurasImagem Figuras;
  // What the user should know about these figures, in Portuguese and without the file's name;
  // never a reason to leave the image out. The window and velmo-medir show every one of them.
  std::vector<std::string> Avisos;
};

// Measures the image `Caminho` with the class of `Metodo` (1, 2 or 3) under `Opcoes`. `Progresso`
// may be null; it belongs to the caller and the measurement drives it as its class does.
// Throws std::invalid_argument for another method code, and the measurement's own errors
// (ErroVelmo and its kinds, std::bad_alloc) for an image that cannot be measured.
TMedicao MedirImagem(const std::string& Caminho, uint8_t Metodo, const OpcoesMedicao& Opcoes,
                     Progresso* Progresso);

// Throws std::invalid_argument, naming `Quem`, unless `Metodo` is 1, 2 or 3.
void ValidarMetodo(uint8_t Metodo, const char* Quem);

// The window's warning for a file whose preview does not load: it is then not measured.
std::string AvisoArquivoInvalido(const std::string& Caminho);

}  // namespace velmo
