// The result page's viewer and CSV files: which block a line belongs to, the CSVs equal to
// velmo-medir's, and the viewer opening, zooming, outlining an object and closing.

#include <QAction>
#include <QFile>
#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBlock>
#include <QtTest>

#include "Resultado.h"
#include "ResultadoObjetos.h"
#include "bmp_teste.h"
#include "dialogos.h"
#include "numeros.h"
#include "paginas_teste.h"
#include "resumo.h"
#include "visualizador.h"

using namespace velmo;

namespace {

// VELMO_MEDIR is a preprocessor definition holding the path of the velmo-medir program run in
// csvIgualAoDeVelmoMedir.
const QString kMedir = QStringLiteral(VELMO_MEDIR);

// Returns the file's bytes, or "(ausente)" when it cannot be opened.
QByteArray Ler(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(ausente)");
}

}  // namespace

class ResultadoObjetosTest : public QObject {
  Q_OBJECT

 private slots:
  // The locale is set both in the environment, which the velmo-medir process inherits, and as Qt's
  // default, so the page and the program format numbers alike.
  void initTestCase() {
    qputenv("LC_ALL", "pt_BR.UTF-8");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    IniciarAplicacao();
    // Two leaves, one with a hole; a speck; and a second scan with a single block.
    teste::Gravar(pasta_ / "a.bmp", teste::Bmp24(teste::DeArte({
                                                     "..........................",
                                                     "..#######........#........",
                                                     "..#.....#.................",
                                                     "..#######....######.......",
                                                     ".............######.......",
                                                 }),
                                                 10000));
    teste::Gravar(pasta_ / "b.bmp",
                  teste::Bmp24(teste::DeArte({"......", ".####.", ".####.", "......"}), 10000));
    // Two 3×3 rings with hollow centres, measured with method 3.
    teste::Gravar(
        pasta_ / "lombo.bmp",
        teste::Bmp24(teste::DeArte({"......###", "###...#.#", "#.#...###", "###......"}), 39));
  }

  // Each test opens its own window through AbrirResultado; closing it here keeps the next test
  // from inheriting pages.
  void cleanup() { teste::FecharJanela(); }

  void imagemDoBloco_data() {
    QTest::addColumn<int>("linha");
    QTest::addColumn<QString>("imagem");
    QTest::newRow("opções") << 0 << "";
    QTest::newRow("nome") << 1 << "/x/a.bmp";
    QTest::newRow("dentro do bloco") << 3 << "/x/a.bmp";
    // The blank line ends the first block, so it belongs to no image.
    QTest::newRow("linha em branco") << 4 << "";
    // The path after "# Imagem: " is kept whole, space included.
    QTest::newRow("segundo bloco") << 6 << "/x/b b.bmp";
    // The totals header begins no image block, so it yields no path.
    QTest::newRow("totais") << 8 << "";
    QTest::newRow("depois do fim") << 99 << "";
  }
  void imagemDoBloco() {
    QFETCH(int, linha);
    QFETCH(QString, imagem);
    const QString texto =
        "# Opções: margem 2 px\n# Imagem: /x/a.bmp\n  - Resolução...: 254\n  - Área...: 1\n\n"
        "# Imagem: /x/b b.bmp\n  - Resolução...: 254\n\n# TOTALIZADORES:\n  - Área...: 2";
    QCOMPARE(ImagemDoBloco(texto, linha), imagem);
  }

