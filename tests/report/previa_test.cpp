// The preview: paging, and saving a PDF through its save path, read back with pdftotext.

#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <csignal>

#include "Impressao.h"
#include "bmp_teste.h"
#include "dialogos.h"
#include "previa.h"

using namespace velmo;

namespace {

// Builds a report row with only the image path (NOME) and its covered area (AREA_COB) set; every
// other field keeps its default.
TLinhaImpressao Linha(const QString& nome, double cob) {
  TLinhaImpressao l;
  l.NOME = nome;
  l.AREA_COB = cob;
  return l;
}

// Rows "/img/0.bmp" … with areas 0, 1, …, then the report prepared.
void PrepararComLinhas(TfrmImpressao& f, int linhas) {
  // The row at index i gets area i, so 80 rows end with "/img/79.bmp", the last path the print
  // test looks for.
  for (int i = 0; i < linhas; ++i)
    f.CDSImp.linhas.push_back(Linha(QStringLiteral("/img/%1.bmp").arg(i), i));
  // The rows must be in place before Preparar runs, so the report is built from them.
  f.Preparar();
}

// Runs an external tool and waits up to 30 seconds. On a timeout or a nonzero exit it returns
// "<falhou: …>" with the tool's stderr, so the caller's text checks then fail and show that
// message.
QString Executar(const QString& programa, const QStringList& argumentos) {
  QProcess p;
  p.start(programa, argumentos);
  if (!p.waitForFinished(30000) || p.exitCode() != 0)
    return QStringLiteral("<falhou: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Finds the QAction by its objectName among the window's children. A failed QVERIFY2 here records
// the failure but only returns from this helper, not from the calling test.
void Acionar(QWidget* janela, const char* acao) {
  auto* a = janela->findChild<QAction*>(QLatin1String(acao));
  QVERIFY2(a, acao);
  a->trigger();
}

}  // namespace

class PreviaTest : public QObject {
  Q_OBJECT

  std::unique_ptr<teste::PastaTemporaria> pasta_;
  // Dereferences pasta_, so it works only between initTestCase and cleanupTestCase.
  QString Caminho(const char* nome) const {
    return QString::fromStdString((*pasta_ / nome).string());
  }

 private slots:
  void initTestCase() {
    // With the Brazilian locale as default, numbers are formatted with a decimal comma, which
    // gives the "30,0000" style figures checked below.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    pasta_ = std::make_unique<teste::PastaTemporaria>();
  }
  void cleanupTestCase() { pasta_.reset(); }

  void pdfSalvoPelaPreviaTemTextosEFormatos() {
    TfrmImpressao f({2, 100, {}, {}});
    f.CDSImp.linhas = {Linha(QStringLiteral("/dados/folha ação A.bmp"), 30),
                       Linha(QStringLiteral("/dados/folha B.bmp"), 20)};
    f.lblPro->texto = QStringLiteral("Milho safrinha");
    f.lblRes->texto = QStringLiteral("João Conceição");
    f.memTra->linhas = QStringList{"Adubação nitrogenada", "Segunda linha"};
    f.Preparar();
    Previa previa(*f.RLReport1, f.fltPDF);
    DialogosDeTeste dialogos;
    dialogos.ProximoSalvar(Caminho("relatorio"));  // ".pdf" is added
    Acionar(&previa, "acaoSalvar");
    const QString pdf = Caminho("relatorio.pdf");
    QVERIFY(QFile::exists(pdf));

    // -layout keeps the text in its on-page order, which the ordered search below depends on.
    const QString texto = Executar("pdftotext", {"-layout", pdf, "-"});
    // The totals follow from the rows: 30 + 20 = 50 of leaf area, and 50 over the sampled 100
    // gives an index of 0,5000.
    const QStringList ordem{"VELMO - ARVELIM",
                            "RELATÓRIO DE ANÁLISES",
                            "Índice de Área Foliar",
                            "Projeto:",
                            "Milho safrinha",
                            "Responsável:",
                            "João Conceição",
                            "Tratamento:",
                            "Adubação nitrogenada",
                            "Segunda linha",
                            "Imagem:",
                            "/dados/folha ação A.bmp",
                            "Área (cm²):",
                            "30,0000",
                            "/dados/folha B.bmp",
                            "20,0000",
                            "Área foliar total (cm²):",
                            "50,0000",
                            "Área amostrada (cm²):",
                            "100,0000",
                            "Índice de área foliar:",
                            "0,5000"};
    // Each string is searched for only after the end of the previous match, so this checks the
    // order as well as presence. The failure message shows the 40 characters before the search
    // point and then the whole text.
    qsizetype de = 0;
    for (const QString& t : ordem) {
      const qsizetype em = texto.indexOf(t, de);
      QVERIFY2(em >= 0, qPrintable(t + " depois de " + texto.mid(0, de).right(40) + "\n" + texto));
      de = em + t.size();
    }
    QVERIFY(texto.contains("Página: 1"));

    const QString fontes = Executar("pdffonts", {pdf});
    QVERIFY2(fontes.contains("LiberationSans"), qPrintable(fontes));
    // mid(2) skips the two header lines of the pdffonts output (column titles and dashes), leaving
    // one line per font.
    for (const QString& linha : fontes.split('\n').mid(2))
      if (!linha.isEmpty())
        QVERIFY2(linha.contains(" yes "), qPrintable(linha));  // embedded
  }

  void salvarNaPreviaModalGravaAntesDeVoltar() {
    DialogosDeTeste dialogos;
    TfrmImpressao f({1, 0, {}, {}});
    f.CDSImp.linhas = {Linha("/a.bmp", 1)};
    const QString pdf = Caminho("modal.pdf");
    bool gravadoAntesDeVoltar = false;
    QString janela;
    bool modal = false;
    // This callback receives the dialog in place of its normal run and returns its result. It
    // saves from inside, so the file's existence is recorded while the preview is still open.
    dialogos.ProximoDialogo([&](QDialog& d) -> int {
      janela = d.objectName();
      modal = d.isModal();
      dialogos.ProximoSalvar(pdf);
      Acionar(&d, "acaoSalvar");
      gravadoAntesDeVoltar = QFile::exists(pdf);
      return int(QDialog::Accepted);
    });
    f.Visualizar(nullptr);
    QCOMPARE(janela, QStringLiteral("Previa"));
    QVERIFY(modal);
    QVERIFY(gravadoAntesDeVoltar);
    // An empty message list means the save raised no error box.
    QVERIFY(dialogos.Mensagens.isEmpty());
  }

  void salvarCanceladoOuImpossivel() {
    DialogosDeTeste dialogos;
    TfrmImpressao f({1, 0, {}, {}});
    f.Preparar();
    Previa previa(*f.RLReport1, f.fltPDF);
    // An empty path from the save dialog counts as a cancel: nothing is written and no message is
    // shown.
    dialogos.ProximoSalvar(QString());
    previa.Salvar();
    QVERIFY(dialogos.Mensagens.isEmpty());

    // A regular file where a folder should be: nothing can be written below it.
    QFile arquivo(Caminho("arquivo"));
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    const QString impossivel = Caminho("arquivo") + "/r.pdf";
    dialogos.ProximoSalvar(impossivel);
    previa.Salvar();
    // Exactly one critical message is expected, and it must name the unreachable path.
    QCOMPARE(dialogos.Mensagens.size(), 1);
    QCOMPARE(dialogos.Mensagens[0].Icone, QMessageBox::Critical);
    QVERIFY2(dialogos.Mensagens[0].Texto.contains(impossivel),
             qPrintable(dialogos.Mensagens[0].Texto));
  }

  // A save that fails half way, here at a limit on the size of files the process may write, used
  // to leave the PDF that was there cut short: it must stay as it was, with no file left beside.
  void pdfQueFalhaAoGravarNaoEstragaOAnterior() {
    DialogosDeTeste dialogos;
    TfrmImpressao f({1, 0, {}, {}});
    PrepararComLinhas(f, 40);
    Previa previa(*f.RLReport1, f.fltPDF);
    const QString pdf = Caminho("anterior.pdf");
    // Four copies of one line serve as the earlier file; the check after the failed save compares
    // against them byte for byte.
    const QByteArray anterior = QByteArray("%PDF-1.4 o relatório da semana passada\n").repeated(4);
    {
      QFile arquivo(pdf);
      QVERIFY(arquivo.open(QIODevice::WriteOnly));
      arquivo.write(anterior);
    }
    rlimit antes{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &antes), 0);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails instead, and the save's error path runs.
    const auto sinal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limite = antes;
    limite.rlim_cur = 4096;  // far less than a report with its logo
    // With the current limit at 4096 bytes, any write that takes a file beyond that size fails.
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limite), 0);
    dialogos.ProximoSalvar(pdf);
    previa.Salvar();
    // The limit and the signal handler are restored before the checks, so a failing check cannot
    // leave them in force for later tests.
    setrlimit(RLIMIT_FSIZE, &antes);
    std::signal(SIGXFSZ, sinal);

