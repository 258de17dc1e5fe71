// The processing run on small real BMP files: what it stores for each method, the warning for a
// file that does not load, a measurement that fails after the preview loaded, method 0, the page
// during the run, and the preview's scaling.

#include <QFile>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "Processamento.h"
#include "Resultado.h"
#include "Selecao.h"
#include "bmp_teste.h"
#include "dialogos.h"
#include "erros.h"
#include "execucao.h"
#include "formatos_teste.h"
#include "imagem.h"
#include "lote.h"
#include "medicao.h"
#include "miniatura.h"
#include "paginas_teste.h"
#include "resumo.h"

using namespace velmo;

namespace {

constexpr int32_t kPpm1 = 39;  // 1 dpi: every traced outline is a counted region

// The summary the batch core gives for the same files: the run must list the same images, in
// the same order, with the same figures and totals.
QStringList ResumoDoLoteEsperado(const QStringList& imagens, uint8_t metodo, double area) {
  std::vector<std::string> caminhos;
  for (const QString& caminho : imagens)
    caminhos.push_back(QFile::encodeName(caminho).toStdString());
  const auto itens = MedirLote(caminhos, metodo, 1);
  return QString::fromStdString(ResumoDoLote(itens, metodo, area, {",", "."})).split('\n');
}

QStringList LinhasDeImagem(const QStringList& resumo) {
  QStringList imagens;
  for (const QString& linha : resumo)
    if (linha.startsWith("# Imagem: "))
      imagens.append(linha.mid(10));
  return imagens;
}

}  // namespace

class ProcessamentoTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    IniciarAplicacao();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Two leaves with gaps to fill and two loin-eye scans (two outlines, then one).
    Gravar("folha1.bmp", teste::Bmp24(teste::DeArte({"..xx..x...", ".xxxxxxx..", "..x.....x."})));
    Gravar("folha2.bmp", teste::Bmp24(teste::DeArte({"x.........", "xxxxx....x"}), 5906));
    Gravar("lombo1.bmp", teste::Bmp24(teste::DeArte({"..........", ".xxx..xxx.", ".x.x..x.x.",
                                                     ".xxx..xxx.", ".........."}),
                                      kPpm1));
    Gravar("lombo2.bmp", teste::Bmp24(teste::DeArte({".....", ".xxxx", ".x..x", ".xxxx"}), kPpm1));
    // A tiny outline at 300 dpi: a region far below 1 cm².
    Gravar("lombo_pequeno.bmp", teste::Bmp24(teste::DeArte({".....", ".xxx.", ".x.x.", ".xxx."})));
    Gravar("folha_alta.bmp", teste::Bmp24(teste::Pixels(40, std::vector<uint32_t>(8, 0x00FF00))));
    Gravar("invalido.bmp", {'B', 'M', 1, 2, 3});
    Gravar("vazio.bmp", {});
    std::filesystem::create_directory(pasta_ / "pasta.bmp");
    // Grey paper (240) under a black leaf of 6 pixels at 254 dpi, as BMP and as PNG.
    teste::Pixels cinza(4, std::vector<uint32_t>(10, 0xF0F0F0));
    std::fill(cinza[0].begin(), cinza[0].begin() + 6, 0);
    Gravar("cinza.bmp", teste::Bmp24(cinza, 10000));
    teste::OpcoesPng png;
    png.porMetro = 10000;
    teste::GravarPng(pasta_ / "cinza.png", cinza, png);
  }

  void cleanup() {
    teste::FecharJanela();
    QVERIFY(!frmProcessamento && !frmResultado && !frmSelecao);
  }

  // The page opens idle: empty path box and preview, both bars at 0, every button enabled.
  void abertura() {
    TfrmProcessamento* pagina = teste::AbrirNaJanela(frmProcessamento);
    QVERIFY(pagina->memPath->toPlainText().isEmpty());
    QVERIFY(pagina->imgPro->Vazia());
    QCOMPARE(pagina->prbImg->value(), 0);
    QCOMPARE(pagina->prbGer->value(), 0);
    for (QPushButton* b :
         {pagina->btnAvancar, pagina->btnVoltar, pagina->btnCancelar, pagina->btnAjuda})
      QVERIFY(b->isEnabled());
    QVERIFY(pagina->Frame11);
  }

  // "< &Voltar" from the idle page: the selection page with the same list.
  void voltar() {
    teste::AbrirJanela();
    frmCentralizador->FImagens = {Caminho("folha2.bmp"), Caminho("folha1.bmp")};
    TfrmProcessamento* pagina = AbrirPagina(frmProcessamento);
    pagina->btnVoltar->click();
    QVERIFY(frmSelecao && !frmProcessamento);
    QCOMPARE(frmSelecao->Imagens(), frmCentralizador->FImagens);
  }

  // Method 0: the error, and nothing else changes.
  void semMetodo() {
    teste::AbrirJanela();
    frmCentralizador->FImagens = {Caminho("folha1.bmp")};
    frmCentralizador->FResultado = {"anterior"};
    frmCentralizador->FAreasFoliares.push_back(
        std::make_unique<TAreaFoliar>(Caminho("folha1.bmp").toStdString(), nullptr));
    TfrmProcessamento* pagina = AbrirPagina(frmProcessamento);
    DialogosDeTeste dialogos;
    pagina->btnAvancar->click();
    QCOMPARE(dialogos.Mensagens.size(), 1);
    QCOMPARE(dialogos.Mensagens[0].Icone, QMessageBox::Critical);
    QCOMPARE(dialogos.Mensagens[0].Texto,
             QStringLiteral("Nenhum método selecionado!\n\nO processamento das imagens não será "
                            "realizado."));
    QVERIFY(frmProcessamento && !frmResultado);
    QCOMPARE(frmCentralizador->FResultado, QStringList{"anterior"});
    QCOMPARE(frmCentralizador->FAreasFoliares.size(), size_t(1));
    for (QPushButton* b : {pagina->btnAvancar, pagina->btnVoltar, pagina->btnCancelar})
      QVERIFY(b->isEnabled());
    QCOMPARE(pagina->prbGer->value(), 0);
  }

  // A run per method: the skipped files warn once each and leave no block; every other file
  // gets its block in list order and its measurement object; the general bar ends at the number
  // of files; the stored summary is the batch core's for the same files.
  void execucao_data() {
    QTest::addColumn<int>("metodo");
    QTest::addColumn<double>("area");
    QTest::addColumn<QStringList>("arquivos");
    QTest::addColumn<QStringList>("avisos");  // file names, in order, of the expected warnings
    QTest::addColumn<QStringList>("medidos");
    QTest::newRow("1: inválido entre dois bons")
        << 1 << 0.0 << QStringList{"folha1.bmp", "invalido.bmp", "folha2.bmp"}
        << QStringList{"invalido.bmp"} << QStringList{"folha1.bmp", "folha2.bmp"};
    QTest::newRow("1: arquivo que não existe")
        << 1 << 0.0 << QStringList{"nao-existe.bmp", "folha2.bmp"} << QStringList{"nao-existe.bmp"}
        << QStringList{"folha2.bmp"};
    QTest::newRow("1: pasta com nome de bitmap")
        << 1 << 0.0 << QStringList{"pasta.bmp", "folha1.bmp"} << QStringList{"pasta.bmp"}
        << QStringList{"folha1.bmp"};
    QTest::newRow("1: arquivo vazio abre mas não se mede")
        << 1 << 0.0 << QStringList{"folha1.bmp", "vazio.bmp", "folha2.bmp"}
        << QStringList{"vazio.bmp"} << QStringList{"folha1.bmp", "folha2.bmp"};
    QTest::newRow("2: área amostrada") << 2 << 12.5 << QStringList{"folha1.bmp", "folha2.bmp"}
                                       << QStringList{} << QStringList{"folha1.bmp", "folha2.bmp"};
    QTest::newRow("2: área amostrada 0")
        << 2 << 0.0 << QStringList{"folha2.bmp"} << QStringList{} << QStringList{"folha2.bmp"};
    QTest::newRow("3: inválido entre dois bons")
        << 3 << 0.0 << QStringList{"lombo1.bmp", "invalido.bmp", "lombo2.bmp"}
        << QStringList{"invalido.bmp"} << QStringList{"lombo1.bmp", "lombo2.bmp"};
    QTest::newRow("3: arquivo vazio e região pequena")
        << 3 << 0.0 << QStringList{"vazio.bmp", "lombo_pequeno.bmp"} << QStringList{}
        << QStringList{"vazio.bmp", "lombo_pequeno.bmp"};
    QTest::newRow("1: nenhum arquivo abre")
        << 1 << 0.0 << QStringList{"invalido.bmp"} << QStringList{"invalido.bmp"} << QStringList{};
    QTest::newRow("3: nenhum arquivo abre")
        << 3 << 0.0 << QStringList{"invalido.bmp"} << QStringList{"invalido.bmp"} << QStringList{};
  }
  void execucao() {
    QFETCH(int, metodo);
    QFETCH(double, area);
    QFETCH(QStringList, arquivos);
    QFETCH(QStringList, avisos);
    QFETCH(QStringList, medidos);
    QStringList imagens;
    for (const QString& nome : arquivos)
      imagens.append(Caminho(nome));
    QStringList esperadas;
    for (const QString& nome : medidos)
      esperadas.append(Caminho(nome));

    teste::AbrirJanela();
    frmCentralizador->FMetodo = uint8_t(metodo);
    frmCentralizador->FAreaAmostrada = area;
    frmCentralizador->FImagens = imagens;
    // A previous run's objects are destroyed first.
    frmCentralizador->FOlhosDeLombo.push_back(
        std::make_unique<TProcessaOlhoDeLombro>(Caminho("lombo1.bmp").toStdString(), nullptr));
    frmCentralizador->FAreasFoliares.push_back(
        std::make_unique<TAreaFoliar>(Caminho("folha1.bmp").toStdString(), nullptr));
    QPointer<TfrmProcessamento> pagina = AbrirPagina(frmProcessamento);
    DialogosDeTeste dialogos;
    pagina->btnAvancar->click();

    QVERIFY(pagina);
    QCOMPARE(pagina->prbGer->maximum(), imagens.size());
    QCOMPARE(pagina->prbGer->value(), imagens.size());
    QVERIFY(frmResultado && !frmProcessamento);

    QCOMPARE(dialogos.Mensagens.size(), avisos.size());
    for (int i = 0; i < avisos.size(); ++i) {
      QCOMPARE(dialogos.Mensagens[i].Icone, QMessageBox::Warning);
      QVERIFY2(dialogos.Mensagens[i].Texto.contains('"' + Caminho(avisos[i]) + '"'),
               qPrintable(dialogos.Mensagens[i].Texto));
    }

    const size_t objetos = size_t(esperadas.size());
    QCOMPARE(frmCentralizador->FAreasFoliares.size(), metodo == 3 ? 0 : objetos);
    QCOMPARE(frmCentralizador->FOlhosDeLombo.size(), metodo == 3 ? objetos : 0);
    for (const auto& m : frmCentralizador->FAreasFoliares)
      QVERIFY(m);
    for (const auto& m : frmCentralizador->FOlhosDeLombo)
      QVERIFY(m);

    const QStringList resumo = frmCentralizador->FResultado;
    QCOMPARE(LinhasDeImagem(resumo), esperadas);
    QCOMPARE(resumo, ResumoDoLoteEsperado(esperadas, uint8_t(metodo), area));
    QVERIFY(!resumo.last().isEmpty());
    const int totais = int(resumo.indexOf("# TOTALIZADORES:"));
    QVERIFY(totais >= 0);
    if (totais > 0)
      QVERIFY(resumo[totais - 1].isEmpty());
  }

  // The totals of the cases where nothing is divided: their lines as the user reads them.
  void totaisSemDivisao_data() {
    QTest::addColumn<int>("metodo");
    QTest::addColumn<QStringList>("arquivos");
    QTest::addColumn<QStringList>("totais");
    QTest::newRow("método 1 sem imagens")
        << 1 << QStringList{"invalido.bmp"}
        << QStringList{"# TOTALIZADORES:", "  - Área foliar (cm²)...: 0,0000"};
    QTest::newRow("método 3 sem imagens")
        << 3 << QStringList{"invalido.bmp"}
        << QStringList{"# TOTALIZADORES:", "  - Número de animais...: 0,0000",
                       "  - A.O.L. total........: 0,0000", "  - A.O.L. média........: ERRO!"};
    QTest::newRow("método 2 com área 0")
        << 2 << QStringList{"invalido.bmp"}
        << QStringList{"# TOTALIZADORES:", "  - Área foliar (cm²)...: 0,0000",
                       "  - Área amostrada (cm²): 0,0000", "  - I.A.F...............: ERRO!"};
    QTest::newRow("método 3, região pequena")
        << 3 << QStringList{"lombo_pequeno.bmp"}
        << QStringList{"# Imagem: " + Caminho("lombo_pequeno.bmp"),
                       "  - Resolução...........: 300",
                       "  - Número de Imagens...: 0",
                       "  - Área total (cm²)....: 0,0000",
                       "",
                       "# TOTALIZADORES:",
                       "  - Número de animais...: 0,0000",
                       "  - A.O.L. total........: 0,0000",
                       "  - A.O.L. média........: ERRO!"};
  }
  void totaisSemDivisao() {
    QFETCH(int, metodo);
    QFETCH(QStringList, arquivos);
    QFETCH(QStringList, totais);
    teste::AbrirJanela();
    frmCentralizador->FMetodo = uint8_t(metodo);
    for (const QString& nome : arquivos)
      frmCentralizador->FImagens.append(Caminho(nome));
    TfrmProcessamento* pagina = AbrirPagina(frmProcessamento);
    DialogosDeTeste dialogos;
    pagina->btnAvancar->click();
    QCOMPARE(frmCentralizador->FResultado, totais);
  }

  // The run measures with the user's options: on grey paper the exact rule counts the whole page
  // as leaf (40 px), a threshold only the black leaf (6 px of 0.0001 cm²). A PNG named in the list
  // loads in the preview and is measured like the BMP.
  void execucaoComOpcoes_data() {
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<int>("fundo");
    QTest::addColumn<QString>("opcoes");
    QTest::addColumn<QString>("coberta");
    const int exato = int(RegraFundo::Exato);
    const int limiar = int(RegraFundo::Limiar);
    const int automatico = int(RegraFundo::Automatico);
    QTest::newRow("exato") << "cinza.bmp" << exato << QString() << "0,0040";
    QTest::newRow("limiar") << "cinza.bmp" << limiar << "# Opções: fundo acima de 200"
                            << "0,0006";
    QTest::newRow("automático") << "cinza.bmp" << automatico << "# Opções: fundo automático"
                                << "0,0006";
    QTest::newRow("PNG exato") << "cinza.png" << exato << QString() << "0,0040";
    QTest::newRow("PNG limiar") << "cinza.png" << limiar << "# Opções: fundo acima de 200"
                                << "0,0006";
  }
  void execucaoComOpcoes() {
    QFETCH(QString, arquivo);
    QFETCH(int, fundo);
    QFETCH(QString, opcoes);
    QFETCH(QString, coberta);
    teste::AbrirJanela();
    frmCentralizador->FMetodo = mtAreaFoliar;
    frmCentralizador->FImagens = {Caminho(arquivo)};
    frmCentralizador->FOpcoes.Medicao.Fundo = RegraFundo(fundo);
    frmCentralizador->FOpcoes.Medicao.Limiar = 200;
    TfrmProcessamento* pagina = AbrirPagina(frmProcessamento);
    DialogosDeTeste dialogos;
    pagina->btnAvancar->click();
    QVERIFY(dialogos.Mensagens.isEmpty());
    const QStringList& resumo = frmCentralizador->FResultado;
    QCOMPARE(resumo.first().startsWith(QStringLiteral("# Opções: ")), !opcoes.isEmpty());
    if (!opcoes.isEmpty())
      QCOMPARE(resumo.first(), opcoes);
    QVERIFY2(resumo.contains("  - Área coberta (cm²)..: " + coberta),
             qPrintable(resumo.join('\n')));
  }

  // While the run works: the navigation buttons are disabled, "A&juda" is not, the path box
  // shows the file, the preview is cleared for a file that does not load, the image bar shows
  // where the previous measurement ended (not where the last message processing left it), and
  // the main window refuses to close. After the run the main window closes normally.
  void duranteAExecucao() {
    teste::AbrirJanela();
    frmCentralizador->FMetodo = mtAreaFoliar;
    frmCentralizador->FImagens = {Caminho("folha_alta.bmp"), Caminho("invalido.bmp"),
                                  Caminho("folha2.bmp")};
    QPointer<TfrmProcessamento> pagina = AbrirPagina(frmProcessamento);
    DialogosDeTeste dialogos;
    bool verificado = false;
    dialogos.AoMostrar = [&](const MensagemMostrada&) {
      QVERIFY(!pagina->btnAvancar->isEnabled());
      QVERIFY(!pagina->btnVoltar->isEnabled());
      QVERIFY(!pagina->btnCancelar->isEnabled());
      QVERIFY(pagina->btnAjuda->isEnabled());
      QCOMPARE(pagina->memPath->toPlainText(), Caminho("invalido.bmp"));
      QVERIFY(pagina->imgPro->Vazia());
      QCOMPARE(pagina->prbGer->value(), 1);
      QVERIFY(pagina->prbImg->value() > 0);
      QVERIFY(!frmCentralizador->close());
      QVERIFY(frmCentralizador);
      verificado = true;
    };
    pagina->btnAvancar->click();
    QVERIFY(verificado);
    QVERIFY(frmResultado);
    QVERIFY(!pagina->imgPro->Vazia());
    QPointer<TfrmCentralizador> janela = frmCentralizador;
    QVERIFY(janela->close());
    delete janela.data();
  }

  // The preview keeps the picture's proportions and fits it into the box, smaller or larger.
  void previa_data() {
    QTest::addColumn<int>("largura");
    QTest::addColumn<int>("altura");
    QTest::addColumn<QSize>("esperado");
    QTest::newRow("larga, ampliada") << 10 << 5 << QSize(105, 52);
    QTest::newRow("alta, ampliada") << 3 << 7 << QSize(45, 105);
    QTest::newRow("grande, reduzida") << 420 << 210 << QSize(105, 52);
    QTest::newRow("uma linha") << 300 << 1 << QSize(105, 1);
  }
  void previa() {
    QFETCH(int, largura);
    QFETCH(int, altura);
    QFETCH(QSize, esperado);
    // Left half black, right half red, as 0x00BBGGRR.
    teste::Pixels p(size_t(altura), std::vector<uint32_t>(size_t(largura), 0x0000FF));
    for (auto& linha : p)
      std::fill(linha.begin(), linha.begin() + largura / 2, 0);
    const QString caminho = Caminho("previa.bmp");
    Gravar("previa.bmp", teste::Bmp24(p));
    const QImage imagem = CarregarMiniatura(caminho, QSize(105, 105));
    QCOMPARE(imagem.size(), esperado);
    QCOMPARE(imagem.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(imagem.pixel(imagem.width() - 1, imagem.height() - 1), qRgb(255, 0, 0));
  }

  // The preview built from the rows the measurement reads, bottom row first, is the one read
  // directly at the rows the box shows; a file whose headers fail leaves it not started.
  void previaPelasLinhas_data() { previa_data(); }
  void previaPelasLinhas() {
    QFETCH(int, largura);
    QFETCH(int, altura);
    // Every pixel its own colour, so a row or column taken from the wrong place shows.
    teste::Pixels p(size_t(altura), std::vector<uint32_t>(size_t(largura), 0));
    for (int y = 0; y < altura; ++y)
      for (int x = 0; x < largura; ++x)
        p[size_t(y)][size_t(x)] = uint32_t(x * 7 % 256) | uint32_t(y * 13 % 256) << 8 | 0x400000;
    Gravar("linhas.bmp", teste::Bmp24(p));
    MiniaturaPorLinhas previa(QSize(105, 105));
    {
      const ObservarLinhas observar(previa);
      MedirImagem(Caminho("linhas.bmp").toStdString(), mtAreaFoliar, {}, nullptr);
    }
    QVERIFY(previa.Iniciada());
    QCOMPARE(previa.Imagem(), CarregarMiniatura(Caminho("linhas.bmp"), QSize(105, 105)));

    previa.Reiniciar();
    QVERIFY(previa.Imagem().isNull());
    const ObservarLinhas observar(previa);
    QVERIFY_THROWS_EXCEPTION(
        ErroVelmo, MedirImagem(Caminho("invalido.bmp").toStdString(), mtAreaFoliar, {}, nullptr));
    QVERIFY(!previa.Iniciada());
  }

  // During a run the path and the image bar are set at most about once per repaint interval,
  // however many rows and files pass.
  void execucaoAoVivo_data() {
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<int>("vezes");
    QTest::newRow("imagem grande repetida") << "grande.bmp" << 12;
    QTest::newRow("muitas imagens pequenas") << "folha1.bmp" << 400;
  }
  void execucaoAoVivo() {
    QFETCH(QString, arquivo);
    QFETCH(int, vezes);
    GravarGrande();
    teste::AbrirJanela();
    frmCentralizador->FMetodo = mtAreaFoliar;
    for (int i = 0; i < vezes; ++i)
      frmCentralizador->FImagens.append(Caminho(arquivo));
    TfrmProcessamento* pagina = AbrirPagina(frmProcessamento);
    int mudancasBarra = 0, mudancasCaminho = 0;
    connect(pagina->prbImg, &QProgressBar::valueChanged, [&] { ++mudancasBarra; });
    connect(pagina->memPath, &QPlainTextEdit::textChanged, [&] { ++mudancasCaminho; });
    DialogosDeTeste dialogos;
    QElapsedTimer relogio;
    relogio.start();
    pagina->btnAvancar->click();
    const qint64 decorrido = relogio.elapsed();
    QVERIFY(frmResultado);
    QCOMPARE(frmCentralizador->FAreasFoliares.size(), size_t(vezes));
    // Unthrottled, each of these would change thousands of times (rows) or 400 (files).
    const qint64 limite = 2 * (decorrido / ExecucaoProcessamento::kIntervaloMs) + 4;
    QVERIFY2(mudancasBarra <= limite, qPrintable(QString::number(mudancasBarra)));
    QVERIFY2(mudancasCaminho <= limite, qPrintable(QString::number(mudancasCaminho)));
  }

  // Closing the main window during a run abandons the run: nothing is stored, the result page
  // does not open, and the window closes once the click handler has returned.
  void fecharDuranteAExecucao() {
    GravarGrande();
    teste::AbrirJanela();
    frmCentralizador->FMetodo = mtAreaFoliar;
    frmCentralizador->FResultado = {"anterior"};
    // The close is asked for right after the warning about the second file, with hundreds of
    // big images still to go.
    frmCentralizador->FImagens = {Caminho("folha1.bmp"), Caminho("invalido.bmp")};
    const int total = 302;
    while (frmCentralizador->FImagens.size() < total)
      frmCentralizador->FImagens.append(Caminho("grande.bmp"));
    QPointer<TfrmProcessamento> pagina = AbrirPagina(frmProcessamento);
    QPointer<TfrmCentralizador> janela = frmCentralizador;
    DialogosDeTeste dialogos;
    dialogos.AoMostrar = [&](const MensagemMostrada&) {
      QTimer::singleShot(0, janela, [&] { QVERIFY(!janela->close()); });
    };
    pagina->btnAvancar->click();
    QVERIFY(pagina);
    QVERIFY(pagina->prbGer->value() < total);
    QTRY_VERIFY(!janela->isVisible());
    QVERIFY(!frmResultado);
    QCOMPARE(dialogos.Mensagens.size(), 1);
    QCOMPARE(janela->FResultado, QStringList{"anterior"});
    QVERIFY(janela->FAreasFoliares.empty());
    delete janela.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // PNG, TIFF and JPEG previews: told by their bytes, whatever the name says.
  void previaDeOutrosFormatos() {
    teste::Pixels p(7, std::vector<uint32_t>(10, 0x0000FF));
    for (auto& linha : p)
      std::fill(linha.begin(), linha.begin() + 5, 0);
    teste::GravarPng(pasta_ / "previa.png", p);
    teste::GravarTiff(pasta_ / "previa.tif", p);
    teste::GravarPng(pasta_ / "png-chamado.bmp", p);
    for (const char* nome : {"previa.png", "previa.tif", "png-chamado.bmp"}) {
      const QImage imagem = CarregarMiniatura(Caminho(nome), QSize(105, 105));
      QCOMPARE(imagem.size(), QSize(105, 73));
      QCOMPARE(imagem.pixel(0, 0), qRgb(0, 0, 0));
      QCOMPARE(imagem.pixel(104, 72), qRgb(255, 0, 0));
    }
  }

  void previaDeArquivosRuins() {
    QVERIFY(CarregarMiniatura(Caminho("vazio.bmp"), QSize(105, 105)).isNull());
    QVERIFY_THROWS_EXCEPTION(ErroVelmo, CarregarMiniatura(Caminho("invalido.bmp"), {105, 105}));
    QVERIFY_THROWS_EXCEPTION(ErroVelmo, CarregarMiniatura(Caminho("nao-existe.bmp"), {105, 105}));
  }

 private:
  // A scan big enough for a measurement to last several repaint intervals.
  void GravarGrande() {
    if (!QFile::exists(Caminho("grande.bmp")))
      Gravar("grande.bmp",
             teste::Bmp24(teste::Pixels(1500, std::vector<uint32_t>(1500, 0x00FF00))));
  }
  QString Caminho(const QString& nome) const {
    return QString::fromStdString((pasta_ / nome.toStdString()).string());
  }
  void Gravar(const QString& nome, const std::vector<uint8_t>& bytes) {
    teste::Gravar(pasta_ / nome.toStdString(), bytes);
  }

  teste::PastaTemporaria pasta_;
};

QTEST_MAIN(ProcessamentoTest)
#include "processamento_test.moc"
