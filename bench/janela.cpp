// The window against the batch tool and the disk, side by side in one process:
//  - the processing page's run against velmo-medir --tarefas 1 on the same 20 A4 scans at 300 dpi
//    (2480 × 3508, 24 bits), method 1, files in the page cache;
//  - the same run against cat on the same files dropped from the page cache first;
//  - the run against velmo-medir --tarefas 1 on 10,000 small scans;
//  - the time to add a folder of 50,000 BMP entries to the selection page's list.
// Usage: bench_janela OUT_DIR   (the files are written once under OUT_DIR and reused)

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Centralizador.h"
#include "Geral.h"
#include "Processamento.h"
#include "Resultado.h"
#include "SelDestino.h"
#include "Selecao.h"
#include "comum.h"
#include "desenho.h"
#include "dialogos.h"
#include "pagina.h"

namespace {

constexpr int kImagens = 20;
constexpr int kLargura = 2480;
constexpr int kAltura = 3508;
constexpr int kRepeticoes = 3;

using Relogio = std::chrono::steady_clock;

using velmo::bench::Tempo;

double Cpu(clockid_t relogio) {
  timespec t;
  clock_gettime(relogio, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// An A4 sheet with a few leaves scattered over it.
std::vector<uint8_t> Digitalizacao(unsigned semente) {
  std::mt19937 rng(semente);
  std::uniform_real_distribution<double> u(0, 1);
  velmo::teste::Pixels p = velmo::desenho::Papel(kLargura, kAltura);
  for (int f = 0; f < 6; ++f)
    velmo::desenho::Folha(p, rng, 400 + u(rng) * (kLargura - 800), 500 + u(rng) * (kAltura - 1000),
                          700 + u(rng) * 600, 300 + u(rng) * 250, u(rng) * 3.1, {0x1E6B2A},
                          0x3C8F4E);
  return velmo::teste::Bmp24(p, velmo::desenho::PixelsPorMetro(300));
}

constexpr int kPequenas = 10000;
constexpr int kNaPasta = 50000;

// Drops the files from the page cache, where the kernel allows it.
void Esfriar(const std::vector<std::string>& arquivos) {
  for (const auto& a : arquivos) {
    const int fd = open(a.c_str(), O_RDONLY);
    if (fd < 0)
      continue;
    fdatasync(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
  }
}

Tempo Cat(const std::vector<std::string>& arquivos) {
  std::vector<std::string> args = {"/bin/cat"};
  args.insert(args.end(), arquivos.begin(), arquivos.end());
  return velmo::bench::RodarProcesso(std::move(args)).tempo;
}

Tempo Medir(const std::vector<std::string>& arquivos) {
  std::vector<std::string> args = {VELMO_MEDIR, "--metodo", "1", "--tarefas", "1"};
  args.insert(args.end(), arquivos.begin(), arquivos.end());
  return velmo::bench::RodarProcesso(std::move(args)).tempo;
}

// One run of the processing page, as "&Avançar >" starts it, until the result page opens.
Tempo Janela(const std::vector<std::string>& arquivos) {
  using namespace velmo;
  auto* janela = new TfrmCentralizador;
  frmCentralizador = janela;
  janela->show();
  frmGeral->close();
  frmCentralizador->FMetodo = mtAreaFoliar;
  for (const auto& a : arquivos)
    frmCentralizador->FImagens.append(QString::fromStdString(a));
  TfrmProcessamento* pagina = AbrirPagina(frmProcessamento);
  QCoreApplication::processEvents();
  DialogosDeTeste dialogos;
  const double cpu = Cpu(CLOCK_THREAD_CPUTIME_ID);
  const auto inicio = Relogio::now();
  pagina->btnAvancar->click();
  const Tempo t{std::chrono::duration<double>(Relogio::now() - inicio).count(),
                Cpu(CLOCK_THREAD_CPUTIME_ID) - cpu};
  if (!frmResultado || !dialogos.Mensagens.isEmpty()) {
    std::fprintf(stderr, "a execução da janela não chegou ao resultado\n");
    std::exit(1);
  }
  delete janela;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return t;
}

// A folder of `n` small scans, written once.
std::vector<std::string> Pequenas(const std::filesystem::path& pasta, int n) {
  std::filesystem::create_directories(pasta);
  const std::vector<uint8_t> bmp = velmo::teste::Bmp24(
      velmo::teste::DeArte({"..xx..x.....", ".xxxxxxx....", "..x.....x...", "....xxxx...."}));
  std::vector<std::string> arquivos;
  for (int i = 0; i < n; ++i) {
    char nome[32];
    std::snprintf(nome, sizeof nome, "p%05d.bmp", i);
    const auto caminho = pasta / nome;
    if (!std::filesystem::exists(caminho))
      velmo::teste::Gravar(caminho, bmp);
    arquivos.push_back(caminho.string());
  }
  return arquivos;
}

struct TemposDaLista {
  double adicionar, remover;
};

// Seconds to add the folder `pasta` through the folder chooser, the list laid out and shown, and
// then to remove all its entries at once (all selected, then the remove button).
TemposDaLista AdicionarERemoverPasta(const std::filesystem::path& pasta) {
  using namespace velmo;
  auto* janela = new TfrmCentralizador;
  frmCentralizador = janela;
  janela->show();
  frmGeral->close();
  TfrmSelecao* pagina = AbrirPagina(frmSelecao);
  QCoreApplication::processEvents();
  DialogosDeTeste dialogos;
  const QString caminho = QString::fromStdString(pasta.string());
  dialogos.ProximoDialogo([caminho](QDialog& dialogo) {
    static_cast<TfrmSelDestino&>(dialogo).AbrirPasta(caminho);
    return int(QDialog::Accepted);
  });
  const auto inicio = Relogio::now();
  pagina->btnAddDiretorio->click();
  QCoreApplication::processEvents();
  pagina->lbxPath->repaint();
  const double s = std::chrono::duration<double>(Relogio::now() - inicio).count();
  if (pagina->Imagens().size() != kNaPasta) {
    std::fprintf(stderr, "a pasta não entrou inteira na lista\n");
    std::exit(1);
  }
  pagina->lbxPath->selectAll();
  const auto antesDeRemover = Relogio::now();
  pagina->btnRemover->click();
  QCoreApplication::processEvents();
  pagina->lbxPath->repaint();
  const double r = std::chrono::duration<double>(Relogio::now() - antesDeRemover).count();
  if (!pagina->Imagens().empty()) {
    std::fprintf(stderr, "a lista não ficou vazia\n");
    std::exit(1);
  }
  delete janela;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return {s, r};
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication aplicacao(argc, argv);
  velmo::IniciarAplicacao();
  const std::filesystem::path pasta =
      std::filesystem::path(argc > 1 ? argv[1] : "bench/out") / "janela";
  std::filesystem::create_directories(pasta);
  std::vector<std::string> arquivos;
  for (int i = 0; i < kImagens; ++i) {
    char nome[32];
    std::snprintf(nome, sizeof nome, "folhas%02d.bmp", i);
    const auto caminho = pasta / nome;
    if (!std::filesystem::exists(caminho))
      velmo::teste::Gravar(caminho, Digitalizacao(unsigned(2000 + i)));
    arquivos.push_back(caminho.string());
  }
  Medir(arquivos);  // the files into the page cache
  // Alternated, so that a change in the machine's load falls on both.
  Tempo medir{1e30, 1e30}, janela{1e30, 1e30};
  for (int i = 0; i < kRepeticoes; ++i) {
    const Tempo m = Medir(arquivos);
    const Tempo j = Janela(arquivos);
    medir = {std::min(medir.parede, m.parede), std::min(medir.cpu, m.cpu)};
    janela = {std::min(janela.parede, j.parede), std::min(janela.cpu, j.cpu)};
  }
  std::printf("%d digitalizações A4 300 dpi, método 1 (melhor de %d):\n", kImagens, kRepeticoes);
  std::printf("                          parede       cpu\n");
  std::printf("  velmo-medir --tarefas 1 %7.3f s  %7.3f s\n", medir.parede, medir.cpu);
  std::printf("  janela (processamento)  %7.3f s  %7.3f s\n", janela.parede, janela.cpu);
  std::printf("  janela / velmo-medir, arquivos em cache: %.2f (parede); meta <= 1,1\n",
              janela.parede / medir.parede);

  // Cold: each side starts from files dropped from the page cache.
  Tempo cat{1e30, 1e30}, fria{1e30, 1e30};
  for (int i = 0; i < 2; ++i) {
    Esfriar(arquivos);
    const Tempo c = Cat(arquivos);
    Esfriar(arquivos);
    const Tempo j = Janela(arquivos);
    cat = {std::min(cat.parede, c.parede), std::min(cat.cpu, c.cpu)};
    fria = {std::min(fria.parede, j.parede), std::min(fria.cpu, j.cpu)};
  }
  std::printf("  cat, arquivos fora do cache   %7.3f s\n", cat.parede);
  std::printf("  janela, arquivos fora do cache %7.3f s\n", fria.parede);
  std::printf("  janela / cat, fora do cache: %.2f (parede); meta <= 1,5\n",
              fria.parede / cat.parede);

  const auto pequenas =
      Pequenas(std::filesystem::path(pasta).replace_filename("janela_pequenas"), kPequenas);
  Medir(pequenas);
  Tempo medirP{1e30, 1e30}, janelaP{1e30, 1e30};
  for (int i = 0; i < kRepeticoes; ++i) {
    const Tempo m = Medir(pequenas);
    const Tempo j = Janela(pequenas);
    medirP = {std::min(medirP.parede, m.parede), std::min(medirP.cpu, m.cpu)};
    janelaP = {std::min(janelaP.parede, j.parede), std::min(janelaP.cpu, j.cpu)};
  }
  std::printf("%d digitalizações pequenas: velmo-medir %.3f s, janela %.3f s\n", kPequenas,
              medirP.parede, janelaP.parede);
  std::printf("  janela / velmo-medir, arquivos pequenos: %.2f (parede); meta <= 2\n",
              janelaP.parede / medirP.parede);

  const auto grande = std::filesystem::path(pasta).replace_filename("janela_pasta");
  std::filesystem::create_directories(grande);
  for (int i = 0; i < kNaPasta; ++i) {
    char nome[32];
    std::snprintf(nome, sizeof nome, "e%05d.bmp", i);
    if (!std::filesystem::exists(grande / nome))
      velmo::teste::Gravar(grande / nome, {});
  }
  TemposDaLista lista{1e30, 1e30};
  for (int i = 0; i < kRepeticoes; ++i) {
    const TemposDaLista t = AdicionarERemoverPasta(grande);
    lista = {std::min(lista.adicionar, t.adicionar), std::min(lista.remover, t.remover)};
  }
  std::printf("  adicionar uma pasta de %d arquivos à lista: %.3f s; meta < 1 s\n", kNaPasta,
              lista.adicionar);
  std::printf("  remover da lista todos os %d arquivos de uma vez: %.3f s; meta < 1 s\n", kNaPasta,
              lista.remover);
  return 0;
}
