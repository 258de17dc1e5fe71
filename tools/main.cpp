// velmo-medir: the figures and the summary text of the window's result page, from the command
// line. This file only reads the options and hands the work to the engine's batch core.

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "erros.h"
#include "lote.h"
#include "opcoes.h"
#include "substituicao.h"

namespace {

constexpr int kTudoMedido = 0;
constexpr int kAlgumaIgnorada = 1;
constexpr int kErroDeUso = 2;

// The CSV's temporary file, removed by an interrupting signal so that the old CSV stays as it was
// and nothing is left beside it.
const char* volatile temporarioCsv = nullptr;

extern "C" void Interromper(int sinal) {
  if (const char* caminho = temporarioCsv) {
    ::unlink(caminho);
  }
  std::signal(sinal, SIG_DFL);
  std::raise(sinal);
}

bool Gravar(std::ostream& saida, const std::string& texto) {
  saida << texto;
  saida.flush();
  return bool(saida);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velmo;
  const FormatoNumero formato = FormatoDoAmbiente();
  Opcoes op;
  try {
    op = LerOpcoes(std::vector<std::string>(argv + 1, argv + argc), formato.decimal,
                   std::thread::hardware_concurrency());
  } catch (const ErroUso& e) {
    std::cerr << e.what() << "\n\n" << kUso;
    return kErroDeUso;
  }
  if (op.Ajuda) {
    std::cout << kUso;
    return kTudoMedido;
  }
  if (op.Versao) {
    std::cout << "velmo-medir " VELMO_VERSAO "\n";
    return kTudoMedido;
  }

  std::vector<std::string> avisos;
  const std::vector<std::string> lista = MontarListaLote(op.Caminhos, avisos, op.Formatos);

  // The CSV goes to a temporary file beside it, renamed over it when the run is done: a run that
  // fails or is stopped leaves an existing CSV as it was. Created before measuring, so a wrong
  // path fails at once.
  const bool csvNaSaida = op.Csv == "-";
  std::unique_ptr<ArquivoSubstituto> arquivoCsv;
  if (op.Csv && !csvNaSaida) {
    if (EhUmaDasImagens(*op.Csv, lista)) {
      std::cerr << "velmo-medir: o arquivo CSV \"" << NomeParaTerminal(*op.Csv)
                << "\" é também uma imagem de entrada\n";
      return kErroDeUso;
    }
    std::signal(SIGINT, Interromper);
    std::signal(SIGTERM, Interromper);
    try {
      arquivoCsv = std::make_unique<ArquivoSubstituto>(*op.Csv);
    } catch (const ErroArquivo&) {
      std::cerr << "velmo-medir: não foi possível criar o arquivo CSV \""
                << NomeParaTerminal(*op.Csv) << "\".\n";
      return kErroDeUso;
    }
    temporarioCsv = arquivoCsv->Temporario();
  }

  const std::vector<TImagemLote> itens = MedirLote(lista, op.Metodo, op.Tarefas, op.Medicao);
  const bool algumaIgnorada =
      !avisos.empty() || std::any_of(itens.begin(), itens.end(),
                                     [](const TImagemLote& item) { return !item.Medida(); });
  for (const std::string& aviso : AvisosDoLote(itens)) {
    avisos.push_back(aviso);
  }
  // A measured image's warnings do not make it skipped: they leave the exit status alone.
  for (const std::string& aviso : avisos) {
    std::cerr << aviso << '\n';
  }

  if (csvNaSaida) {
    if (!Gravar(std::cout, CsvDoLote(itens, op.Metodo, formato.decimal))) {
      std::cerr << "velmo-medir: não foi possível escrever na saída padrão.\n";
      return kErroDeUso;
    }
  } else {
    if (!Gravar(std::cout,
                ResumoDoLote(itens, op.Metodo, op.AreaAmostrada, formato, op.Medicao) + "\n")) {
      std::cerr << "velmo-medir: não foi possível escrever na saída padrão.\n";
      return kErroDeUso;
    }
    if (arquivoCsv) {
      try {
        arquivoCsv->Escrever(CsvDoLote(itens, op.Metodo, formato.decimal));
        arquivoCsv->Concluir();
      } catch (const ErroArquivo&) {
        std::cerr << "velmo-medir: não foi possível gravar o arquivo CSV \""
                  << NomeParaTerminal(*op.Csv) << "\".\n";
        return kErroDeUso;
      }
    }
  }
  return algumaIgnorada ? kAlgumaIgnorada : kTudoMedido;
}