  // Ctrl+S and "Salvar CSV por objeto..." write what velmo-medir writes for the same files.
  void csvIgualAoDeVelmoMedir_data() {
    QTest::addColumn<int>("metodo");
    QTest::addColumn<QStringList>("nomes");
    QTest::newRow("folhas") << 1 << QStringList{"a.bmp", "b.bmp"};
    QTest::newRow("olho de lombo") << 3 << QStringList{"lombo.bmp"};
  }
  void csvIgualAoDeVelmoMedir() {
    QFETCH(int, metodo);
    QFETCH(QStringList, nomes);
    QStringList arquivos;
    for (const QString& nome : nomes) {
      arquivos << Caminho(nome);
    }
    auto* pagina = AbrirResultado(uint8_t(metodo), arquivos);
    DialogosDeTeste dialogos;
    const QString csv = Caminho("janela.csv");
    const QString objetos = Caminho("janela-objetos.csv");
    dialogos.ProximoSalvar(csv);
    // Ctrl+S only reaches the result box when the window is active, hence the wait before the key
    // press.
    frmCentralizador->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmCentralizador));
    pagina->memResultado->setFocus();
    QTest::keyClick(pagina->memResultado, Qt::Key_S, Qt::ControlModifier);
    dialogos.ProximoSalvar(objetos);
    // ProximoSalvar queues one file name per save dialog, in order: the first for Ctrl+S, the
    // second for this action.
    pagina->findChild<QAction*>("actSalvarCsvObjetos")->trigger();
    QVERIFY(dialogos.Mensagens.isEmpty());

    QProcess medir;
    // Runs velmo-medir on the same files and method, writing both kinds of CSV into the same
    // folder.
    medir.start(kMedir,
                QStringList{"--metodo", QString::number(metodo), "--csv", Caminho("medir.csv"),
                            "--objetos", Caminho("medir-objetos.csv")} +
                    arquivos);
    QVERIFY(medir.waitForFinished(30000));
    QCOMPARE(medir.exitCode(), 0);
    // Byte-for-byte equality: separators, number format and line ends must all match.
    QCOMPARE(Ler(csv), Ler(Caminho("medir.csv")));
    QCOMPARE(Ler(objetos), Ler(Caminho("medir-objetos.csv")));
    // If both object files were missing they would compare equal as "(ausente)"; requiring more
    // than one CRLF proves a header and at least one row.
    QVERIFY(Ler(objetos).count("\r\n") > 1);
  }

  // A double click on a line of the first block opens its viewer: the busy bar runs until the
  // overlay is drawn, the table lists the objects, Ctrl++ and the wheel zoom in, Ctrl+- zooms
  // out, a row outlines its object, "Salvar imagem..." writes a PNG, Escape closes.
  void visualizador() {
    auto* pagina = AbrirResultado(1, {Caminho("a.bmp"), Caminho("b.bmp")});
    DialogosDeTeste dialogos;
    const QString png = Caminho("medida.png");
    dialogos.ProximoSalvar(png);
    // The dialog lives only inside the callback, so every reading is copied out here and checked
    // after the double click returns.
    struct Visto {
      bool aberto = false, pronto = false, ocupadoAntes = false;
      int linhas = -1, resultado = -1;
      double zoom0 = 0, zoomMais = 0, zoomRoda = 0, zoomMenos = 0, zoomAjuste = 0;
      QString arquivo, titulo;
      QRectF destaque;
    } visto;
    dialogos.ProximoDialogo([&](QDialog& d) {
      auto* v = qobject_cast<VisualizadorMedida*>(&d);
      visto.aberto = v != nullptr;
      if (!v) {
        return int(QDialog::Rejected);
      }
      v->show();
      // Checked right after show, before the overlay is ready, so the busy bar must already be
      // visible.
      visto.ocupadoAntes = !v->Pronto() && v->barraOcupado->isVisible();
      visto.pronto = QTest::qWaitFor([v] { return v->Pronto(); }, 20000);
      visto.titulo = v->windowTitle();
      visto.linhas = v->tabela->rowCount();
      visto.zoom0 = v->Zoom();
      // Worked zoom: z becomes 1.25z after Ctrl++, 1.5625z after one wheel notch of 120, 1.25z
      // after Ctrl+-, and the fit button returns it to z.
      QTest::keyClick(v, Qt::Key_Plus, Qt::ControlModifier);
      visto.zoomMais = v->Zoom();
      QWheelEvent roda(QPointF(10, 10), v->vista->viewport()->mapToGlobal(QPointF(10, 10)),
                       QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                       false);
      QCoreApplication::sendEvent(v->vista->viewport(), &roda);
      visto.zoomRoda = v->Zoom();
      QTest::keyClick(v, Qt::Key_Minus, Qt::ControlModifier);
      visto.zoomMenos = v->Zoom();
      v->btnAjustar->click();
      visto.zoomAjuste = v->Zoom();
      // Row 1 is the second object, the lone pixel; selecting a cell in that row shows its
      // outline.
      v->tabela->setCurrentCell(1, 2);
      // The last visible rectangle item in the scene is taken as the outline.
      for (QGraphicsItem* item : v->vista->scene()->items()) {
        if (auto* r = dynamic_cast<QGraphicsRectItem*>(item); r && r->isVisible()) {
          visto.destaque = r->rect();
        }
      }
      // Answered by the file name queued with ProximoSalvar(png).
      v->btnSalvar->click();
      // Escape rejects the dialog, and its result is returned as the dialog's outcome.
      QTest::keyClick(v, Qt::Key_Escape);
      visto.resultado = v->result();
      return v->result();
    });
    // Block 2 is the third line of the result text, which lies inside the first image's block, so
    // the viewer opens on a.bmp.
    const QRect linha = pagina->memResultado->cursorRect(
        QTextCursor(pagina->memResultado->document()->findBlockByNumber(2)));
    QTest::mouseDClick(pagina->memResultado->viewport(), Qt::LeftButton, {}, linha.center());

    QVERIFY(visto.aberto);
    QVERIFY(visto.ocupadoAntes);
    QVERIFY(visto.pronto);
    QCOMPARE(visto.titulo, QStringLiteral("Imagem medida - a.bmp"));
    // One table row for each of a.bmp's three objects.
    QCOMPARE(visto.linhas, 3);
    QVERIFY(qAbs(visto.zoomMais / visto.zoom0 - 1.25) < 1e-9);
    QVERIFY(qAbs(visto.zoomRoda / visto.zoomMais - 1.25) < 1e-9);
    QVERIFY(qAbs(visto.zoomMenos / visto.zoomRoda - 0.8) < 1e-9);
    QVERIFY(qAbs(visto.zoomAjuste - visto.zoom0) < 1e-9);
    // Object 2 is the lone pixel at (17, 1): its box with a 2-pixel frame.
    QCOMPARE(visto.destaque, QRectF(15, -1, 5, 5));
    QCOMPARE(visto.resultado, int(QDialog::Rejected));
    // Only the PNG signature is checked, not the picture itself.
    QVERIFY(Ler(png).startsWith("\x89PNG"));
    QVERIFY(dialogos.Mensagens.isEmpty());
  }

  // A picture that cannot be read says why in the viewer instead of a table.
  void visualizadorDeArquivoRuim() {
    // Opens a result page with no images, then builds a viewer directly on a path that does not
    // exist.
    AbrirResultado(1, {});
    VisualizadorMedida v(Caminho("nao-existe.bmp"), 1, {});
    QVERIFY(QTest::qWaitFor([&v] { return v.Pronto(); }, 20000));
    QVERIFY(v.lblEstado->text().startsWith("Não foi possível medir a imagem: "));
    QCOMPARE(v.tabela->rowCount(), 0);
    // With nothing measured, there is nothing to save.
    QVERIFY(!v.btnSalvar->isEnabled());
  }

 private:
  // All paths point into the one temporary folder that holds the pictures written in initTestCase.
  QString Caminho(const QString& nome) const {
    return QString::fromStdString((pasta_ / nome.toStdString()).string());
  }

  // The result page after a run of `metodo` over `arquivos`, with its real summary.
  TfrmResultado* AbrirResultado(uint8_t metodo, const QStringList& arquivos) {
    teste::AbrirJanela();
    frmCentralizador->FMetodo = metodo;
    TResumo resumo(metodo, 0, FormatoDoUsuario());
    for (const QString& arquivo : arquivos) {
      if (metodo == 3) {
        auto olho = std::make_unique<TProcessaOlhoDeLombro>(arquivo.toStdString(), nullptr);
        olho->Processar();
        resumo.Adicionar(*olho);
        frmCentralizador->FOlhosDeLombo.push_back(std::move(olho));
      } else {
        auto area = std::make_unique<TAreaFoliar>(arquivo.toStdString(), nullptr);
        resumo.Adicionar(*area);
        frmCentralizador->FAreasFoliares.push_back(std::move(area));
      }
    }
    frmCentralizador->FImagens = arquivos;
    // The summary text is split into lines for the page, in the layout ImagemDoBloco reads.
    frmCentralizador->FResultado = QString::fromStdString(resumo.Concluir()).split(u'\n');
    return AbrirPagina(frmResultado);
  }

  // A member rather than per-test, so the pictures written once in initTestCase serve every test.
  teste::PastaTemporaria pasta_;
};

QTEST_MAIN(ResultadoObjetosTest)
#include "resultado_objetos_test.moc"
