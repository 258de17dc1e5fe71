// The image list: adding n paths to the selection (n calls of one path each, as files arrive from
// the dialog, then all of them again as repeats) for 100,000 and 1,000,000 paths, and
// velmo-medir's list of one folder of n files (MontarListaLote) for 10,000 and 100,000 files.
// Ten times the paths may cost at most fifteen times the time. (10,000 paths fit in the
// processor's cache and 100,000 do not, so that pair of the selection is printed too, for
// reference: on a loaded machine it shows the cache, not the algorithm. So is the cost of only
// copying the 100,000 and 1,000,000 paths, which grows by more than 10 on its own.)
// Usage: bench_lista OUT_DIR   (the folders are written once to OUT_DIR and reused; each case
// runs as `bench_lista --uma CASE N OUT_DIR`, which prints its processor seconds)

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "comum.h"
#include "listaimagens.h"
#include "lote.h"

namespace {

using namespace velmo;

std::vector<std::string> Caminhos(size_t n) {
  std::vector<std::string> c;
  for (size_t i = 0; i < n; ++i) {
    c.push_back("/digitalizacoes/lote/" + std::to_string((i * 7919) % n) + ".bmp");
  }
  return c;
}

// Each path added on its own, as the page does for each file chosen, then the whole list again:
// every path is then a repeat.
void Adicionar(const std::vector<std::string>& caminhos) {
  ListaDeImagens lista;
  for (const std::string& c : caminhos) {
    lista.Adicionar(c);
  }
  std::vector<std::string> vetor = lista.Soltar();
  AdicionarImagens(vetor, caminhos);
}

// The same paths copied into a new list with no test for repeats: what touching that many strings
// costs on this machine, for reference.
void Copiar(const std::vector<std::string>& caminhos) {
  std::vector<std::string> copia;
  for (const std::string& c : caminhos) {
    copia.push_back(c);
  }
}

std::string Pasta(const std::filesystem::path& base, size_t n) {
  const std::filesystem::path pasta = base / ("lista_" + std::to_string(n));
  if (!std::filesystem::exists(pasta / "pronta")) {
    std::filesystem::create_directories(pasta);
    for (size_t i = 0; i < n; ++i) {
      const std::string nome = (pasta / (std::to_string(i) + ".bmp")).string();
      close(open(nome.c_str(), O_WRONLY | O_CREAT, 0644));
    }
    close(open((pasta / "pronta").c_str(), O_WRONLY | O_CREAT, 0644));
  }
  return pasta.string();
}

// One case, in this process: "selecao", "pasta" or "copiar", of n paths. Prints its processor
// seconds.
int UmCaso(const std::string& caso, size_t n, const std::string& saida) {
  bench::Tempo t;
  if (caso == "selecao" || caso == "copiar") {
    const auto caminhos = Caminhos(n);
    t = bench::Cronometrar([&] { caso == "selecao" ? Adicionar(caminhos) : Copiar(caminhos); });
  } else {
    const std::string pasta = Pasta(saida, n);
    // Each path given twice and the folder twice, so every entry is also tested as a repeat.
    t = bench::Cronometrar([&] {
      std::vector<std::string> avisos;
      MontarListaLote({pasta, pasta}, avisos);
    });
  }
  std::printf("%.6f\n", t.cpu);
  return 0;
}

// The processor seconds of one case run by a fresh copy of this program.
double EmProcessoProprio(const char* programa, const std::string& caso, size_t n,
                         const std::string& saida) {
  const std::string comando = "'" + std::string(programa) + "' --uma " + caso + " " +
                              std::to_string(n) + " '" + saida + "'";
  FILE* f = popen(comando.c_str(), "r");
  double segundos = -1;
  if (f == nullptr || std::fscanf(f, "%lf", &segundos) != 1 || pclose(f) != 0) {
    std::fprintf(stderr, "falhou: %s\n", comando.c_str());
    std::exit(1);
  }
  return segundos;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--uma") {
    return UmCaso(argv[2], std::stoul(argv[3]), argv[4]);
  }
  if (argc != 2) {
    std::fprintf(stderr, "uso: %s PASTA_DE_SAIDA\n", argv[0]);
    return 2;
  }
  const size_t pequeno = 10000, grande = 100000, enorme = 1000000;
  Pasta(argv[1], pequeno);
  Pasta(argv[1], grande);
  // Each case in a process of its own, so that none finds memory another left: in one process a
  // small list reuses the heap a large one freed, while a large one always asks the system for new
  // pages, and the ratio measured the allocator. Medians over rounds that alternate the cases.
  const std::pair<const char*, size_t> casos[] = {
      {"selecao", pequeno}, {"selecao", grande}, {"selecao", enorme}, {"pasta", pequeno},
      {"pasta", grande},    {"copiar", grande},  {"copiar", enorme}};
  constexpr int kRodadas = 9;
  std::vector<std::vector<double>> medidas(std::size(casos));
  for (int rodada = 0; rodada < kRodadas; ++rodada) {
    for (size_t i = 0; i < std::size(casos); ++i) {
      medidas[i].push_back(EmProcessoProprio(argv[0], casos[i].first, casos[i].second, argv[1]));
    }
  }
  std::vector<double> t;
  for (auto& m : medidas) {
    std::sort(m.begin(), m.end());
    t.push_back(m[m.size() / 2] * 1e3);
  }
  std::printf("Lista de imagens: 10 vezes os caminhos (meta: razão do tempo <= 15)\n");
  std::printf("  seleção, %zu e %zu caminhos: %8.1f ms e %8.1f ms no processador; razão %.1f\n",
              grande, enorme, t[1], t[2], t[2] / t[1]);
  std::printf("  pasta do velmo-medir, %zu e %zu arquivos: %6.1f ms e %6.1f ms; razão %.1f\n",
              pequeno, grande, t[3], t[4], t[4] / t[3]);
  std::printf("  (referência) seleção, %zu e %zu caminhos: %.1f ms e %.1f ms; razão %.1f\n",
              pequeno, grande, t[0], t[1], t[1] / t[0]);
  std::printf("  (referência) só copiar %zu e %zu caminhos: %.1f ms e %.1f ms; razão %.1f\n",
              grande, enorme, t[5], t[6], t[6] / t[5]);
  return 0;
}
