// Captures the manual's screenshots from the real pages, offscreen:
//   capturar-telas PASTA
// writes one PNG per entry of kTelas into PASTA (resources/manual/), at twice the pixel density
// so that they stay sharp in the PDF.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMdiArea>

#include <cstdio>
#include <functional>

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "Centralizador.h"
#include "Geral.h"
#include "Metodo.h"
#include "Processamento.h"
#include "Relatorio.h"
#include "Resultado.h"
#include "SelDestino.h"
#include "Selecao.h"
#include "dialogos.h"
#include "frmOpcoes.h"
#include "imagem.h"
#include "miniatura.h"
#include "numeros.h"
#include "pagina.h"
#include "previa.h"
#include "sobreposicao.h"
#include "visualizador.h"

namespace {

using namespace velmo;

struct Tela {
  const char* arquivo;
  // Opens the page (after it fills in whatever analysis state the page shows) on a fresh main
  // window whose welcome page is gone; null keeps the welcome page.
  std::function<void()> abrir;
  // When set, a dialog opened over that page, captured instead of the main window.
  std::function<QWidget*()> dialogo = nullptr;
};

// The sample leaf scans, copied to a folder with a short, stable name: the pages show the paths.
QStringList Exemplos() {
  return {QDir::tempPath() + "/exemplos/folha_01.bmp", QDir::tempPath() + "/exemplos/folha_02.bmp",
          QDir::tempPath() + "/exemplos/folha_03.bmp"};
}

// The processing page as a run shows it between two rows of the second image.
void ProcessamentoEmAndamento() {
  frmCentralizador->FMetodo = mtAreaFoliar;
  frmCentralizador->FImagens = Exemplos();
  TfrmProcessamento* p = AbrirPagina(frmProcessamento);
  for (QPushButton* b : {p->btnVoltar, p->btnAvancar, p->btnCancelar})
    b->setEnabled(false);
  p->memPath->setPlainText(Exemplos()[1]);
  p->imgPro->DefinirImagem(CarregarMiniatura(Exemplos()[1], p->imgPro->size() * 2));
  p->prbImg->setValue(60);
  p->prbGer->setRange(0, 3);
  p->prbGer->setValue(1);
}

// The result page of a leaf area run over the samples.
void AbrirResultado() {
  frmCentralizador->FMetodo = mtAreaFoliar;
  frmCentralizador->FImagens = Exemplos();
  AbrirPagina(frmProcessamento)->btnAvancar->click();
}

// One line per page, e.g. {"metodo.png", [] { AbrirPagina(frmMetodo); }}.
const Tela kTelas[] = {
    {"geral.png", nullptr},
    {"metodo.png",
     [] {
       AbrirPagina(frmMetodo)->rdbIaf->click();
       frmMetodo->edtIaf->setText("12,5");
     }},
    {"selecao.png",
     [] {
       frmCentralizador->FImagens = Exemplos();
       AbrirPagina(frmSelecao);
     }},
    {"processamento.png", ProcessamentoEmAndamento},
    {"resultado.png", AbrirResultado},
    {"relatorio.png",
     [] {
       TfrmRelatorio* p = AbrirPagina(frmRelatorio);
       p->edtProjeto->setText("Avaliação de cultivares de soja");
       p->edtResponsavel->setText("Equipe de fitotecnia");
       p->memTratamento->setPlainText("T1 - adubação nitrogenada 120 kg/ha");
     }},
    {"opcoes.png", [] { AbrirPagina(frmMetodo); },
     []() -> QWidget* {
       OpcoesDaJanela opcoes;
       opcoes.Medicao.Fundo = RegraFundo::Automatico;
       opcoes.Medicao.Margem = 20;
       opcoes.Medicao.AreaMinima = 0.01;
       return new DialogoOpcoes(opcoes, frmCentralizador);
     }},
    {"destino.png", [] { AbrirPagina(frmSelecao); },
     []() -> QWidget* {
       auto* dialogo = new TfrmSelDestino(frmCentralizador);
       dialogo->AbrirPasta(QDir::tempPath() + "/exemplos");
       return dialogo;
     }},
    // The summary's context menu: Qt's own entries, in Portuguese, then the result page's.
    {"menu-resultado.png", AbrirResultado,
     []() -> QWidget* {
       QMenu* menu = frmResultado->memResultado->createStandardContextMenu();
       menu->setParent(frmCentralizador, menu->windowFlags());
       menu->addSeparator();
       for (const char* acao : {"actVerImagem", "actSalvarCsv", "actSalvarCsvObjetos"})
         menu->addAction(frmResultado->findChild<QAction*>(acao));
       return menu;
     }},
    // Qt's own file dialog, as the selection page opens it, with its Portuguese texts.
    {"arquivos.png", [] { AbrirPagina(frmSelecao); },
     []() -> QWidget* {
       auto* dialogo = new QFileDialog(
           frmCentralizador, QString(), QDir::tempPath() + "/exemplos",
           QStringLiteral("Bitmaps (*.bmp);;Imagens (*.bmp *.png *.tif *.tiff *.jpg *.jpeg)"));
       dialogo->setFileMode(QFileDialog::ExistingFiles);
       dialogo->resize(720, 400);
       return dialogo;
     }},
};

// Saves a picture of `janela`, shown and laid out; false when the file cannot be written.
bool Fotografar(QWidget& janela, const QString& caminho) {
  janela.show();
  QApplication::processEvents();
  if (janela.grab().save(caminho))
    return true;
  std::fprintf(stderr, "capturar-telas: não foi possível gravar %s\n", qPrintable(caminho));
  return false;
}

// The report preview of the sample run and the print dialog its "Imprimir" opens, reached by the
// report page's "Salvar" as a user would; the modal dialogs are answered by taking their pictures.
// Returns how many could not be written.
int CapturarPrevia(const QDir& pasta) {
  int falhas = 0;
  DialogosDeTeste dialogos;
  // The header texts are saved before the preview opens: into a scratch folder, not beside the
  // tool nor in the user's settings.
  dialogos.PastaDoExecutavel = dialogos.PastaDoUsuario = QDir::tempPath() + "/exemplos-config";
  dialogos.ProximoDialogo([&](QDialog& dialogo) {
    dialogo.resize(640, 560);
    falhas += !Fotografar(dialogo, pasta.filePath("previa.png"));
    static_cast<Previa&>(dialogo).Imprimir();
    return int(QDialog::Accepted);
  });
  dialogos.ProximoDialogo([&](QDialog& dialogo) {
    falhas += !Fotografar(dialogo, pasta.filePath("imprimir.png"));
    return int(QDialog::Rejected);
  });
  auto* janela = new TfrmCentralizador;
  frmCentralizador = janela;
  janela->show();
  frmGeral->close();
  AbrirResultado();
  frmResultado->btnRelatorio->click();
  frmRelatorio->edtProjeto->setText("Avaliação de cultivares de soja");
  frmRelatorio->edtResponsavel->setText("Equipe de fitotecnia");
  frmRelatorio->memTratamento->setPlainText("T1 - adubação nitrogenada 120 kg/ha");
  frmRelatorio->btnImprimir->click();
  for (const MensagemMostrada& mensagem : dialogos.Mensagens) {
    std::fprintf(stderr, "capturar-telas: %s\n", qPrintable(mensagem.Texto));
    ++falhas;
  }
  delete janela;
  return falhas;
}

// The viewer of the first sample with its first object picked, and that sample's overlay as
// velmo-medir --sobreposicao writes it. Returns how many could not be written.
int CapturarMedida(const QDir& pasta) {
  int falhas = 0;
  VisualizadorMedida visualizador(Exemplos()[0], mtAreaFoliar, {});
  visualizador.resize(760, 460);
  visualizador.show();
  QEventLoop laco;
  QObject::connect(&visualizador, &VisualizadorMedida::Carregado, &laco, &QEventLoop::quit);
  if (!visualizador.Pronto()) {
    laco.exec();
  }
  visualizador.AjustarAJanela();
  visualizador.tabela->selectRow(0);
  QApplication::processEvents();
  const QString tela = pasta.filePath("visualizador.png");
  if (!visualizador.grab().save(tela)) {
    std::fprintf(stderr, "capturar-telas: não foi possível gravar %s\n", qPrintable(tela));
    ++falhas;
  }
  try {
    GravarPng(
        pasta.filePath("sobreposicao.png").toStdString(),
        DesenharSobreposicao(Exemplos()[0].toStdString(), mtAreaFoliar, {}, FormatoDoUsuario())
            .Imagem);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "capturar-telas: %s\n", e.what());
    ++falhas;
  }
  return falhas;
}

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_SCALE_FACTOR", "2");
  // Qt's dialogs take dates and file types from the system's locale. The home folder, which the
  // file and print dialogs show and which holds the saved options, is a scratch one: the pictures
  // do not depend on who takes them.
  qputenv("LC_ALL", "pt_BR.UTF-8");
  qputenv("LANGUAGE", "pt_BR");
  const QString casa = QDir::tempPath() + "/velmo-telas/ana";
  QDir().mkpath(casa);
  qputenv("HOME", QFile::encodeName(casa));
  qunsetenv("XDG_CONFIG_HOME");
  QApplication aplicacao(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "uso: capturar-telas PASTA\n");
    return 2;
  }
  IniciarAplicacao();
  // The manual is for Brazilian users: the summary shows their separators.
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  const QDir pasta(QString::fromLocal8Bit(argv[1]));
  // Two subfolders give the folder chooser and the file dialog something to show besides files.
  for (const char* subpasta : {"exemplos/lote1", "exemplos/lote2"})
    QDir(QDir::tempPath()).mkpath(subpasta);
  for (const QString& exemplo : Exemplos()) {
    QFile::remove(exemplo);
    QFile::copy(pasta.filePath("../exemplos/folhas/" + QFileInfo(exemplo).fileName()), exemplo);
  }
  int falhas = 0;
  for (const Tela& tela : kTelas) {
    auto* janela = new TfrmCentralizador;
    frmCentralizador = janela;
    janela->show();
    if (tela.abrir) {
      frmGeral->close();
      tela.abrir();
    }
    QWidget* fotografada = janela;
    if (tela.dialogo) {
      fotografada = tela.dialogo();
      fotografada->show();
    }
    // Lets the closed page go and the new one lay itself out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    const QString caminho = pasta.filePath(QString::fromLatin1(tela.arquivo));
    if (!fotografada->grab().save(caminho)) {
      std::fprintf(stderr, "capturar-telas: não foi possível gravar %s\n", qPrintable(caminho));
      ++falhas;
    }
    delete janela;
  }
  falhas += CapturarMedida(pasta);
  falhas += CapturarPrevia(pasta);
  return falhas ? 1 : 0;
}
