// velmo-medir: the figures and the summary text of the window's result page, from the command
// line. This file only reads the options and hands the work to the engine's batch core.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "erros.h"
#include "lote.h"
#include "opcoes.h"
#include "sobreposicao.h"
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

// Why the overlays of `Lista` cannot go to `Pasta`, or empty: one would replace an input, or two
// inputs would share one overlay.
std::string ConflitoDeSobreposicao(const std::vector<std::string>& Lista,
                                   const std::string& Pasta) {
  namespace fs = std::filesystem;
  std::map<fs::path, std::string> entradas;
  for (const std::string& caminho : Lista) {
    std::error_code erro;
    entradas[fs::weakly_canonical(caminho, erro)] = caminho;
  }
  std::map<fs::path, std::string> saidas;
  for (const std::string& caminho : Lista) {
    const std::string saida = velmo::CaminhoDaSobreposicao(Pasta, caminho);
    std::error_code erro;
    const fs::path real = fs::weakly_canonical(saida, erro);
    if (const auto e = entradas.find(real); e != entradas.end()) {
      return "a sobreposição de \"" + caminho + "\" substituiria a imagem \"" + e->second + "\"";
    }
    if (const auto s = saidas.find(real); s != saidas.end()) {
      return "\"" + s->second + "\" e \"" + caminho + "\" teriam a mesma sobreposição \"" + saida +
             "\"";
    }
    saidas[real] = caminho;
  }
  return {};
}

// Draws and writes the overlay of each measured image, up to `Tarefas` at once; returns the
// lines about those that could not be written, in list order.
std::vector<std::string> GravarSobreposicoes(const std::vector<velmo::TImagemLote>& Itens,
                                             const velmo::Opcoes& Op,
                                             const velmo::FormatoNumero& Formato) {
  std::vector<std::string> falhas(Itens.size());
  std::atomic<size_t> proximo{0};
  auto trabalhar = [&] {
    for (size_t i = proximo++; i < Itens.size(); i = proximo++) {
      if (!Itens[i].Medida()) {
        continue;
      }
      const std::string& caminho = Itens[i].Caminho;
      try {
        const velmo::TSobreposicao s =
            velmo::DesenharSobreposicao(caminho, Op.Metodo, Op.Medicao, Formato);
        velmo::GravarPng(velmo::CaminhoDaSobreposicao(*Op.Sobreposicao, caminho), s.Imagem);
      } catch (const velmo::ErroVelmo& e) {
        falhas[i] = velmo::LinhaDeAviso(caminho, e.Motivo());
      } catch (const std::exception& e) {
        falhas[i] = velmo::LinhaDeAviso(caminho, e.what());
      }
    }
  };
  std::vector<std::jthread> threads;
  for (size_t t = 1; t < std::min<size_t>(Op.Tarefas, Itens.size()); ++t) {
    threads.emplace_back(trabalhar);
  }
  trabalhar();
  threads.clear();
  std::erase(falhas, std::string());
  return falhas;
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
    // Held back while the temporary file exists but the handler does not know its name yet: a
    // signal in between would leave the file behind.
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGINT);
    sigaddset(&sinais, SIGTERM);
    sigprocmask(SIG_BLOCK, &sinais, nullptr);
    try {
      arquivoCsv = std::make_unique<ArquivoSubstituto>(*op.Csv);
    } catch (const ErroArquivo&) {
      sigprocmask(SIG_UNBLOCK, &sinais, nullptr);
      std::cerr << "velmo-medir: não foi possível criar o arquivo CSV \""
                << NomeParaTerminal(*op.Csv) << "\".\n";
      return kErroDeUso;
    }
    temporarioCsv = arquivoCsv->Temporario();
    sigprocmask(SIG_UNBLOCK, &sinais, nullptr);
  }

  if (op.Sobreposicao) {
    std::error_code erro;
    std::filesystem::create_directories(*op.Sobreposicao, erro);
    if (!std::filesystem::is_directory(*op.Sobreposicao, erro)) {
      std::cerr << "velmo-medir: não foi possível criar a pasta \"" << *op.Sobreposicao << "\".\n";
      return kErroDeUso;
    }
    if (const std::string conflito = ConflitoDeSobreposicao(lista, *op.Sobreposicao);
        !conflito.empty()) {
      std::cerr << "velmo-medir: " << conflito << "; escolha outra pasta.\n";
      return kErroDeUso;
    }
  }
  const std::vector<TImagemLote> itens =
      MedirLote(lista, op.Metodo, op.Tarefas, op.Medicao, op.Objetos.has_value());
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

  // The CSV file, when one was asked for: written whole and renamed over the target.
  const auto GravarCsv = [&] {
    if (!arquivoCsv) {
      return true;
    }
    try {
      arquivoCsv->Escrever(CsvDoLote(itens, op.Metodo, formato.decimal));
      arquivoCsv->Concluir();
      return true;
    } catch (const ErroArquivo&) {
      std::cerr << "velmo-medir: não foi possível gravar o arquivo CSV \""
                << NomeParaTerminal(*op.Csv) << "\".\n";
      return false;
    }
  };

  std::vector<TObjetosImagem> objetos;
  for (const TImagemLote& item : itens) {
    if (item.Medida()) {
      objetos.push_back(item.Objetos);
    }
  }
  const std::string csvObjetos =
      op.Objetos ? CsvDeObjetos(objetos, op.Metodo, formato.decimal) : std::string();
  if (op.Objetos == "-") {
    if (!Gravar(std::cout, csvObjetos)) {
      std::cerr << "velmo-medir: não foi possível escrever na saída padrão.\n";
      return kErroDeUso;
    }
    if (!GravarCsv()) {
      return kErroDeUso;
    }
  } else if (csvNaSaida) {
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
    if (!GravarCsv()) {
      return kErroDeUso;
    }
  }
  if (op.Objetos && op.Objetos != "-") {
    try {
      GravarArquivoAtomico(*op.Objetos, csvObjetos);
    } catch (const ErroVelmo& e) {
      std::cerr << "velmo-medir: " << e.what() << '\n';
      return kErroDeUso;
    }
  }
  if (op.Sobreposicao) {
    const std::vector<std::string> falhas = GravarSobreposicoes(itens, op, formato);
    for (const std::string& falha : falhas) {
      std::cerr << falha << '\n';
    }
    if (!falhas.empty()) {
      return kErroDeUso;
    }
  }
  return algumaIgnorada ? kAlgumaIgnorada : kTudoMedido;
}
