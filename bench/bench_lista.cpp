// The image list: adding n paths to the selection (n calls of one path each, as files arrive from
// the dialog, then all of them again as repeats) for 100,000 and 1,000,000 paths, and
// velmo-medir's list of one folder of n files (MontarListaLote) for 10,000 and 100,000 files.
// Ten times the paths may cost at most fifteen times the time. (10,000 paths fit in the
// processor's cache and 100,000 do not, so that pair of the selection is printed too, for
// reference: on a loaded machine it shows the cache, not the algorithm.)
// Usage: bench_lista OUT_DIR   (the folders are written once to OUT_DIR and reused)

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "uso: %s PASTA_DE_SAIDA\n", argv[0]);
    return 2;
  }
  const size_t pequeno = 10000, grande = 100000, enorme = 1000000;
  const auto cPequeno = Caminhos(pequeno), cGrande = Caminhos(grande), cEnorme = Caminhos(enorme);
  const std::string pPequena = Pasta(argv[1], pequeno), pGrande = Pasta(argv[1], grande);
  // Each path given twice and the folder twice, so every entry is also tested as a repeat.
  auto lote = [](const std::string& pasta) {
    std::vector<std::string> avisos;
    MontarListaLote({pasta, pasta}, avisos);
  };
  const auto t = bench::Medianas(
      {[&] { Adicionar(cPequeno); }, [&] { Adicionar(cGrande); }, [&] { Adicionar(cEnorme); },
       [&] { lote(pPequena); }, [&] { lote(pGrande); }},
      5);
  std::printf("Lista de imagens: 10 vezes os caminhos (meta: razão do tempo <= 15)\n");
  std::printf("  seleção, %zu e %zu caminhos: %8.1f ms e %8.1f ms no processador; razão %.1f\n",
              grande, enorme, t[1].cpu * 1e3, t[2].cpu * 1e3, t[2].cpu / t[1].cpu);
  std::printf("  pasta do velmo-medir, %zu e %zu arquivos: %6.1f ms e %6.1f ms; razão %.1f\n",
              pequeno, grande, t[3].cpu * 1e3, t[4].cpu * 1e3, t[4].cpu / t[3].cpu);
  std::printf("  (referência) seleção, %zu e %zu caminhos: %.1f ms e %.1f ms; razão %.1f\n",
              pequeno, grande, t[0].cpu * 1e3, t[1].cpu * 1e3, t[1].cpu / t[0].cpu);
  return 0;
}