    QCOMPARE(dialogos.Mensagens.size(), 1);
    QCOMPARE(dialogos.Mensagens[0].Icone, QMessageBox::Critical);
    QVERIFY2(dialogos.Mensagens[0].Texto.contains(pdf), qPrintable(dialogos.Mensagens[0].Texto));
    QFile arquivo(pdf);
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    QCOMPARE(arquivo.readAll(), anterior);
    // Lists hidden files matching ".velmo-*" left beside the PDF; the list must be empty.
    const QStringList restos =
        QDir(QFileInfo(pdf).path())
            .entryList({QStringLiteral(".velmo-*")}, QDir::Hidden | QDir::Files);
    QVERIFY2(restos.isEmpty(), qPrintable(restos.join(' ')));

    // Without the limit the same save replaces it whole.
    dialogos.ProximoSalvar(pdf);
    previa.Salvar();
    // The count is still 1, so the successful save added no message.
    QCOMPARE(dialogos.Mensagens.size(), 1);
    // The file is closed and reopened so the read starts from the start of the replaced file.
    arquivo.close();
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    const QByteArray novo = arquivo.readAll();
    // A file larger than 4096 bytes could not have been written under the limit, which shows the
    // second save ran without it.
    QVERIFY(novo.startsWith("%PDF-") && size_t(novo.size()) > limite.rlim_cur);
  }

  // The print dialog's answer sends the printer to a PDF file: every page reaches the printer.
  void imprimirPeloDialogoDeImpressao() {
    DialogosDeTeste dialogos;
    TfrmImpressao f({1, 0, {}, {}});
    PrepararComLinhas(f, 80);
    Previa previa(*f.RLReport1, f.fltPDF);
    const QString saida = Caminho("impresso.pdf");
    dialogos.ProximoDialogo([&](QDialog& d) -> int {
      // The cast relies on the dialog being a QPrintDialog. Sending its printer to a PDF file lets
      // pdfinfo and pdftotext read what was printed.
      QPrinter* printer = static_cast<QPrintDialog&>(d).printer();
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(saida);
      return QDialog::Accepted;
    });
    Acionar(&previa, "acaoImprimir");
    const QString info = Executar("pdfinfo", {saida});
    // The printed page count must equal the report's Paginas().
    QVERIFY2(info.contains(
                 QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(f.RLReport1->Paginas()))),
             qPrintable(info));
    const QString texto = Executar("pdftotext", {saida, "-"});
    QVERIFY(texto.contains("/img/79.bmp"));
    QVERIFY(texto.contains(QStringLiteral("Página: %1").arg(f.RLReport1->Paginas())));

    dialogos.ProximoDialogo([](QDialog&) { return int(QDialog::Rejected); });
    // The file is removed first, so its absence afterwards shows that the rejected dialog printed
    // nothing.
    QFile::remove(saida);
    Acionar(&previa, "acaoImprimir");
    QVERIFY(!QFile::exists(saida));
  }

  void navegacaoDePaginas() {
    TfrmImpressao f({1, 0, {}, {}});
    PrepararComLinhas(f, 80);
    const int paginas = f.RLReport1->Paginas();
    // At least three pages make the moves land on distinct pages: with three, the page goes 1, 2,
    // 3, 2, 1.
    QVERIFY(paginas >= 3);
    Previa previa(*f.RLReport1, f.fltPDF);
    QPrintPreviewWidget* v = previa.Visualizador();
    QCOMPARE(v->pageCount(), paginas);
    // QPrintPreviewWidget numbers pages from 1.
    QCOMPARE(v->currentPage(), 1);
    Acionar(&previa, "acaoProxima");
    QCOMPARE(v->currentPage(), 2);
    Acionar(&previa, "acaoUltima");
    QCOMPARE(v->currentPage(), paginas);
    Acionar(&previa, "acaoAnterior");
    QCOMPARE(v->currentPage(), paginas - 1);
    Acionar(&previa, "acaoPrimeira");
    QCOMPARE(v->currentPage(), 1);
  }
};

// QTEST_MAIN creates the QApplication that the widgets and dialogs need, then runs every private
// slot as a test.
QTEST_MAIN(PreviaTest)
#include "previa_test.moc"
