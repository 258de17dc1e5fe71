/*
 * Dispatches one measurement by method code. MedirImagem builds that method's measuring object,
 * takes its figures and warnings, and keeps the object in TMedicao for callers that want it.
 */
#include "medicao.h"

#include <stdexcept>

#include "metodo.h"

namespace velmo {

void ValidarMetodo(uint8_t Metodo, const char* Quem) {
  if (Metodo != mtAreaFoliar && Metodo != mtIndiceAreaFoliar && Metodo != mtOlhoDeLombo) {
    // std::to_string promotes the uint8_t to int, so code 7 reads "lote: método de medição
    // inválido: 7" rather than showing a raw byte.
    throw std::invalid_argument(std::string(Quem) +
                                ": método de medição inválido: " + std::to_string(Metodo));
  }
}

TMedicao MedirImagem(const std::string& Caminho, uint8_t Metodo, const OpcoesMedicao& Opcoes,
                     Progresso* Progresso) {
  ValidarMetodo(Metodo, "medição");
  TMedicao medicao;
  // Method 3 must run Processar before its figures are read. Methods 1 and 2 build the same
  // TAreaFoliar with the same arguments.
  if (Metodo == mtOlhoDeLombo) {
    medicao.OlhoDeLombo = std::make_unique<TProcessaOlhoDeLombro>(Caminho, Progresso, Opcoes);
    medicao.OlhoDeLombo->Processar();
    medicao.Figuras.OlhoDeLombo = Figuras(*medicao.OlhoDeLombo);
    medicao.Avisos = medicao.OlhoDeLombo->GetAvisos();
  } else {
    medicao.AreaFoliar = std::make_unique<TAreaFoliar>(Caminho, Progresso, Opcoes);
    medicao.Figuras.AreaFoliar = Figuras(*medicao.AreaFoliar);
    medicao.Avisos = medicao.AreaFoliar->GetAvisos();
  }
  return medicao;
}

void AdicionarAoResumo(TResumo& Resumo, const TFigurasImagem& Figuras) {
  if (Figuras.AreaFoliar) {
    Resumo.Adicionar(*Figuras.AreaFoliar);
  }
  if (Figuras.OlhoDeLombo) {
    Resumo.Adicionar(*Figuras.OlhoDeLombo);
  }
}

std::string AvisoArquivoInvalido(const std::string& Caminho) {
  return "O arquivo \"" + Caminho + "\" não é um bitmap válido e será ignorado!";
}

}  // namespace velmo
